#include "shell/webpage.h"
#include "shell/launch.h"
#include "shell/opencmd.h"

void OpenWebPage(LPCSTR address)
{
    char openCommand[MAX_PATH];
    char commandLine[BROWSER_COMMAND_CAPACITY];
    if (!FindOpenCommand(".html", openCommand, MAX_PATH))
        return;
    if (!BuildCommandLine(commandLine, BROWSER_COMMAND_CAPACITY, openCommand, address))
        return;
    PROCESS_INFORMATION browser;
    if (!StartProcess(commandLine, &browser))
        return;
    CloseHandle(browser.hProcess);
    CloseHandle(browser.hThread);
}

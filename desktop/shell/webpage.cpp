#include "shell/webpage.h"
#include "shell/launch.h"
#include "shell/opencmd.h"
#include "shell/program.h"
#include "shell/template.h"

void OpenWebPage(LPCSTR address)
{
    char openCommand[MAX_PATH];
    char commandLine[BROWSER_COMMAND_CAPACITY];
    /* The default browser is the user's choice for the address's scheme; the ".html" road is older. A
       command that the code page cannot hold is not started: nothing is shown on this road. */
    if (!FindChosenCommand(URL_CHOICES, address, ':', openCommand, MAX_PATH) &&
        FindOpenCommand(".html", openCommand, MAX_PATH) != COMMAND_FOUND)
        return;
    if (!BuildCommandLine(commandLine, BROWSER_COMMAND_CAPACITY, openCommand, address))
        return;
    /* Found as the phone installer is: never a file of the browser's name in the download folder. */
    char program[MAX_PATH];
    PROCESS_INFORMATION browser;
    if (FindProgram(commandLine, program) == NULL || !StartProcess(commandLine, &browser, program))
        return;
    CloseHandle(browser.hProcess);
    CloseHandle(browser.hThread);
}

/* The process start-up of the Windows build: the exe links no C runtime, so this is its entry point. */
#include "setup/setup.h"

static LPSTR SkipProgramName(LPSTR commandLine)
{
    if (*commandLine == '"') {
        commandLine++;
        while (*commandLine != '\0' && *commandLine != '"')
            commandLine++;
        if (*commandLine == '"')
            commandLine++;
    } else {
        while (*commandLine != '\0' && *commandLine != ' ' && *commandLine != '\t')
            commandLine++;
    }
    while (*commandLine == ' ' || *commandLine == '\t')
        commandLine++;
    return commandLine;
}

extern "C" void WINAPI SetupStart(void)
{
    STARTUPINFOA startup;
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
    ExitProcess(WinMain(GetModuleHandleA(NULL), NULL, SkipProgramName(GetCommandLineA()), show));
}

/* GCC may turn a structure's zeroing into a call to memset even with no C runtime to link. */
extern "C" void *memset(void *target, int value, unsigned int count)
{
    unsigned char *bytes = (unsigned char *)target;
    while (count-- != 0)
        *bytes++ = (unsigned char)value;
    return target;
}

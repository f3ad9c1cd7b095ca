/* Stand-in web browser: records the command line it was given in CARDWICK_BROWSER_LOG and exits. */
#include "standin_common.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    (void)instance, (void)previous, (void)commandLine, (void)show;
    const char *logPath = getenv("CARDWICK_BROWSER_LOG");
    char argument[4096];
    LastArgument(argument, sizeof argument);
    if (logPath == NULL) {
        MessageBoxA(NULL, argument, "Stand-in browser", MB_OK);
        return 0;
    }
    LogLine(logPath, "cmdline", GetCommandLineA());
    LogLine(logPath, "arg", argument);
    return 0;
}

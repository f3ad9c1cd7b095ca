/* Starts a disc as AutoPlay does: reads [autorun] of autorun.inf in the drive's root (an INI file, read
   with the profile functions), starts its open= from that root, in that root as the current folder, and
   waits for it. Logs to CARDWICK_AUTOPLAY_LOG what it read, the command and folder, and the program's exit
   code, and ends with that code (1 when it could start nothing).
   Usage: autoplay.exe DRIVE_ROOT (D:\) */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include "log_line.h"

int main(int argc, char **argv)
{
    const char *logPath = getenv("CARDWICK_AUTOPLAY_LOG");
    if (argc != 2 || logPath == NULL) {
        fprintf(stderr, "usage: CARDWICK_AUTOPLAY_LOG=FILE autoplay.exe DRIVE_ROOT\n");
        return 2;
    }
    const char *root = argv[1];
    char inf[MAX_PATH], value[MAX_PATH];
    snprintf(inf, sizeof inf, "%sautorun.inf", root);
    static const char *const keys[] = { "open", "icon", "label" };
    char open[MAX_PATH] = "";
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; i++) {
        GetPrivateProfileStringA("autorun", keys[i], "", value, sizeof value, inf);
        LogLine(logPath, keys[i], value);
        if (i == 0)
            snprintf(open, sizeof open, "%s", value);
    }
    if (open[0] == '\0')
        return 1;
    char command[2 * MAX_PATH];
    snprintf(command, sizeof command, "%s%s", root, open);
    LogLine(logPath, "command", command);
    LogLine(logPath, "folder", root);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, root, &startup, &process)) {
        snprintf(value, sizeof value, "%lu", GetLastError());
        LogLine(logPath, "start_error", value);
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    snprintf(value, sizeof value, "%lu", code);
    LogLine(logPath, "exit", value);
    return (int)code;
}

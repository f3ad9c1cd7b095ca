/* Stand-in phone installer. With CARDWICK_INSTALLER_LOG set it records what it was given (command line,
   folder, the archive's size and a copy of its bytes), broadcasts WM_SETTINGCHANGE when
   CARDWICK_INSTALLER_BROADCAST is set, runs CARDWICK_INSTALLER_MS milliseconds and exits with
   CARDWICK_INSTALLER_EXIT. Without it, it shows the same facts in a window and ends when that closes. */
#include "standin_common.h"

/* Milliseconds since 1970, the same clock on both sides of the test. */
static void LogTime(const char *logPath, const char *key)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULONGLONG ticks = ((ULONGLONG)now.dwHighDateTime << 32 | now.dwLowDateTime) - 116444736000000000ULL;
    char text[32];
    snprintf(text, sizeof text, "%llu", ticks / 10000);
    LogLine(logPath, key, text);
}

static long FileSize(const char *path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return -1;
    return (long)data.nFileSizeLow;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    (void)instance, (void)previous, (void)commandLine, (void)show;
    char argument[4096], folder[MAX_PATH], size[32];
    LastArgument(argument, sizeof argument);
    GetCurrentDirectoryA(sizeof folder, folder);
    snprintf(size, sizeof size, "%ld", FileSize(argument));

    const char *logPath = getenv("CARDWICK_INSTALLER_LOG");
    if (logPath != NULL)
        LogTime(logPath, "started"); /* first of all, for the benchmark's measure of how soon it starts */
    if (logPath == NULL) {
        char message[8192];
        snprintf(message, sizeof message,
                 "Stand-in phone installer\n\nCommand line:\n%s\n\nFolder:\n%s\n\nArchive: %s\nSize: %s bytes%s",
                 GetCommandLineA(), folder, argument, size, FileSize(argument) < 0 ? " (missing!)" : "");
        MessageBoxA(NULL, message, "Stand-in phone installer", MB_OK);
        return 0;
    }
    LogLine(logPath, "cmdline", GetCommandLineA());
    LogLine(logPath, "cwd", folder);
    LogLine(logPath, "arg", argument);
    LogLine(logPath, "size", size);
    char copy[MAX_PATH + 8];
    snprintf(copy, sizeof copy, "%s.jar", logPath);
    LogLine(logPath, "copied", CopyFileA(argument, copy, FALSE) ? "1" : "0");
    const char *ms = getenv("CARDWICK_INSTALLER_MS");
    const char *code = getenv("CARDWICK_INSTALLER_EXIT");
    if (getenv("CARDWICK_INSTALLER_BROADCAST") != NULL) {
        /* What installers do once they have changed the environment: it returns when every top-level
           window, of every program, has answered. */
        LogTime(logPath, "broadcast_sent");
        SendMessageA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, (LPARAM) "Environment");
        LogTime(logPath, "broadcast_returned");
    }
    Sleep(ms ? (DWORD)atol(ms) : 0);
    LogTime(logPath, "ended");
    LogLine(logPath, "done", "1");
    return code ? atoi(code) : 0;
}

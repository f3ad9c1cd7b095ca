/* Stand-in phone installer. With CARDWICK_INSTALLER_LOG set it records what it was given (command line,
   folder, the archive's size and a copy of its bytes), broadcasts WM_SETTINGCHANGE when
   CARDWICK_INSTALLER_BROADCAST is set, runs CARDWICK_INSTALLER_MS milliseconds and then, when
   CARDWICK_INSTALLER_UNTIL names a file, until that file exists (reading its archive again and again
   all the while when CARDWICK_INSTALLER_WATCH is set), and exits with CARDWICK_INSTALLER_EXIT.
   With CARDWICK_INSTALLER_HOLD_MS set it first starts a second process of its own, as a PC suite starts its
   resident part, which opens the archive for reading, sharing reading only, and keeps it open until that
   many milliseconds after the first has ended. Without the log, it shows the same facts in a window and
   ends when that closes. */
#include "standin_common.h"

/* How long it waits for the file of CARDWICK_INSTALLER_UNTIL at most, so that a test whose event never
   comes still ends; it logs "until" ("seen", or "timed out"). */
#define UNTIL_MAX_MS 120000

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

/* Milliseconds by the tick count, the clock of the launcher's polls (and of Wine's +timestamp). */
static void LogTick(const char *logPath, const char *key)
{
    char text[32];
    snprintf(text, sizeof text, "%lu", (unsigned long)GetTickCount());
    LogLine(logPath, key, text);
}

static long FileSize(const char *path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return -1;
    return (long)data.nFileSizeLow;
}

/* The whole file at path, opened as an installer that unpacks it might, sharing reading only; NULL, with
   why in `why`, when it cannot be opened or read. */
static char *ReadWhole(const char *path, DWORD *size, FILETIME *written, char *why, size_t capacity)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    BY_HANDLE_FILE_INFORMATION info;
    if (file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &info)) {
        snprintf(why, capacity, "cannot open it: error %lu", (unsigned long)GetLastError());
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        return NULL;
    }
    char *bytes = malloc(info.nFileSizeLow + 1);
    DWORD got = 0;
    BOOL read = bytes != NULL && ReadFile(file, bytes, info.nFileSizeLow + 1, &got, NULL);
    CloseHandle(file);
    if (!read) {
        snprintf(why, capacity, "cannot read it: error %lu", (unsigned long)GetLastError());
        free(bytes);
        return NULL;
    }
    *size = got;
    *written = info.ftLastWriteTime;
    return bytes;
}

/* Whether the run goes on `at` milliseconds in: for `ms` milliseconds, then while the file `until` (NULL:
   none) does not exist, bounded; logs "until" when that wait ends. */
static BOOL Running(const char *logPath, DWORD at, DWORD ms, const char *until)
{
    if (at < ms)
        return TRUE;
    if (until == NULL)
        return FALSE;
    if (GetFileAttributesA(until) != INVALID_FILE_ATTRIBUTES) {
        LogLine(logPath, "until", "seen");
        return FALSE;
    }
    if (at - ms >= UNTIL_MAX_MS) {
        LogLine(logPath, "until", "timed out");
        return FALSE;
    }
    return TRUE;
}

/* Reads the archive every 50 ms for as long as the run goes on, each time opening it anew, and compares
   each read with the copy made at the start and the last-write time of the first read: logs how many
   reads were made and the first change seen ("none" when there was none). */
static void Watch(const char *logPath, const char *path, const char *copyPath, DWORD ms, const char *until)
{
    char change[512] = "", why[128];
    DWORD handedSize = 0, size = 0;
    FILETIME handedTime, time;
    char *handed = ReadWhole(copyPath, &handedSize, &handedTime, why, sizeof why);
    int reads = 0;
    DWORD start = GetTickCount();
    BOOL first = TRUE;
    do {
        DWORD at = GetTickCount() - start;
        char *bytes = ReadWhole(path, &size, &time, why, sizeof why);
        reads++;
        if (change[0] == '\0') {
            if (handed == NULL || bytes == NULL)
                snprintf(change, sizeof change, "at %lu ms: %s", (unsigned long)at, handed == NULL ? "no copy" : why);
            else if (size != handedSize || memcmp(bytes, handed, size) != 0)
                snprintf(change, sizeof change, "at %lu ms: %lu bytes that are not those handed over", (unsigned long)at,
                         (unsigned long)size);
            else if (!first && CompareFileTime(&time, &handedTime) != 0)
                snprintf(change, sizeof change, "at %lu ms: another last-write time", (unsigned long)at);
        }
        if (first && bytes != NULL)
            handedTime = time;
        first = FALSE;
        free(bytes);
        Sleep(50);
    } while (Running(logPath, GetTickCount() - start, ms, until));
    free(handed);
    char count[32];
    snprintf(count, sizeof count, "%d", reads);
    LogLine(logPath, "watched", count);
    LogLine(logPath, "change", change[0] != '\0' ? change : "none");
}

/* Set in the second process's environment: the first's process id. */
#define HOLDER_OF "CARDWICK_INSTALLER_HOLDER_OF"

/* The second process: holds the archive, says so through the first's event, waits for the first to end and
   lets go `ms` milliseconds later. It sits in no folder of the launcher's, as a resident part started at
   log-on would not. Logs "held" (1, or the error), "holder_let_go" (the time, just before the close) and
   "holder_closed". */
static int Hold(const char *logPath, const char *archive, DWORD parentId, DWORD ms)
{
    char name[64], text[32];
    snprintf(name, sizeof name, "cardwick_holder_%lu", (unsigned long)parentId);
    SetCurrentDirectoryA("C:\\");
    HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, parentId);
    HANDLE file = CreateFileA(archive, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    snprintf(text, sizeof text, "%lu", file == INVALID_HANDLE_VALUE ? (unsigned long)GetLastError() : 1ul);
    LogLine(logPath, "held", text);
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    if (ready != NULL)
        SetEvent(ready);
    if (parent != NULL)
        WaitForSingleObject(parent, 60000);
    Sleep(ms);
    LogTime(logPath, "holder_let_go");
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    LogLine(logPath, "holder_closed", "1");
    return 0;
}

/* Starts the second process on the same command line and waits until it holds the archive. */
static void StartHolder(const char *logPath)
{
    char name[64], id[32], self[MAX_PATH];
    DWORD parentId = GetCurrentProcessId();
    snprintf(name, sizeof name, "cardwick_holder_%lu", (unsigned long)parentId);
    snprintf(id, sizeof id, "%lu", (unsigned long)parentId);
    HANDLE ready = CreateEventA(NULL, TRUE, FALSE, name);
    SetEnvironmentVariableA(HOLDER_OF, id);
    GetModuleFileNameA(NULL, self, sizeof self);
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    char *line = _strdup(GetCommandLineA());
    BOOL started = CreateProcessA(self, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &child);
    free(line);
    SetEnvironmentVariableA(HOLDER_OF, NULL);
    LogLine(logPath, "holder_started", started ? "1" : "0");
    if (!started)
        return;
    HANDLE both[2] = {ready, child.hProcess};
    WaitForMultipleObjects(2, both, FALSE, 30000); /* it holds the archive, or it has ended */
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    CloseHandle(ready);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    (void)instance, (void)previous, (void)commandLine, (void)show;
    char argument[4096], folder[MAX_PATH], size[32];
    LastArgument(argument, sizeof argument);
    const char *holdMs = getenv("CARDWICK_INSTALLER_HOLD_MS");
    if (getenv(HOLDER_OF) != NULL && getenv("CARDWICK_INSTALLER_LOG") != NULL)
        return Hold(getenv("CARDWICK_INSTALLER_LOG"), argument, (DWORD)atol(getenv(HOLDER_OF)),
                    holdMs ? (DWORD)atol(holdMs) : 0);
    GetCurrentDirectoryA(sizeof folder, folder);
    snprintf(size, sizeof size, "%ld", FileSize(argument));

    const char *logPath = getenv("CARDWICK_INSTALLER_LOG");
    if (logPath != NULL) {
        LogTime(logPath, "started"); /* first of all, for the benchmark's measure of how soon it starts */
        LogTick(logPath, "started_tick");
    }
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
    if (holdMs != NULL)
        StartHolder(logPath);
    const char *ms = getenv("CARDWICK_INSTALLER_MS");
    const char *code = getenv("CARDWICK_INSTALLER_EXIT");
    if (getenv("CARDWICK_INSTALLER_BROADCAST") != NULL) {
        /* What installers do once they have changed the environment: it returns when every top-level
           window, of every program, has answered. */
        LogTime(logPath, "broadcast_sent");
        SendMessageA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, (LPARAM) "Environment");
        LogTime(logPath, "broadcast_returned");
    }
    DWORD runMs = ms ? (DWORD)atol(ms) : 0;
    const char *until = getenv("CARDWICK_INSTALLER_UNTIL");
    if (getenv("CARDWICK_INSTALLER_WATCH") != NULL) {
        Watch(logPath, argument, copy, runMs, until);
    } else {
        Sleep(runMs);
        DWORD start = GetTickCount() - runMs;
        while (Running(logPath, GetTickCount() - start, runMs, until))
            Sleep(50);
    }
    LogTime(logPath, "ended");
    LogTick(logPath, "ended_tick");
    LogLine(logPath, "done", "1");
    return code ? atoi(code) : 0;
}

/* A DLL of ours planted under a system DLL's name beside the launcher: once loaded into a process it
   appends "its own path<TAB>the process's exe" to the file that CARDWICK_PLANTED_LOG names.
   It links no C runtime, so a process that loads it in place of the real DLL gets nothing else of it. */
#include <windows.h>

static void Append(HANDLE log, const char *text)
{
    DWORD written;
    WriteFile(log, text, lstrlenA(text), &written, NULL);
}

BOOL WINAPI PlantedMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    char logPath[MAX_PATH], own[MAX_PATH], exe[MAX_PATH];
    if (reason != DLL_PROCESS_ATTACH || !GetEnvironmentVariableA("CARDWICK_PLANTED_LOG", logPath, sizeof logPath))
        return TRUE;
    own[GetModuleFileNameA(instance, own, sizeof own - 1)] = '\0';
    exe[GetModuleFileNameA(NULL, exe, sizeof exe - 1)] = '\0';
    HANDLE log = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, NULL);
    if (log == INVALID_HANDLE_VALUE)
        return TRUE;
    Append(log, own);
    Append(log, "\t");
    Append(log, exe);
    Append(log, "\n");
    CloseHandle(log);
    return TRUE;
}

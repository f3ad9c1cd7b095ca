/* The process start-up of the Windows build: the exe links no C runtime, so this is its entry point. */
#include "setup/setup.h"
#include "shell/launch.h"

typedef BOOL(WINAPI *SetDefaultDllDirectoriesFunction)(DWORD);

/* A setup program runs from a download folder, where a DLL named like a system DLL may lie: keep it from
   being loaded when a system DLL asks for one by name. KERNEL32 of XP, and of Vista and 7 without their
   2011 update, lacks the call; the search then stays as it was. */
static void RestrictDllSearch(void)
{
    FARPROC found = GetProcAddress(GetModuleHandleA("KERNEL32"), "SetDefaultDllDirectories");
    if (found != NULL)
        ((SetDefaultDllDirectoriesFunction)(void (*)(void))found)(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

extern "C" void WINAPI SetupStart(void)
{
    RestrictDllSearch();
    STARTUPINFOA startup;
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
    LPSTR nameEnd;
    ExitProcess(WinMain(GetModuleHandleA(NULL), NULL, SkipProgramName(GetCommandLineA(), &nameEnd), show));
}

/* GCC may turn a structure's zeroing into a call to memset even with no C runtime to link. */
extern "C" void *memset(void *target, int value, unsigned int count)
{
    unsigned char *bytes = (unsigned char *)target;
    while (count-- != 0)
        *bytes++ = (unsigned char)value;
    return target;
}

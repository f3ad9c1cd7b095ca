#ifndef CARDWICK_LAUNCH_H
#define CARDWICK_LAUNCH_H
#include <windows.h>

/* CreateProcessA's answer for a program whose manifest asks for an administrator; MinGW's headers lack it. */
#ifndef ERROR_ELEVATION_REQUIRED
#define ERROR_ELEVATION_REQUIRED 740L
#endif

/* Returns nonzero when program, the file that FindProgram found for commandLine, runs: started with default
   start-up settings, no inherited handles, our environment, in folder (NULL: ours). */
int StartProcess(LPSTR commandLine, PROCESS_INFORMATION *child, LPCSTR program, LPCSTR folder = NULL);
/* Returns 0 when program with parameters runs, started through the shell in folder and owned by owner, with
   a process handle and no thread handle; else the reason (ERROR_CANCELLED: the user declined). The shell
   asks the user to elevate a program whose manifest wants an administrator: docs/behaviour.md#elevation. */
DWORD StartThroughShell(LPCSTR program, LPCSTR parameters, LPCSTR folder, HWND owner, PROCESS_INFORMATION *child);

#endif

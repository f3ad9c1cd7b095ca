#ifndef CARDWICK_LAUNCH_H
#define CARDWICK_LAUNCH_H
#include <windows.h>

/* CreateProcessA's answer for a program whose manifest asks for an administrator; MinGW's headers lack it. */
#ifndef ERROR_ELEVATION_REQUIRED
#define ERROR_ELEVATION_REQUIRED 740L
#endif

/* The registered command with its one argument, by the placeholders or else appended after a blank.
   Returns 0, with an empty command line, when the whole command line does not fit in capacity. */
int BuildCommandLine(LPSTR commandLine, int capacity, LPCSTR openCommand, LPCSTR argument);
/* Starts commandLine with default start-up settings, no inherited handles, our environment, in folder
   (NULL: ours). */
int StartProcess(LPSTR commandLine, PROCESS_INFORMATION *child, LPCSTR folder = NULL);
/* The same start through the shell, in folder, which asks the user to elevate a program whose manifest
   wants an administrator. 0: started, with a process handle and no thread handle; else the reason
   (ERROR_CANCELLED: the user declined). */
DWORD StartThroughShell(LPSTR commandLine, LPCSTR folder, PROCESS_INFORMATION *child);
/* CreateProcessA's rule for the program: in quotes, or up to the first blank. Gives what follows it and
   its blanks; *nameEnd is where the name ends (its closing quote, a blank or the end). */
LPSTR SkipProgramName(LPSTR commandLine, LPSTR *nameEnd);

#endif

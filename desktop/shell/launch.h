#ifndef CARDWICK_LAUNCH_H
#define CARDWICK_LAUNCH_H
#include <windows.h>

/* The registered command with its one argument, by the placeholders or else appended after a blank.
   Returns 0, with an empty command line, when the whole command line does not fit in capacity. */
int BuildCommandLine(LPSTR commandLine, int capacity, LPCSTR openCommand, LPCSTR argument);
/* Starts commandLine with default start-up settings, no inherited handles, our environment and folder. */
int StartProcess(LPSTR commandLine, PROCESS_INFORMATION *child);

#endif

#ifndef CARDWICK_HANDOFF_H
#define CARDWICK_HANDOFF_H
#include <windows.h>

#define INSTALLER_COMMAND_CAPACITY 780

void InstallPackage(void);
/* Answers what is sent to the thread's windows and paints what needs it, for `milliseconds`; posted input
   stays queued. 0: one round of that, no wait. */
void PauseBetweenPolls(DWORD milliseconds);
/* commandLine: INSTALLER_COMMAND_CAPACITY bytes. */
int BuildInstallerCommand(LPSTR commandLine, LPCSTR shortPath);

#endif

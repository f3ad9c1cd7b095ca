#ifndef CARDWICK_HANDOFF_H
#define CARDWICK_HANDOFF_H
#include <windows.h>

#define INSTALLER_COMMAND_CAPACITY 780

void InstallPackage(void);
/* commandLine: INSTALLER_COMMAND_CAPACITY bytes. */
int BuildInstallerCommand(LPSTR commandLine, LPCSTR shortPath);

#endif

#ifndef CARDWICK_HANDOFF_H
#define CARDWICK_HANDOFF_H
#include <windows.h>

/* The open command and the short path twice, each as long as a path buffer, NUL included: a command of up
   to MAX_PATH - 1 characters takes the short path appended, quoted or not, or in the place of up to two
   placeholders (each gives up its two characters). */
#define INSTALLER_COMMAND_CAPACITY (3 * MAX_PATH)

void InstallPackage(void);
/* commandLine: INSTALLER_COMMAND_CAPACITY bytes. */
int BuildInstallerCommand(LPSTR commandLine, LPCSTR shortPath);

#endif

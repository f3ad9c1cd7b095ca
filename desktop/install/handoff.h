#ifndef CARDWICK_HANDOFF_H
#define CARDWICK_HANDOFF_H
#include <windows.h>
#include "shell/opencmd.h"

/* The open command and the short path twice, each as long as a path buffer, NUL included: a command of up
   to MAX_PATH - 1 characters takes the short path appended, quoted or not, or in the place of up to two
   placeholders (each gives up its two characters). */
#define INSTALLER_COMMAND_CAPACITY (3 * MAX_PATH)

#define PACKAGE_FILE_NAME "cardwick_ostra.jar"
/* "Could not start " or "Could not write " and what failed: one format for both. */
#define FAILURE_TEXT(verb) "Could not " verb " "
#define FAILURE_FORMAT FAILURE_TEXT("%s") "%s"
#define FAILURE_START "start"
#define FAILURE_WRITE "write"
/* The wait's debug line, once for each pause between two looks at the phone installer. */
#define POLL_DEBUG_LINE "Sleeping for a second.....\n"

/* Writes the archive, hands it to the phone installer, waits for it and deletes the archive; tells the user
   when nothing could be installed. mainMenu: the window the user works in, which owns what the hand-off
   shows; NULL for none. The road: docs/behaviour.md#install. */
void InstallPackage(HWND mainMenu = NULL);
/* Returns the lookup of the installer's command line on shortPath, built into commandLine
   (INSTALLER_COMMAND_CAPACITY bytes); COMMAND_NONE also when the line does not fit. */
CommandFound BuildInstallerCommand(LPSTR commandLine, LPCSTR shortPath);

#endif

#ifndef CARDWICK_PROGRAM_H
#define CARDWICK_PROGRAM_H
#include <windows.h>
#include "common/wow64.h"

/* Where a program named without a folder is looked for, as SearchPathA takes folders: the system folder,
   the Windows folder, PATH; on 64-bit Windows the 64-bit system folder before them, as the 64-bit shell
   finds its own System32 first. */
#define PROGRAM_FOLDERS NATIVE_SYSTEM_FOLDER "%SystemRoot%\\System32;%SystemRoot%;%PATH%"
/* The bytes of FindProgram's folder list, expanded into a static buffer: the three folders and any PATH.
   Its last byte is kept back from the expansion, so a list of up to PROGRAM_FOLDERS_CAPACITY - 2
   characters is searched, and a longer one is no list at all. */
#define PROGRAM_FOLDERS_CAPACITY (3 * MAX_PATH + 32768)

/* Returns the parameters of commandLine, after its program's name and the blanks behind it, with program
   (MAX_PATH bytes) the file that the name stands for, found where the user's shell would find it and never
   beside the launcher or in the working folder, where a download may have put a file of that name; NULL
   when no file was found. The name's rules (quotes, blanks, ".exe", App Paths, the 64-bit folder):
   docs/behaviour.md#a-program-named-without-a-folder. */
LPSTR FindProgram(LPSTR commandLine, LPSTR program);

#endif

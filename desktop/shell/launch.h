#ifndef CARDWICK_LAUNCH_H
#define CARDWICK_LAUNCH_H
#include <windows.h>

/* CreateProcessA's answer for a program whose manifest asks for an administrator; MinGW's headers lack it. */
#ifndef ERROR_ELEVATION_REQUIRED
#define ERROR_ELEVATION_REQUIRED 740L
#endif

/* Where a program named without a folder is looked for, as SearchPathA takes folders: the system folder,
   the Windows folder, PATH; on 64-bit Windows the 64-bit system folder, which a 32-bit program names
   Sysnative, before them, as the 64-bit shell finds its own System32 first. */
#define NATIVE_SYSTEM_FOLDER "%SystemRoot%\\Sysnative;"
#define PROGRAM_FOLDERS NATIVE_SYSTEM_FOLDER "%SystemRoot%\\System32;%SystemRoot%;%PATH%"
/* The bytes of FindProgram's folder list, expanded into a static buffer: the three folders and any PATH.
   Its last byte is kept back from the expansion, so a list of up to PROGRAM_FOLDERS_CAPACITY - 2
   characters is searched, and a longer one is no list at all. */
#define PROGRAM_FOLDERS_CAPACITY (3 * MAX_PATH + 32768)

/* 1 under WoW64: a 32-bit program on 64-bit Windows, where the user's shell is a 64-bit one. */
int IsWow64();

/* The registered command with its one argument, by the placeholders or else appended after a blank.
   Returns 0, with an empty command line, when the whole command line does not fit in capacity. */
int BuildCommandLine(LPSTR commandLine, int capacity, LPCSTR openCommand, LPCSTR argument);
/* Starts program, the file that FindProgram found for commandLine, with default start-up settings, no
   inherited handles, our environment, in folder (NULL: ours). */
int StartProcess(LPSTR commandLine, PROCESS_INFORMATION *child, LPCSTR program, LPCSTR folder = NULL);
/* The program that commandLine names, where the shell would find it, and never beside the launcher or in
   the working folder, where a download may have put a file of that name. The name: a quoted one up to its
   quote; an unquoted one up to the first blank after which there is a file, as CreateProcessA tries them
   ("C:\Program Files\a b.exe x": C:\Program, then C:\Program Files\a, ...); ".exe" is added to a name
   without an extension. A name without a folder goes by its App Paths registration, else is looked for in
   PROGRAM_FOLDERS; under WoW64 a path into the system folder names the 64-bit folder's file where there is
   one. program (MAX_PATH bytes) gets the file. Gives the parameters, after the name and its blanks; NULL
   when no file was found. */
LPSTR FindProgram(LPSTR commandLine, LPSTR program);
/* program with parameters started through the shell, in folder, owned by owner: the shell asks the user to
   elevate a program whose manifest wants an administrator. 0: started, with a process handle and no
   thread handle; else the reason (ERROR_CANCELLED: the user declined). */
DWORD StartThroughShell(LPCSTR program, LPCSTR parameters, LPCSTR folder, HWND owner, PROCESS_INFORMATION *child);

#endif

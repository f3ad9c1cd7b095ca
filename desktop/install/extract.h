#ifndef CARDWICK_EXTRACT_H
#define CARDWICK_EXTRACT_H
#include <windows.h>

/* The debug line of a WriteFile that failed outright. */
#define WRITE_FAILED_DEBUG_LINE "WriteFile() - failed\n"

/* The most that one WriteFile is given: 256 KiB takes a USB 2 stick about 13 ms and a share at 2.5 MB/s
   100 ms, so the menu is drawn again soon after it is uncovered; a 1 GiB archive is 4,096 pieces. */
#define EXTRACT_PIECE_SIZE (256 * 1024)

/* Writes into path (MAX_PATH bytes) fileName in the working folder, by the folder's exact ANSI form or its
   8.3 one; the empty string when the path cannot be made whole: docs/behaviour.md#where-the-archive-goes. */
void MakeWorkingFolderPath(LPCSTR fileName, LPSTR path);
/* This run's own folder under the user's temp folder: "CW", the process id in hex and a try's number, in
   8.3 form for ids below 2^24, so its short path is itself. No two running processes share an id, so no
   other run tries these names; ids are reused, and a run that ended before it could remove its folder may
   have left one: the number steps over such leftovers, ten times at most. */
#define OWN_FOLDER_FORMAT "%sCW%lX.%u"
#define OWN_FOLDER_LONGEST "CWFFFFFFFF.9"
#define OWN_FOLDER_TRIES 10
/* Returns 1 when this call made folder (MAX_PATH bytes), a new one under the user's temp folder, and path
   (MAX_PATH bytes) is fileName in it; 0 when none could be made, with nothing made. */
int MakeOwnTempFolder(LPCSTR fileName, LPSTR folder, LPSTR path);
/* Returns the resource's bytes, found, loaded and locked, with their count in *size; NULL when they cannot
   be had, with nothing to free. Otherwise the caller frees *loaded once done with the bytes. */
LPCSTR LockResourceBytes(HINSTANCE instance, LPCSTR typeName, WORD resourceId, DWORD *size, HGLOBAL *loaded);
/* Returns the file at path, now holding the whole resource written by this call in pieces of
   EXTRACT_PIECE_SIZE, held open for reading and sharing reading only, so that nobody can change, rename or
   delete it until the caller closes the handle. INVALID_HANDLE_VALUE leaves no file of its own behind, and
   a file that it could not replace stays as it was. From the file's making on, g_archiveHandle holds its
   open handle and g_archivePath the path (NULL again when nothing is left), so that a session's end can
   delete it. */
HANDLE ExtractResourceToFile(HINSTANCE instance, LPCSTR typeName, WORD resourceId, LPCSTR path);

#endif

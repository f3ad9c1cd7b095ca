#ifndef CARDWICK_EXTRACT_H
#define CARDWICK_EXTRACT_H
#include <windows.h>

/* path: MAX_PATH bytes. Gets the empty string when the path cannot be made whole. */
void MakeWorkingFolderPath(LPCSTR fileName, LPSTR path);
/* 1 when the file now holds the whole resource, written by this call; 0 leaves no file of its own
   behind, and a file that it could not replace stays as it was. */
int ExtractResourceToFile(HINSTANCE instance, LPCSTR typeName, WORD resourceId, LPCSTR path);

#endif

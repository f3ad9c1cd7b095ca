#ifndef CARDWICK_EXTRACT_H
#define CARDWICK_EXTRACT_H
#include <windows.h>

/* path: MAX_PATH bytes. Gets the empty string when the path cannot be made whole. */
void MakeWorkingFolderPath(LPCSTR fileName, LPSTR path);
void ExtractResourceToFile(HINSTANCE instance, LPCSTR typeName, WORD resourceId, LPCSTR path);

#endif

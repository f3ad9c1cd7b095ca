#include "install/extract.h"

void MakeWorkingFolderPath(LPCSTR fileName, LPSTR path)
{
    char folder[MAX_PATH];
    path[0] = '\0';
    DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    /* 0 is a failure, MAX_PATH or more the size it would need: no folder was delivered. */
    if (length == 0 || length >= MAX_PATH)
        return;
    if (folder[length - 1] == '\\')
        folder[--length] = '\0';
    /* A path cut short could name another file: deliver none instead. */
    if ((int)length + 1 + lstrlenA(fileName) >= MAX_PATH)
        return;
    lstrcpyA(path, folder);
    lstrcatA(path, "\\");
    lstrcatA(path, fileName);
}

void ExtractResourceToFile(HINSTANCE instance, LPCSTR typeName, WORD resourceId, LPCSTR path)
{
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(resourceId), typeName);
    if (found == NULL)
        return;
    DWORD size = SizeofResource(instance, found);
    HGLOBAL loaded = LoadResource(instance, found);
    if (loaded == NULL)
        return;
    LPVOID bytes = LockResource(loaded);
    if (bytes == NULL) {
        FreeResource(loaded);
        return;
    }
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        FreeResource(loaded);
        return;
    }
    DWORD written = 0;
    if (!WriteFile(file, bytes, size, &written, NULL))
        OutputDebugStringA("WriteFile() - failed\n");
    CloseHandle(file);
    FreeResource(loaded);
}

#include "install/extract.h"

void MakeWorkingFolderPath(LPCSTR fileName, LPSTR path)
{
    char folder[MAX_PATH];
    path[0] = '\0';
    DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    /* 0 is a failure, MAX_PATH or more the size it would need: no folder was delivered. */
    if (length == 0 || length >= MAX_PATH)
        return;
    /* Under a double-byte code page the last byte may be the second half of a character, such as
       0x83 0x5C in code page 932: only a backslash of its own ends the folder. */
    if (*CharPrevA(folder, folder + length) == '\\')
        folder[--length] = '\0';
    /* A path cut short could name another file: deliver none instead. */
    if ((int)length + 1 + lstrlenA(fileName) >= MAX_PATH)
        return;
    lstrcpyA(path, folder);
    lstrcatA(path, "\\");
    lstrcatA(path, fileName);
}

/* A full disk, or a share that stops short, may report success for fewer bytes: count them. */
static int WriteWhole(HANDLE file, LPCVOID bytes, DWORD size)
{
    DWORD written = 0;
    if (!WriteFile(file, bytes, size, &written, NULL)) {
        OutputDebugStringA("WriteFile() - failed\n");
        return 0;
    }
    return written == size;
}

int ExtractResourceToFile(HINSTANCE instance, LPCSTR typeName, WORD resourceId, LPCSTR path)
{
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(resourceId), typeName);
    if (found == NULL)
        return 0;
    DWORD size = SizeofResource(instance, found);
    HGLOBAL loaded = LoadResource(instance, found);
    if (loaded == NULL)
        return 0;
    LPVOID bytes = LockResource(loaded);
    if (bytes == NULL) {
        FreeResource(loaded);
        return 0;
    }
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        FreeResource(loaded);
        return 0;
    }
    int whole = WriteWhole(file, bytes, size);
    CloseHandle(file);
    FreeResource(loaded);
    /* Only this call knows that the file is its own: a cut one must not pass for the resource later. */
    if (!whole)
        DeleteFileA(path);
    return whole;
}

#include "install/extract.h"
#include "common/ansitext.h"
#include "common/delivered.h"
#include "install/pause.h"
#include "install/cleanup.h"

/* The folder that wide names, as delivered by a call that reported `delivered`, with fileName appended;
   gives the path's length, or 0 with the empty string when it cannot be made whole. */
static int MakePathIn(DWORD delivered, LPWSTR wide, LPCSTR fileName, LPSTR path)
{
    char folder[MAX_PATH];
    path[0] = '\0';
    if (!PathDelivered(delivered))
        return 0;
    /* A name the code page cannot hold goes by its 8.3 name; without one, no path is delivered. */
    int length = ExactAnsiPath(wide, folder, MAX_PATH);
    if (length < 0)
        return 0;
    /* Under a double-byte code page the last byte may be the second half of a character, such as
       0x83 0x5C in code page 932: only a backslash of its own ends the folder. */
    if (*CharPrevA(folder, folder + length) == '\\')
        folder[--length] = '\0';
    /* A path cut short could name another file: deliver none instead. */
    if (length + 1 + lstrlenA(fileName) >= MAX_PATH)
        return 0;
    return wsprintfA(path, "%s\\%s", folder, fileName);
}

void MakeWorkingFolderPath(LPCSTR fileName, LPSTR path)
{
    WCHAR wide[MAX_PATH];
    MakePathIn(GetCurrentDirectoryW(MAX_PATH, wide), wide, fileName, path);
}

int MakeOwnTempFolder(LPCSTR fileName, LPSTR folder, LPSTR path)
{
    WCHAR wide[MAX_PATH];
    int length = MakePathIn(GetTempPathW(MAX_PATH, wide), wide, "", path);
    if (length == 0 || length + (int)sizeof OWN_FOLDER_LONGEST + lstrlenA(fileName) >= MAX_PATH)
        return 0;
    DWORD id = GetCurrentProcessId();
    for (UINT tried = 0; tried < OWN_FOLDER_TRIES; tried++) {
        wsprintfA(folder, OWN_FOLDER_FORMAT, path, id, tried);
        /* Made by this call or not ours: a folder that is there already may be another program's. */
        if (CreateDirectoryA(folder, NULL)) {
            wsprintfA(path, "%s\\%s", folder, fileName);
            return 1;
        }
    }
    return 0;
}

/* A full disk, or a share that stops short, may report success for fewer bytes: count them. A share may
   refuse one write of many megabytes, and a slow stick takes seconds over a large archive: it goes in
   pieces, and between them what the menu was sent and what it needs painted is taken, as in the wait. */
static int WriteWhole(HANDLE file, LPCSTR bytes, DWORD size)
{
    for (;;) {
        DWORD piece = size < EXTRACT_PIECE_SIZE ? size : EXTRACT_PIECE_SIZE;
        DWORD written = 0;
        if (!WriteFile(file, bytes, piece, &written, NULL)) {
            OutputDebugStringA(WRITE_FAILED_DEBUG_LINE);
            return 0;
        }
        if (written != piece)
            return 0;
        size -= piece;
        if (size == 0)
            return 1;
        bytes += piece;
        PauseAnswering(0);
    }
}

LPCSTR LockResourceBytes(HINSTANCE instance, LPCSTR typeName, WORD resourceId, DWORD *size, HGLOBAL *loaded)
{
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(resourceId), typeName);
    if (found == NULL)
        return NULL;
    *size = SizeofResource(instance, found);
    *loaded = LoadResource(instance, found);
    if (*loaded == NULL)
        return NULL;
    LPCSTR bytes = (LPCSTR)LockResource(*loaded);
    if (bytes == NULL)
        FreeResource(*loaded);
    return bytes;
}

/* What the writer leaves: the file's volume and index, its size and links, and its last-write time, which
   Windows may move on when the writer closes unless the writer set it: so it is set, to what it is. */
static int FixWritten(HANDLE file, BY_HANDLE_FILE_INFORMATION *written)
{
    return GetFileInformationByHandle(file, written) && SetFileTime(file, NULL, NULL, &written->ftLastWriteTime);
}

/* From ftLastWriteTime on, the structure holds the time, the volume, the size, the links and the index,
   and nothing else. */
static int SameAsWritten(const BY_HANDLE_FILE_INFORMATION *written, const BY_HANDLE_FILE_INFORMATION *found)
{
    const DWORD *want = &written->ftLastWriteTime.dwLowDateTime, *got = &found->ftLastWriteTime.dwLowDateTime;
    for (int i = 0; i < 8; i++)
        if (want[i] != got[i])
            return 0;
    return 1;
}

/* The writer shares nothing, and a holder with write access would lock out an installer that opens its
   archive sharing reading only; so the writer closes and the file is opened again at once for reading.
   In that moment another program may take it: the hold is kept only on the very file written, as the
   writer left it. */
static HANDLE HoldWritten(LPCSTR path, const BY_HANDLE_FILE_INFORMATION *written)
{
    HANDLE held = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    BY_HANDLE_FILE_INFORMATION found;
    if (held != INVALID_HANDLE_VALUE && !(GetFileInformationByHandle(held, &found) && SameAsWritten(written, &found))) {
        CloseHandle(held);
        held = INVALID_HANDLE_VALUE;
    }
    return held;
}

HANDLE ExtractResourceToFile(HINSTANCE instance, LPCSTR typeName, WORD resourceId, LPCSTR path)
{
    DWORD size;
    HGLOBAL loaded;
    LPCSTR bytes = LockResourceBytes(instance, typeName, resourceId, &size, &loaded);
    if (bytes == NULL)
        return INVALID_HANDLE_VALUE;
    HANDLE held = INVALID_HANDLE_VALUE;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        /* The session may end between two pieces: it closes this and deletes the file. */
        g_archiveHandle = file;
        g_archivePath = path;
        BY_HANDLE_FILE_INFORMATION written;
        /* A share or a cached disk may report the failure of the last bytes only when they are flushed, or
           when the file is closed. */
        int whole = WriteWhole(file, bytes, size) && FlushFileBuffers(file) && FixWritten(file, &written);
        if (CloseHandle(file) && whole)
            held = HoldWritten(path, &written);
        /* Only this call knows that the file is its own: a cut one, or one that another program may have
           changed, must not pass for the resource later. One that another program holds open stays. */
        if (held == INVALID_HANDLE_VALUE) {
            DeleteFileA(path);
            g_archivePath = NULL;
        }
        g_archiveHandle = held;
    }
    FreeResource(loaded);
    return held;
}

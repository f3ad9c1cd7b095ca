#include "install/cleanup.h"
#include "install/pause.h"

HANDLE g_archiveHandle;
LPCSTR g_archivePath;
LPCSTR g_ownFolder;

/* Not FILE_FLAG_DELETE_ON_CLOSE on the hold: it would hide whether the delete took place, and a program
   that had the archive open then would keep it past the launcher's end all the same. */
int DeleteWithRetry(LPCSTR path, BOOL folder, DWORD bound)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (!folder)
            SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        if (folder ? RemoveDirectoryA(path) : DeleteFileA(path))
            return 1;
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return 1;
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_DIR_NOT_EMPTY) ||
            GetTickCount() - start >= bound) /* unsigned: right across the tick count's wrap */
            return 0;
        PauseAnswering(DELETE_RETRY_MS);
    }
}

void EndWithSession(void)
{
    HANDLE held = g_archiveHandle;
    g_archiveHandle = NULL; /* the pauses below answer what is sent, a second session's end too */
    if (held != NULL && held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    if (g_archivePath != NULL)
        DeleteWithRetry(g_archivePath, FALSE, SESSION_END_BOUND_MS);
    if (g_ownFolder != NULL)
        DeleteWithRetry(g_ownFolder, TRUE, 0);
    /* The hand-off was cut short and its installer ends with the session: no record is written, and the next
       Install starts afresh. */
    ExitProcess(0);
}

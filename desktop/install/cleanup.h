#ifndef CARDWICK_CLEANUP_H
#define CARDWICK_CLEANUP_H
#include <windows.h>

/* A phone installer may hand the archive to a resident part of its own and end, and a virus scanner or an
   indexer may open it once it is written: each lets go within seconds. So a refused delete is tried again
   every 100 ms for 10 s, as other launchers of the kind do. */
#define DELETE_RETRY_MS 100
#define DELETE_BOUND_MS 10000
/* Windows ends the process soon after it has answered WM_ENDSESSION, and from 5 s on offers the user to end
   a program that keeps it waiting: 2 s stays well inside that, and gives an installer ended at the same
   time the moment to let go. */
#define SESSION_END_BOUND_MS 2000

/* Returns 1 when the file (folder FALSE) or the empty folder (folder TRUE) at path is gone: deleted now, or
   not there (ERROR_FILE_NOT_FOUND); 0 when it stays. A delete refused because another program has it open
   or mapped, or because a delete of what it holds is still pending (ERROR_SHARING_VIOLATION,
   ERROR_ACCESS_DENIED, ERROR_DIR_NOT_EMPTY), is tried again every DELETE_RETRY_MS until `bound` ms have
   passed (0: one try); any other error ends the tries at once. A file's attributes are cleared before each
   try, so one made read-only goes too: the file is only ever ours. Between the tries the thread answers
   what is sent and paints, as in the wait; posted input stays queued. */
int DeleteWithRetry(LPCSTR path, BOOL folder, DWORD bound);

/* What the hand-off has in hand, for the session's end, which the main menu's procedure hears while a pause
   answers what is sent: the handle on the archive (the writer's, then the hold; NULL or
   INVALID_HANDLE_VALUE when none is open), the archive's path (NULL when there is none to delete, or it
   stays for the user) and the folder of our own that holds it (NULL when none). Set as the hand-off goes
   and NULL again once it is over. One hand-off runs at a time, so statics hold them: not re-entrant. */
extern HANDLE g_archiveHandle;
extern LPCSTR g_archivePath;
extern LPCSTR g_ownFolder;

/* The session is ending: lets go of the archive, deletes it (within SESSION_END_BOUND_MS), tries the folder
   of our own once (the installer, whose current folder it is, may not have let it go yet) and ends the
   process with 0, before anything else is written. Never returns. */
void EndWithSession(void);

#endif

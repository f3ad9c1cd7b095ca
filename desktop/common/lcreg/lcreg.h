#ifndef CARDWICK_LCREG_H
#define CARDWICK_LCREG_H
#include <windows.h>

#define RECORD_KEY "Software\\Cardwick"

/* Returns 1 when the installed edition and version are recorded under HKEY_CURRENT_USER\RECORD_KEY; a
   failure is handed to TraceFailure. */
int WriteInstallRecord(void);
/* Returns 1 when the user name is recorded beside them; untraced. */
int WriteUserName(LPCSTR name);
/* The failure hook of the record writers, with the source path, the line and the last-error code: a seam
   for diagnostics, empty in the product. */
void TraceFailure(LPCSTR sourceFile, int line, DWORD errorCode);

#endif

#ifndef CARDWICK_LCREG_H
#define CARDWICK_LCREG_H
#include <windows.h>

#define RECORD_KEY "Software\\Cardwick"

int WriteInstallRecord(void);
int WriteUserName(LPCSTR name);
/* The failure hook of the record writers: a seam for diagnostics, empty in the product. */
void TraceFailure(LPCSTR sourceFile, int line, DWORD errorCode);

#endif

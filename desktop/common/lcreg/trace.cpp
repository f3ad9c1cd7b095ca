/*
 * Drops what WriteInstallRecord reports; its callers learn of failure by the returned 0.
 */
#include "common/lcreg/lcreg.h"

void TraceFailure(LPCSTR, int, DWORD)
{
}

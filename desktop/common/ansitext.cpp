#include "common/ansitext.h"
#include "common/delivered.h"

static int ExactAnsiText(LPCWSTR wide, LPSTR ansi, int capacity)
{
    BOOL usedDefault = FALSE;
    int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, ansi, capacity, NULL, &usedDefault);
    /* UTF-8 as the ANSI code page holds every name, and refuses the best-fit question; one that does not fit
       fails again. */
    if (size == 0)
        size = WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, capacity, NULL, NULL);
    return usedDefault ? -1 : size - 1;
}

int ExactAnsiPath(LPCWSTR wide, LPSTR ansi, int capacity)
{
    /* An 8.3 path can be longer than the long one ("a.b.c" is "ABC~1.C"): a buffer of its own. */
    static WCHAR shortPath[MAX_PATH];
    int length = ExactAnsiText(wide, ansi, capacity);
    /* Without an 8.3 name the long one comes back, still inexact. */
    if (length < 0 && PathDelivered(GetShortPathNameW(wide, shortPath, MAX_PATH)))
        length = ExactAnsiText(shortPath, ansi, capacity);
    return length;
}

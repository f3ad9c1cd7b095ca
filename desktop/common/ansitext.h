#ifndef CARDWICK_ANSITEXT_H
#define CARDWICK_ANSITEXT_H
#include <windows.h>

/* A length that a call reported for a buffer of MAX_PATH: 0 is a failure, MAX_PATH or more the size it
   would need, and then nothing was delivered. */
int PathDelivered(DWORD length);
/* The ANSI form of wide in ansi (capacity bytes), when it names what wide names and nothing else: no "?"
   and no best-fit stand-in (such as a plain L for an L with a stroke, which may name another file). When
   the code page cannot hold wide, the form of its 8.3 path, which is plain ASCII, if it names a file or
   folder that has one. Gives its length, or -1: not exact, or it does not fit. */
int ExactAnsiPath(LPCWSTR wide, LPSTR ansi, int capacity);

#endif

#ifndef CARDWICK_ANSITEXT_H
#define CARDWICK_ANSITEXT_H
#include <windows.h>

/* Returns the length of wide's ANSI form, written into ansi (capacity bytes), when that form names what wide
   names and nothing else: no "?" and no best-fit stand-in (such as a plain L for an L with a stroke, which
   may name another file); when the code page cannot hold wide, the form of its 8.3 path, which is plain
   ASCII, if it names a file or folder that has one. Returns -1 when neither is exact, or the form does not
   fit. Why: docs/behaviour.md#names-outside-the-code-page. */
int ExactAnsiPath(LPCWSTR wide, LPSTR ansi, int capacity);

#endif

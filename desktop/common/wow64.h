#ifndef CARDWICK_WOW64_H
#define CARDWICK_WOW64_H
#include <windows.h>

/* The 64-bit system folder as a 32-bit program names it, with the ";" that ends it in a folder list; on
   32-bit Windows, and to a 64-bit program, there is no such folder. */
#define NATIVE_SYSTEM_FOLDER "%SystemRoot%\\Sysnative;"

/* Returns 1 under WoW64: a 32-bit program on 64-bit Windows, where the user's shell is a 64-bit one. What
   changes then: docs/behaviour.md#64-bit-windows. */
int IsWow64();

#endif

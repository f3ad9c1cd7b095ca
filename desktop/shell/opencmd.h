#ifndef CARDWICK_OPENCMD_H
#define CARDWICK_OPENCMD_H
#include <windows.h>

/* type receives the value's registry type; 1 only for a string value that ends in a NUL within capacity. */
int ReadRegistryString(HKEY root, LPCSTR subkey, LPCSTR valueName, LPSTR buffer, DWORD capacity, LPDWORD type);
int FindOpenCommand(LPCSTR extension, LPSTR command, DWORD capacity);

#endif

#ifndef CARDWICK_OPENCMD_H
#define CARDWICK_OPENCMD_H
#include <windows.h>

/* Where Windows 8 and later keep, per user, the program picked for a file type and the default browser
   for a scheme, each in the value "ProgId" under <name>\UserChoice, and Windows 11 since 24H2 under
   <name>\UserChoiceLatest\ProgId, which is read first. */
#define FILE_CHOICES "CurrentVersion\\Explorer\\FileExts\\"
#define URL_CHOICES "Shell\\Associations\\UrlAssociations\\"

/* type receives the value's registry type; 1 only for a string value that ends in a NUL within capacity. */
int ReadRegistryString(HKEY root, LPCSTR subkey, LPCSTR valueName, LPSTR buffer, DWORD capacity, LPDWORD type);
/* The open command of the class the user chose for name up to end: an extension up to its NUL, or the
   scheme of an address, up to its ':' (none without one). 0 when there is no choice, or its class has no
   command that can be started. */
int FindChosenCommand(LPCSTR choices, LPCSTR name, char end, LPSTR command, DWORD capacity);
/* The user's choice for the extension first, then the class HKEY_CLASSES_ROOT names for it. */
int FindOpenCommand(LPCSTR extension, LPSTR command, DWORD capacity);

#endif

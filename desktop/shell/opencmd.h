#ifndef CARDWICK_OPENCMD_H
#define CARDWICK_OPENCMD_H
#include <windows.h>

/* Where Windows 8 and later keep, per user, the program picked for a file type and the default browser
   for a scheme, each in the value "ProgId" under <name>\UserChoice, and Windows 11 since 24H2 under
   <name>\UserChoiceLatest\ProgId, which is read first. */
#define FILE_CHOICES "CurrentVersion\\Explorer\\FileExts\\"
#define URL_CHOICES "Shell\\Associations\\UrlAssociations\\"

/* What a lookup gives for a command that names a file or folder the ANSI code page cannot hold, and that
   has no 8.3 name: the command in the code page's best form, to be shown, never started. */
#define COMMAND_NOT_HELD 2

/* type receives the value's registry type; 1 only for a string value that ends in a NUL within capacity,
   read as UTF-16 and given in the ANSI code page, a REG_EXPAND_SZ one expanded as the user's shell
   expands it; each part of it (a quoted name, or one between blanks) that the code page cannot hold goes
   by its 8.3 path; COMMAND_NOT_HELD when one has none. */
/* view: 0 for the registry as this program sees it, or KEY_WOW64_64KEY for the 64-bit one (the same on
   32-bit Windows). */
int ReadRegistryString(HKEY root, LPCSTR subkey, LPCWSTR valueName, LPSTR buffer, DWORD capacity, LPDWORD type,
                       REGSAM view = 0);
/* The open command of the class the user chose for name up to end: an extension up to its NUL, or the
   scheme of an address, up to its ':' (none without one). 0 when there is no choice, or its class has no
   command that can be started. */
int FindChosenCommand(LPCSTR choices, LPCSTR name, char end, LPSTR command, DWORD capacity);
/* The user's choice for the extension first, then the class HKEY_CLASSES_ROOT names for it; a choice whose
   command the code page cannot hold is one that cannot be started. COMMAND_NOT_HELD for the class's. */
int FindOpenCommand(LPCSTR extension, LPSTR command, DWORD capacity);

#endif

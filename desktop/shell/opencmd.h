#ifndef CARDWICK_OPENCMD_H
#define CARDWICK_OPENCMD_H
#include <windows.h>

/* Where Windows 8 and later keep, per user, the program picked for a file type and the default browser
   for a scheme, each in the value "ProgId" under <name>\UserChoice, and Windows 11 since 24H2 under
   <name>\UserChoiceLatest\ProgId, which is read first. */
#define FILE_CHOICES "CurrentVersion\\Explorer\\FileExts\\"
#define URL_CHOICES "Shell\\Associations\\UrlAssociations\\"

/* What a lookup of a command answers. */
enum CommandFound {
    COMMAND_NONE = 0,
    COMMAND_FOUND = 1,
    /* It names a file or folder that the ANSI code page cannot hold and that has no 8.3 name: the command
       is given in the code page's best form, to be shown, never started. */
    COMMAND_NOT_HELD = 2,
};

/* wsprintfA writes at most 1,024 bytes, the NUL included: a key name cut there is longer than any key's
   and opens nothing. */
#define WINDOWS_KEY_CAPACITY 1024
/* Returns the length of "Software\Microsoft\Windows\" with under and name after it, written into key
   (WINDOWS_KEY_CAPACITY bytes). One text in the exe for the choices and App Paths. */
int MakeWindowsKey(LPSTR key, LPCSTR under, LPCSTR name);

/* Returns COMMAND_FOUND for a string value that ends in a NUL within capacity, read as UTF-16 and given in
   buffer in the ANSI code page, a REG_EXPAND_SZ one expanded as the user's shell expands it, each part of it
   (a quoted name, or one between blanks) that the code page cannot hold by its 8.3 path; COMMAND_NOT_HELD
   when one has none; else COMMAND_NONE. type receives the value's registry type. view: 0 for the registry
   as this program sees it, or KEY_WOW64_64KEY for the 64-bit one (the same on 32-bit Windows). The rules:
   docs/behaviour.md#names-outside-the-code-page and #on-64-bit-windows. */
CommandFound ReadRegistryString(HKEY root, LPCSTR subkey, LPCWSTR valueName, LPSTR buffer, DWORD capacity,
                                LPDWORD type, REGSAM view = 0);
/* Returns 1 when command holds the open command of the class the user chose for name up to end: an
   extension up to its NUL, or the scheme of an address, up to its ':' (none without one); 0 when there is
   no choice, or its class has no command that can be started. */
int FindChosenCommand(LPCSTR choices, LPCSTR name, char end, LPSTR command, DWORD capacity);
/* Returns the lookup of the extension's open command: the user's choice first, then the class
   HKEY_CLASSES_ROOT names for it. A choice whose command the code page cannot hold is one that cannot be
   started; COMMAND_NOT_HELD is the class's. The order: docs/behaviour.md#which-program. */
CommandFound FindOpenCommand(LPCSTR extension, LPSTR command, DWORD capacity);

#endif

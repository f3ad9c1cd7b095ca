#include "shell/opencmd.h"
#include "common/ansitext.h"
#include "common/delivered.h"
#include "common/wow64.h"

#define CLASS_KEY_CAPACITY 128
#define OPEN_COMMAND_SUFFIX "\\shell\\open\\command"

/* Windows 11 since 24H2 keeps the pick under the newer key and may leave the older one on a program the
   user abandoned (25H2 may write the newer one alone); earlier versions know only the older one. */
static const LPCSTR CHOICE_KEYS[] = {"\\UserChoiceLatest\\ProgId", "\\UserChoice"};
#define LONGEST_CHOICE_KEY sizeof "\\UserChoiceLatest\\ProgId"

/* UTF-16 literals as the wide calls take them, with either compiler's WCHAR. */
#define WIDE(text) ((LPCWSTR)u"" text)
/* What a stored string is read into, whatever the caller's capacity: set-ups write commands in UTF-16. */
#define STORED_TEXT_CAPACITY 1024

/* Callers read the buffer as a C string: accept only string types, and terminate one stored without its NUL. */
static int EndAsString(LPWSTR text, DWORD capacity, DWORD size, DWORD type)
{
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return 0;
    DWORD count = size / sizeof(WCHAR);
    if (count > 0 && text[count - 1] == 0)
        return 1;
    if (count >= capacity)
        return 0;
    text[count] = 0;
    return 1;
}

/* Where the part that begins at text ends: at a quote, or at a blank outside quotes. Unlike the program's
   name in program.cpp, which ends where CreateProcessA ends it, a part also ends at a quote inside it: the
   command is cut into the pieces that the code page converts, each path by its 8.3 path, and a quote is
   never part of a path. */
static LPWSTR PartEnd(LPWSTR text, int quoted)
{
    while (*text != 0 && *text != '"' && (quoted || (*text != ' ' && *text != '\t')))
        text++;
    return text;
}

/* Whether the command's program, a quoted name or one up to its first blank, is there. */
static int NamesFile(LPWSTR command)
{
    int quoted = *command == '"';
    LPWSTR end = PartEnd(command + quoted, quoted);
    WCHAR kept = *end;
    *end = 0;
    DWORD found = GetShortPathNameW(command + quoted, NULL, 0);
    *end = kept;
    return found != 0;
}

/* The 64-bit shell's names for the program folders, in place: each has as many letters as the 32-bit
   one, and %ProgramFiles(x86)% is left as it is. Gives whether it named one. */
static int NameNativeFolders(LPWSTR command)
{
    static const char *const names[] = {"%programfiles%", "%commonprogramfiles%"};
    int renamed = 0;
    for (; *command != 0; command++) {
        for (LPCSTR name : names) {
            int i = 0;
            /* ASCII letters in either case; "%" or'ed with 0x20 stays itself. */
            while (name[i] != 0 && (command[i] | 0x20) == name[i])
                i++;
            if (name[i] == 0) {
                for (int k = 0; k < 5; k++)
                    command[i - 6 + k] = "W6432"[k];
                renamed = 1;
            }
        }
    }
    return renamed;
}

/* Returns 1 when target (MAX_PATH characters) holds the expansion of source. */
static int ExpandedInto(LPCWSTR source, LPWSTR target)
{
    return Delivered(ExpandEnvironmentStringsW(source, target, MAX_PATH), MAX_PATH);
}

/* An expandable command as the user's shell expands it; NULL when it does not fit. On 64-bit Windows that
   is a 64-bit program, whose %ProgramFiles% is the 64-bit folder; a registration whose program lies only
   in the 32-bit folder still starts it. */
static LPWSTR ExpandAsTheShell(LPWSTR stored)
{
    static WCHAR plain[MAX_PATH], native[MAX_PATH];
    int plainFits = ExpandedInto(stored, plain);
    if (IsWow64() && NameNativeFolders(stored) && ExpandedInto(stored, native) &&
        (!plainFits || NamesFile(native) || !NamesFile(plain)))
        return native;
    return plainFits ? plain : NULL;
}

/* Returns COMMAND_FOUND when ansi holds the command in the code page, each part of it (a quoted name, or one
   between blanks) that the code page cannot hold by its 8.3 path; COMMAND_NOT_HELD when a part has no 8.3
   path, with the code page's best form ("?" for what it lacks); COMMAND_NONE when it does not fit. */
static CommandFound HoldInCodePage(LPWSTR command, LPSTR ansi, DWORD capacity)
{
    int length = 0, quoted = 0;
    for (LPWSTR part = command;;) {
        LPWSTR end = PartEnd(part, quoted);
        WCHAR kept = *end;
        *end = 0;
        int held = ExactAnsiPath(part, ansi + length, (int)capacity - length);
        *end = kept;
        if (held < 0)
            return WideCharToMultiByte(CP_ACP, 0, command, -1, ansi, (int)capacity, NULL, NULL) ? COMMAND_NOT_HELD
                                                                                                   : COMMAND_NONE;
        length += held;
        if (kept == 0)
            return COMMAND_FOUND;
        /* A quote or a blank, and room for at least the NUL after it. */
        if ((DWORD)length + 2 > capacity)
            return COMMAND_NONE;
        ansi[length++] = (char)kept;
        quoted ^= kept == '"';
        part = end + 1;
    }
}

int MakeWindowsKey(LPSTR key, LPCSTR under, LPCSTR name)
{
    return wsprintfA(key, "Software\\Microsoft\\Windows\\%s%s", under, name);
}

CommandFound ReadRegistryString(HKEY root, LPCSTR subkey, LPCWSTR valueName, LPSTR buffer, DWORD capacity,
                                LPDWORD type, REGSAM view)
{
    static WCHAR stored[STORED_TEXT_CAPACITY];
    HKEY key;
    if (RegOpenKeyExA(root, subkey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return COMMAND_NONE;
    if (capacity > STORED_TEXT_CAPACITY)
        capacity = STORED_TEXT_CAPACITY;
    DWORD size = capacity * sizeof(WCHAR);
    LONG status = RegQueryValueExW(key, valueName, NULL, type, (LPBYTE)stored, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || !EndAsString(stored, capacity, size, *type))
        return COMMAND_NONE;
    /* An unexpanded %SystemRoot% would lose its "%" signs in the template expansion and name no program. */
    LPWSTR text = *type == REG_EXPAND_SZ ? ExpandAsTheShell(stored) : stored;
    return text != NULL ? HoldInCodePage(text, buffer, capacity) : COMMAND_NONE;
}

/* Returns the lookup of the open command that the class has under HKEY_CLASSES_ROOT, the class being what
   the value names (an association's default value, a choice's "ProgId"). Without one, the command is left
   empty. */
static CommandFound ReadClassCommand(HKEY root, LPCSTR key, LPCWSTR valueName, LPSTR command, DWORD capacity)
{
    char keyPath[CLASS_KEY_CAPACITY];
    DWORD type;
    CommandFound found = COMMAND_NONE;
    /* Read with room left for the suffix: a class name of more than 108 characters does not fit. */
    if (ReadRegistryString(root, key, valueName, keyPath, CLASS_KEY_CAPACITY + 1 - sizeof OPEN_COMMAND_SUFFIX,
                           &type) == COMMAND_FOUND) {
        lstrcatA(keyPath, OPEN_COMMAND_SUFFIX);
        found = ReadRegistryString(HKEY_CLASSES_ROOT, keyPath, NULL, command, capacity, &type);
    }
    if (found == COMMAND_NONE)
        command[0] = '\0';
    return found;
}

int FindChosenCommand(LPCSTR choices, LPCSTR name, char end, LPSTR command, DWORD capacity)
{
    if (capacity == 0)
        return 0;
    /* A suffix always fits behind what MakeWindowsKey writes. */
    char key[WINDOWS_KEY_CAPACITY + LONGEST_CHOICE_KEY];
    MakeWindowsKey(key, choices, name);
    LPSTR at = key;
    while (*at != end) {
        if (*at == '\0')
            return 0; /* an address with no ":" has no scheme */
        at++;
    }
    for (unsigned i = 0; i < sizeof CHOICE_KEYS / sizeof CHOICE_KEYS[0]; i++) {
        lstrcpyA(at, CHOICE_KEYS[i]);
        /* An empty command is a verb that only a DelegateExecute handler carries out: no program to start. */
        if (ReadClassCommand(HKEY_CURRENT_USER, key, WIDE("ProgId"), command, capacity) == COMMAND_FOUND &&
            command[0] != '\0')
            return 1;
    }
    return 0;
}

CommandFound FindOpenCommand(LPCSTR extension, LPSTR command, DWORD capacity)
{
    if (capacity == 0)
        return COMMAND_NONE;
    /* HKEY_CLASSES_ROOT keeps what set-ups registered; Windows 8 and later open a file with the user's
       choice when there is one. */
    if (FindChosenCommand(FILE_CHOICES, extension, '\0', command, capacity))
        return COMMAND_FOUND;
    return ReadClassCommand(HKEY_CLASSES_ROOT, extension, NULL, command, capacity);
}

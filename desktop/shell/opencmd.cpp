#include "shell/opencmd.h"
#include "common/ansitext.h"
#include "shell/launch.h"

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

/* Where the part that begins at text ends: at a quote, or at a blank outside quotes. */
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

/* Whether the expansion of source is in target (MAX_PATH characters): not when it failed (0) or did not fit. */
static int ExpandInto(LPCWSTR source, LPWSTR target)
{
    return ExpandEnvironmentStringsW(source, target, MAX_PATH) - 1 < MAX_PATH;
}

/* An expandable command as the user's shell expands it; NULL when it does not fit. On 64-bit Windows that
   is a 64-bit program, whose %ProgramFiles% is the 64-bit folder; a registration whose program lies only
   in the 32-bit folder still starts it. */
static LPWSTR ExpandAsTheShell(LPWSTR stored)
{
    static WCHAR plain[MAX_PATH], native[MAX_PATH];
    int plainFits = ExpandInto(stored, plain);
    if (IsWow64() && NameNativeFolders(stored) && ExpandInto(stored, native) &&
        (!plainFits || NamesFile(native) || !NamesFile(plain)))
        return native;
    return plainFits ? plain : NULL;
}

/* The command in the code page, each part of it (a quoted name, or one between blanks) that the code page
   cannot hold by its 8.3 path. 1: held exactly; COMMAND_NOT_HELD when a part has no 8.3 path, with the
   code page's best form ("?" for what it lacks); 0 when it does not fit. */
static int HoldInCodePage(LPWSTR command, LPSTR ansi, DWORD capacity)
{
    int length = 0, quoted = 0;
    for (LPWSTR part = command;;) {
        LPWSTR end = PartEnd(part, quoted);
        WCHAR kept = *end;
        *end = 0;
        int held = ExactAnsiPath(part, ansi + length, (int)capacity - length);
        *end = kept;
        if (held < 0)
            return WideCharToMultiByte(CP_ACP, 0, command, -1, ansi, (int)capacity, NULL, NULL) ? COMMAND_NOT_HELD : 0;
        length += held;
        if (kept == 0)
            return 1;
        /* A quote or a blank, and room for at least the NUL after it. */
        if ((DWORD)length + 2 > capacity)
            return 0;
        ansi[length++] = (char)kept;
        quoted ^= kept == '"';
        part = end + 1;
    }
}

int ReadRegistryString(HKEY root, LPCSTR subkey, LPCWSTR valueName, LPSTR buffer, DWORD capacity, LPDWORD type,
                       REGSAM view)
{
    static WCHAR stored[STORED_TEXT_CAPACITY];
    HKEY key;
    if (RegOpenKeyExA(root, subkey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return 0;
    if (capacity > STORED_TEXT_CAPACITY)
        capacity = STORED_TEXT_CAPACITY;
    DWORD size = capacity * sizeof(WCHAR);
    LONG status = RegQueryValueExW(key, valueName, NULL, type, (LPBYTE)stored, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || !EndAsString(stored, capacity, size, *type))
        return 0;
    /* An unexpanded %SystemRoot% would lose its "%" signs in the template expansion and name no program. */
    LPWSTR text = *type == REG_EXPAND_SZ ? ExpandAsTheShell(stored) : stored;
    return text != NULL ? HoldInCodePage(text, buffer, capacity) : 0;
}

/* The class that the value names (an association's default value, a choice's "ProgId"), and the open
   command that class has under HKEY_CLASSES_ROOT. Without one, the command is left empty. */
static int ReadClassCommand(HKEY root, LPCSTR key, LPCWSTR valueName, LPSTR command, DWORD capacity)
{
    char keyPath[CLASS_KEY_CAPACITY];
    DWORD type;
    /* Read with room left for the suffix: a class name of more than 108 characters does not fit. */
    int found = ReadRegistryString(root, key, valueName, keyPath, CLASS_KEY_CAPACITY + 1 - sizeof OPEN_COMMAND_SUFFIX, &type) == 1;
    if (found) {
        lstrcatA(keyPath, OPEN_COMMAND_SUFFIX);
        found = ReadRegistryString(HKEY_CLASSES_ROOT, keyPath, NULL, command, capacity, &type);
    }
    if (!found)
        command[0] = '\0';
    return found;
}

int FindChosenCommand(LPCSTR choices, LPCSTR name, char end, LPSTR command, DWORD capacity)
{
    if (capacity == 0)
        return 0;
    /* wsprintfA writes at most 1,024 bytes, the NUL included: a suffix always fits behind them. What it
       cuts is longer than any key name and opens nothing. */
    char key[1024 + LONGEST_CHOICE_KEY];
    wsprintfA(key, "Software\\Microsoft\\Windows\\%s%s", choices, name);
    LPSTR at = key;
    while (*at != end) {
        if (*at == '\0')
            return 0; /* an address with no ":" has no scheme */
        at++;
    }
    for (unsigned i = 0; i < sizeof CHOICE_KEYS / sizeof CHOICE_KEYS[0]; i++) {
        lstrcpyA(at, CHOICE_KEYS[i]);
        /* An empty command is a verb that only a DelegateExecute handler carries out: no program to start. */
        if (ReadClassCommand(HKEY_CURRENT_USER, key, WIDE("ProgId"), command, capacity) == 1 && command[0] != '\0')
            return 1;
    }
    return 0;
}

int FindOpenCommand(LPCSTR extension, LPSTR command, DWORD capacity)
{
    if (capacity == 0)
        return 0;
    /* HKEY_CLASSES_ROOT keeps what set-ups registered; Windows 8 and later open a file with the user's
       choice when there is one. */
    if (FindChosenCommand(FILE_CHOICES, extension, '\0', command, capacity))
        return 1;
    return ReadClassCommand(HKEY_CLASSES_ROOT, extension, NULL, command, capacity);
}

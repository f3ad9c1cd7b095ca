#include "shell/opencmd.h"

#define CLASS_KEY_CAPACITY 128
#define OPEN_COMMAND_SUFFIX "\\shell\\open\\command"

/* Windows 11 since 24H2 keeps the pick under the newer key and may leave the older one on a program the
   user abandoned (25H2 may write the newer one alone); earlier versions know only the older one. */
static const LPCSTR CHOICE_KEYS[] = {"\\UserChoiceLatest\\ProgId", "\\UserChoice"};
#define LONGEST_CHOICE_KEY sizeof "\\UserChoiceLatest\\ProgId"

/* Callers read the buffer as a C string: accept only string types, and terminate one stored without its NUL. */
static int EndAsString(LPSTR buffer, DWORD capacity, DWORD size, DWORD type)
{
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return 0;
    if (size > 0 && buffer[size - 1] == '\0')
        return 1;
    if (size >= capacity)
        return 0;
    buffer[size] = '\0';
    return 1;
}

int ReadRegistryString(HKEY root, LPCSTR subkey, LPCSTR valueName, LPSTR buffer, DWORD capacity, LPDWORD type)
{
    HKEY key;
    if (RegOpenKeyExA(root, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    DWORD size = capacity;
    LONG status = RegQueryValueExA(key, valueName, NULL, type, (LPBYTE)buffer, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return 0;
    return EndAsString(buffer, capacity, size, *type);
}

/* An unexpanded %SystemRoot% would lose its "%" signs in the template expansion and name no program. */
static int ExpandStoredCommand(LPSTR command, DWORD capacity)
{
    /* One byte more than a path: the ANSI expansion may store a byte beyond the size it reports. */
    char expanded[MAX_PATH + 1];
    DWORD needed = ExpandEnvironmentStringsA(command, expanded, MAX_PATH + 1);
    if (needed == 0 || needed > capacity || needed > MAX_PATH)
        return 0;
    expanded[needed - 1] = '\0';
    lstrcpyA(command, expanded);
    return 1;
}

/* The class that the value names (an association's default value, a choice's "ProgId"), and the open
   command that class has under HKEY_CLASSES_ROOT. Without one, the command is left empty. */
static int ReadClassCommand(HKEY root, LPCSTR key, LPCSTR valueName, LPSTR command, DWORD capacity)
{
    char keyPath[CLASS_KEY_CAPACITY];
    DWORD type;
    /* Read with room left for the suffix: a class name of more than 108 characters does not fit. */
    int found = ReadRegistryString(root, key, valueName, keyPath, CLASS_KEY_CAPACITY + 1 - sizeof OPEN_COMMAND_SUFFIX, &type);
    if (found) {
        lstrcatA(keyPath, OPEN_COMMAND_SUFFIX);
        found = ReadRegistryString(HKEY_CLASSES_ROOT, keyPath, NULL, command, capacity, &type) &&
                (type != REG_EXPAND_SZ || ExpandStoredCommand(command, capacity));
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
        if (ReadClassCommand(HKEY_CURRENT_USER, key, "ProgId", command, capacity) && command[0] != '\0')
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

#include "shell/opencmd.h"

#define CLASS_KEY_CAPACITY 128
#define OPEN_COMMAND_SUFFIX "\\shell\\open\\command"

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

static int ReadOpenCommand(LPCSTR extension, LPSTR command, DWORD capacity)
{
    char keyPath[CLASS_KEY_CAPACITY];
    DWORD type;
    if (!ReadRegistryString(HKEY_CLASSES_ROOT, extension, NULL, keyPath, CLASS_KEY_CAPACITY, &type))
        return 0;
    if (lstrlenA(keyPath) + lstrlenA(OPEN_COMMAND_SUFFIX) >= CLASS_KEY_CAPACITY)
        return 0;
    lstrcatA(keyPath, OPEN_COMMAND_SUFFIX);
    if (!ReadRegistryString(HKEY_CLASSES_ROOT, keyPath, NULL, command, capacity, &type))
        return 0;
    return type == REG_EXPAND_SZ ? ExpandStoredCommand(command, capacity) : 1;
}

int FindOpenCommand(LPCSTR extension, LPSTR command, DWORD capacity)
{
    if (capacity == 0)
        return 0;
    command[0] = '\0';
    if (ReadOpenCommand(extension, command, capacity))
        return 1;
    command[0] = '\0';
    return 0;
}

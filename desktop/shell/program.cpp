#include "shell/program.h"
#include "common/delivered.h"
#include "shell/opencmd.h"

static int EndsName(char c, int quoted)
{
    return c == '\0' || (quoted ? c == '"' : c == ' ' || c == '\t');
}

/* Where a program's name ends, as CreateProcessA reads a command line: a quoted one at its quote, an
   unquoted one at a blank alone, a quote in it being part of the name. (The code page's scan in opencmd.cpp
   also parts at a quote, since it cuts a command into the pieces it converts, not into a program and its
   parameters.) */
static LPSTR NameEnd(LPSTR name, int quoted)
{
    while (!EndsName(*name, quoted))
        name++;
    return name;
}

/* The ";" after the first folder of a list that has one. */
static LPSTR FolderEnd(LPSTR folders)
{
    while (*folders != ';')
        folders++;
    return folders;
}

/* Whether path begins with folder, up to folder's ";", and a backslash after it; letters in either case. */
static int InFolder(LPCSTR path, LPCSTR folder)
{
    for (; *folder != ';'; path++, folder++) {
        if (*path == '\0' || (*path | 0x20) != (*folder | 0x20))
            return 0;
    }
    return *path == '\\';
}

/* Where App Paths registrations are read: the current user's before the machine's, as HKEY_CLASSES_ROOT
   merges them. On 64-bit Windows HKLM\Software is two keys, and a 32-bit program opens the 32-bit one:
   the 64-bit shell's own comes first, then the one that 32-bit set-ups wrote. On 32-bit Windows the view
   is ignored, and the machine's key is read twice when the name is not there. */
static const struct {
    HKEY root;
    REGSAM view;
} APP_PATHS[] = {{HKEY_CURRENT_USER, 0}, {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY}, {HKEY_LOCAL_MACHINE, 0}};

/* Returns 1 when program holds the file that name stands for: the one its App Paths registration names,
   else name in the folders. native: they begin with the 64-bit system folder (Sysnative) and the 32-bit
   one after it. */
static int SearchProgram(LPCSTR name, LPSTR folders, int native, LPSTR program)
{
    char key[WINDOWS_KEY_CAPACITY];
    char registered[MAX_PATH];
    DWORD type;
    MakeWindowsKey(key, "CurrentVersion\\App Paths\\", name);
    for (const auto &place : APP_PATHS) {
        if (ReadRegistryString(place.root, key, NULL, registered, MAX_PATH, &type, place.view) == COMMAND_FOUND) {
            /* A registration may quote its path. */
            LPSTR path = registered + (registered[0] == '"');
            *NameEnd(path, 1) = '\0';
            name = path;
            break;
        }
    }
    /* A program in the system folder, as the 64-bit shell starts it: the 64-bit folder's file when there is
       one, else the 32-bit folder's, and no other folder's: its name is searched in the first two alone. */
    LPSTR systemEnd = NULL;
    if (native) {
        LPSTR system = FolderEnd(folders) + 1;
        if (InFolder(name, system)) {
            systemEnd = FolderEnd(system);
            name += systemEnd - system + 1;
            *systemEnd = '\0';
        }
    }
    DWORD length = SearchPathA(folders, name, ".exe", MAX_PATH, program, NULL);
    if (systemEnd != NULL)
        *systemEnd = ';';
    return PathDelivered(length);
}

LPSTR FindProgram(LPSTR commandLine, LPSTR program)
{
    /* Where the shell looks, but the working folder. Static, where it costs the exe no byte, so that any
       PATH fits; the byte kept back is the one that the ANSI expansion may store beyond the size it
       reports. */
    static char folders[PROGRAM_FOLDERS_CAPACITY];
    int native = IsWow64();
    LPCSTR list = &PROGRAM_FOLDERS[native ? 0 : sizeof NATIVE_SYSTEM_FOLDER - 1];
    if (!Delivered(ExpandEnvironmentStringsA(list, folders, sizeof folders - 1), sizeof folders - 1))
        return NULL;
    int quoted = *commandLine == '"';
    LPSTR end = commandLine + quoted;
    for (;;) {
        end = NameEnd(end, quoted);
        /* Each name tried is cut off in place for the search, and the command line made whole again. */
        char kept = *end;
        *end = '\0';
        int found = SearchProgram(commandLine + quoted, folders, native, program);
        *end = kept;
        if (found) {
            end += kept == '"';
            while (*end == ' ' || *end == '\t')
                end++;
            return end;
        }
        if (quoted || kept == '\0')
            return NULL;
        end++;
    }
}

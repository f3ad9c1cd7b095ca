#include "shell/launch.h"
#include "shell/opencmd.h"
#include "shell/template.h"

static int HasBlank(LPCSTR text)
{
    for (; *text != '\0'; text++) {
        if (*text == ' ' || *text == '\t')
            return 1;
    }
    return 0;
}

int BuildCommandLine(LPSTR commandLine, int capacity, LPCSTR openCommand, LPCSTR argument)
{
    int fitted;
    /* A path with a blank (a volume without short names) would reach the program split in pieces: quote it. */
    ExpandAppending(commandLine, capacity, openCommand, HasBlank(argument) ? " \"%1\"" : " %1", &argument, 1, &fitted);
    return fitted;
}

int StartProcess(LPSTR commandLine, PROCESS_INFORMATION *child, LPCSTR program, LPCSTR folder)
{
    /* Never written by the call: all zero but its size, like a fresh one, and cheaper in the exe. */
    static STARTUPINFOA startup;
    startup.cb = sizeof startup;
    return CreateProcessA(program, commandLine, NULL, NULL, FALSE, 0, NULL, folder, &startup, child);
}

static int EndsName(char c, int quoted)
{
    return c == '\0' || (quoted ? c == '"' : c == ' ' || c == '\t');
}

static LPSTR NameEnd(LPSTR name, int quoted)
{
    while (!EndsName(*name, quoted))
        name++;
    return name;
}

typedef BOOL(WINAPI *IsWow64ProcessFunction)(HANDLE, PBOOL);

int IsWow64()
{
    /* KERNEL32 of XP before its second service pack lacks the call, and runs only 32-bit programs. */
    FARPROC found = GetProcAddress(GetModuleHandleA("KERNEL32"), "IsWow64Process");
    BOOL wow64 = FALSE;
    if (found != NULL)
        ((IsWow64ProcessFunction)(void (*)(void))found)(GetCurrentProcess(), &wow64);
    return wow64;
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

/* The file that name stands for: the one its App Paths registration names, else name in the folders. native: they begin with the
   64-bit system folder (Sysnative) and the 32-bit one after it. 0 when there is none. */
static DWORD SearchProgram(LPCSTR name, LPSTR folders, int native, LPSTR program)
{
    /* wsprintfA writes at most 1,024 bytes: a name cut there is no key name and opens nothing. The format
       is the user's choices' own, one text in the exe. */
    char key[1024];
    char registered[MAX_PATH];
    DWORD type;
    wsprintfA(key, "Software\\Microsoft\\Windows\\%s%s", "CurrentVersion\\App Paths\\", name);
    for (const auto &place : APP_PATHS) {
        if (ReadRegistryString(place.root, key, NULL, registered, MAX_PATH, &type, place.view) == 1) {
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
    return length < MAX_PATH ? length : 0;
}

LPSTR FindProgram(LPSTR commandLine, LPSTR program)
{
    /* Where the shell looks, but the working folder. Static, where it costs the exe no byte, so that any
       PATH fits; the byte kept back is the one that the ANSI expansion may store beyond the size it
       reports. */
    static char folders[PROGRAM_FOLDERS_CAPACITY];
    int native = IsWow64();
    DWORD needed = ExpandEnvironmentStringsA(&PROGRAM_FOLDERS[native ? 0 : sizeof NATIVE_SYSTEM_FOLDER - 1], folders,
                                             sizeof folders - 1);
    if (needed - 1 >= sizeof folders - 1) /* failed (0), or did not fit */
        return NULL;
    int quoted = *commandLine == '"';
    LPSTR end = commandLine + quoted;
    for (;;) {
        end = NameEnd(end, quoted);
        /* Each name tried is cut off in place for the search, and the command line made whole again. */
        char kept = *end;
        *end = '\0';
        DWORD found = SearchProgram(commandLine + quoted, folders, native, program);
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

typedef BOOL(WINAPI *ShellExecuteExFunction)(LPSHELLEXECUTEINFOA);

/* SHELL32 is loaded by name only here, after the start-up has kept the search to the system folder; most
   runs never need it. Gives 0 or the reason, read before the free can change it. Not inlined: its two
   ways out, copied into the caller, cost the exe's code block more than a call. */
__attribute__((noinline)) static DWORD ShellExecuteThroughShell32(LPSHELLEXECUTEINFOA shell)
{
    HMODULE library = LoadLibraryA("SHELL32");
    if (library == NULL)
        return GetLastError();
    FARPROC found = GetProcAddress(library, "ShellExecuteExA");
    DWORD error = found != NULL && ((ShellExecuteExFunction)(void (*)(void))found)(shell) ? 0 : GetLastError();
    FreeLibrary(library);
    return error;
}

DWORD StartThroughShell(LPCSTR program, LPCSTR parameters, LPCSTR folder, HWND owner, PROCESS_INFORMATION *child)
{
    SHELLEXECUTEINFOA shell = {};
    shell.cbSize = sizeof shell;
    shell.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    /* The window the user works in: without an owner the elevation prompt may stay behind it. */
    shell.hwnd = owner;
    shell.lpFile = program;
    shell.lpParameters = parameters;
    shell.lpDirectory = folder;
    shell.nShow = SW_SHOWNORMAL;
    DWORD error = ShellExecuteThroughShell32(&shell);
    child->hProcess = shell.hProcess;
    child->hThread = NULL;
    /* Started, but nothing to wait for (handed to a running instance, say): as good as not started. */
    if (error == 0 && shell.hProcess == NULL)
        error = ERROR_INVALID_HANDLE;
    return error;
}

#include "shell/launch.h"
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

int StartProcess(LPSTR commandLine, PROCESS_INFORMATION *child, LPCSTR folder)
{
    /* Never written by the call: all zero but its size, like a fresh one, and cheaper in the exe. */
    static STARTUPINFOA startup;
    startup.cb = sizeof startup;
    return CreateProcessA(NULL, commandLine, NULL, NULL, FALSE, 0, NULL, folder, &startup, child);
}

LPSTR SkipProgramName(LPSTR commandLine, LPSTR *nameEnd)
{
    if (*commandLine == '"') {
        commandLine++;
        while (*commandLine != '\0' && *commandLine != '"')
            commandLine++;
        *nameEnd = commandLine;
        if (*commandLine == '"')
            commandLine++;
    } else {
        while (*commandLine != '\0' && *commandLine != ' ' && *commandLine != '\t')
            commandLine++;
        *nameEnd = commandLine;
    }
    while (*commandLine == ' ' || *commandLine == '\t')
        commandLine++;
    return commandLine;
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

DWORD StartThroughShell(LPSTR commandLine, LPCSTR folder, PROCESS_INFORMATION *child)
{
    SHELLEXECUTEINFOA shell = {};
    LPSTR nameEnd;
    shell.cbSize = sizeof shell;
    shell.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    shell.lpFile = commandLine + (*commandLine == '"');
    shell.lpParameters = SkipProgramName(commandLine, &nameEnd);
    shell.lpDirectory = folder;
    shell.nShow = SW_SHOWNORMAL;
    /* The program's name is cut off in place for the call, and the command line made whole again. */
    char kept = *nameEnd;
    *nameEnd = '\0';
    DWORD error = ShellExecuteThroughShell32(&shell);
    *nameEnd = kept;
    child->hProcess = shell.hProcess;
    child->hThread = NULL;
    /* Started, but nothing to wait for (handed to a running instance, say): as good as not started. */
    if (error == 0 && shell.hProcess == NULL)
        error = ERROR_INVALID_HANDLE;
    return error;
}

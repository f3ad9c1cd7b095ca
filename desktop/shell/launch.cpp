#include "shell/launch.h"
#include "common/exports.h"

int StartProcess(LPSTR commandLine, PROCESS_INFORMATION *child, LPCSTR program, LPCSTR folder)
{
    /* Never written by the call: all zero but its size, like a fresh one, and cheaper in the exe. */
    static STARTUPINFOA startup;
    startup.cb = sizeof startup;
    return CreateProcessA(program, commandLine, NULL, NULL, FALSE, 0, NULL, folder, &startup, child);
}

typedef BOOL(WINAPI *ShellExecuteExFunction)(LPSHELLEXECUTEINFOA);

/* SHELL32 is loaded by name only here, after the start-up has kept the search to the system folder; most
   runs never need it. Returns 0 or the reason, read before the free can change it. Not inlined: its two
   ways out, copied into the caller, cost the exe's code block more than a call. */
__attribute__((noinline)) static DWORD ShellExecuteThroughShell32(LPSHELLEXECUTEINFOA shell)
{
    HMODULE library = LoadLibraryA("SHELL32");
    if (library == NULL)
        return GetLastError();
    auto shellExecuteEx = ExportOf<ShellExecuteExFunction>(library, "ShellExecuteExA");
    DWORD error = shellExecuteEx != NULL && shellExecuteEx(shell) ? 0 : GetLastError();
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

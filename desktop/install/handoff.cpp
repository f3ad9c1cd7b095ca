#include "install/handoff.h"
#include "install/pause.h"
#include "install/extract.h"
#include "setup/setup.h"
#include "shell/launch.h"
#include "shell/opencmd.h"

int BuildInstallerCommand(LPSTR commandLine, LPCSTR shortPath)
{
    char openCommand[MAX_PATH];
    if (!FindOpenCommand(".sis", openCommand, MAX_PATH))
        return 0;
    return BuildCommandLine(commandLine, INSTALLER_COMMAND_CAPACITY, openCommand, shortPath);
}

static void ShowFailure(LPCSTR verb, LPCSTR subject)
{
    char message[sizeof FAILURE_FORMAT + INSTALLER_COMMAND_CAPACITY]; /* room for the whole command line */
    /* No working-folder path (a folder named outside the code page, without a short name): name the file. */
    wsprintfA(message, FAILURE_FORMAT, verb, subject[0] != '\0' ? subject : PACKAGE_FILE_NAME);
    MessageBoxA(NULL, message, CARDWICK_BOX_CAPTION, MB_OK);
}

static int IsStillRunning(HANDLE process, DWORD exitCode)
{
    /* A child may end with 259 itself; only the process handle tells that apart. */
    return exitCode == STILL_ACTIVE && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

/* Returns 0 when not even the first exit-code query answered. */
static int WaitForInstaller(HANDLE process)
{
    DWORD exitCode;
    if (!GetExitCodeProcess(process, &exitCode))
        return 0;
    int ended = 0;
    for (;;) {
        if (IsStillRunning(process, exitCode)) {
            OutputDebugStringA(POLL_DEBUG_LINE);
            PauseBetweenPolls(1000);
        } else {
            ended = 1;
        }
        /* Also after the end was seen, on purpose: the poll has always made k + 2 queries for k pauses. */
        if (!GetExitCodeProcess(process, &exitCode) || ended)
            return 1;
    }
}

/* A program whose manifest wants an administrator goes to the shell, in the folder that the archive's path
   names. folder: MAX_PATH bytes, free for it now that the short path is on the command line. */
static DWORD StartElevated(LPCSTR program, LPCSTR parameters, LPSTR folder, HWND owner, PROCESS_INFORMATION *child)
{
    MakeWorkingFolderPath("", folder);
    return StartThroughShell(program, parameters, folder, owner, child);
}

void InstallPackage(HWND mainMenu)
{
    char archivePath[MAX_PATH];
    char shortPath[MAX_PATH];
    char commandLine[INSTALLER_COMMAND_CAPACITY];

    MakeWorkingFolderPath(PACKAGE_FILE_NAME, archivePath);
    /* The licence dialog has just gone: draw what it covered before the write, however long that takes. */
    PauseBetweenPolls(0);
    /* An older or cut file in the folder would be installed as this edition: hand over only our own,
       and say so, since a read-only medium or a full disk would otherwise look like success. */
    if (!ExtractResourceToFile(g_hInstance, "SIS", IDR_PACKAGE, archivePath)) {
        ShowFailure(FAILURE_WRITE, archivePath);
        return;
    }
    if (!PathDelivered(GetShortPathNameA(archivePath, shortPath, MAX_PATH)))
        return; /* no short path to hand over */
    if (!BuildInstallerCommand(commandLine, shortPath))
        return;

    PROCESS_INFORMATION child;
    char program[MAX_PATH];
    /* Named to CreateProcessA, which would otherwise look beside the launcher and in the working folder. */
    LPSTR parameters = FindProgram(commandLine, program);
    if (parameters == NULL || !StartProcess(commandLine, &child, program)) {
        DWORD error = parameters == NULL ? 0 : GetLastError();
        if (error != ERROR_ELEVATION_REQUIRED ||
            (error = StartElevated(program, parameters, shortPath, mainMenu, &child)) != 0) {
            if (error != ERROR_CANCELLED) /* a declined elevation prompt needs no second word */
                ShowFailure(FAILURE_START, commandLine);
            return;
        }
    }
    if (WaitForInstaller(child.hProcess))
        DeleteFileA(archivePath);
    CloseHandle(child.hProcess);
    if (child.hThread != NULL)
        CloseHandle(child.hThread);
}

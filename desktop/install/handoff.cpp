#include "install/handoff.h"
#include "install/pause.h"
#include "install/extract.h"
#include "install/cleanup.h"
#include "setup/setup.h"
#include "shell/launch.h"
#include "shell/opencmd.h"

int BuildInstallerCommand(LPSTR commandLine, LPCSTR shortPath)
{
    char openCommand[MAX_PATH];
    int found = FindOpenCommand(".sis", openCommand, MAX_PATH);
    return found && BuildCommandLine(commandLine, INSTALLER_COMMAND_CAPACITY, openCommand, shortPath) ? found : 0;
}

static void ShowFailure(HWND mainMenu, LPCSTR verb, LPCSTR subject)
{
    char message[sizeof FAILURE_FORMAT + INSTALLER_COMMAND_CAPACITY]; /* room for the whole command line */
    /* No working-folder path (a folder named outside the code page, without a short name): name the file. */
    wsprintfA(message, FAILURE_FORMAT, verb, subject[0] != '\0' ? subject : PACKAGE_FILE_NAME);
    /* The box leaves the menu usable, as a box without owner does; what was given before it is not taken
       into it, where an Enter would close it unread. */
    ShowMenuBusy(mainMenu, FALSE);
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

/* A program whose manifest wants an administrator goes to the shell, in the folder that holds the archive:
   folder, or else the working folder, made in scratch (MAX_PATH bytes, free now that the short path is on
   the command line). */
static DWORD StartElevated(LPCSTR program, LPCSTR parameters, LPCSTR folder, LPSTR scratch, HWND owner,
                           PROCESS_INFORMATION *child)
{
    if (folder == NULL) {
        MakeWorkingFolderPath("", scratch);
        folder = scratch;
    }
    return StartThroughShell(program, parameters, folder, owner, child);
}

/* What HandOff gives when an installer that needs an administrator could not see the archive in the
   working folder: nothing was started, and the archive there is done with. */
#define ON_NETWORK_DRIVE 2

/* Starts the phone installer on the archive at archivePath, in folder (NULL: the working folder), and
   waits for it. 1 when it was seen to end: the archive is then done with; or ON_NETWORK_DRIVE. */
static int HandOff(HWND mainMenu, LPCSTR archivePath, LPCSTR folder)
{
    char shortPath[MAX_PATH];
    char commandLine[INSTALLER_COMMAND_CAPACITY];

    if (!PathDelivered(GetShortPathNameA(archivePath, shortPath, MAX_PATH)))
        return 0; /* no short path to hand over */
    int built = BuildInstallerCommand(commandLine, shortPath);
    if (!built)
        return 0;

    PROCESS_INFORMATION child;
    char program[MAX_PATH];
    /* Named to CreateProcessA, which would otherwise look beside the launcher and in the working folder. */
    LPSTR parameters = built == COMMAND_NOT_HELD ? NULL : FindProgram(commandLine, program);
    if (parameters == NULL || !StartProcess(commandLine, &child, program, folder)) {
        DWORD error = parameters == NULL ? 0 : GetLastError();
        /* The elevated installer runs in a logon session of its own, which has none of the user's network
           drives (a share's path is one too): it would not see the archive in the working folder. */
        if (error == ERROR_ELEVATION_REQUIRED && folder == NULL && GetDriveTypeA(NULL) == DRIVE_REMOTE)
            return ON_NETWORK_DRIVE;
        if (error != ERROR_ELEVATION_REQUIRED ||
            (error = StartElevated(program, parameters, folder, shortPath, mainMenu, &child)) != 0) {
            if (error != ERROR_CANCELLED) /* a declined elevation prompt needs no second word */
                ShowFailure(mainMenu, FAILURE_START, commandLine);
            return 0;
        }
    }
    int ended = WaitForInstaller(child.hProcess);
    CloseHandle(child.hProcess);
    if (child.hThread != NULL)
        CloseHandle(child.hThread);
    return ended;
}

/* A folder of our own under the user's temp folder, with the archive in it whole and held; on failure
   nothing is left. */
static HANDLE ExtractToOwnFolder(LPSTR folder, LPSTR archivePath)
{
    if (!MakeOwnTempFolder(PACKAGE_FILE_NAME, folder, archivePath))
        return INVALID_HANDLE_VALUE;
    g_ownFolder = folder;
    HANDLE held = ExtractResourceToFile(g_hInstance, "SIS", IDR_PACKAGE, archivePath);
    if (held == INVALID_HANDLE_VALUE) {
        RemoveDirectoryA(folder);
        g_ownFolder = NULL;
    }
    return held;
}

/* The archive is held from its write until it is deleted, or kept (archivePath NULL): nobody changes,
   replaces or removes it under the installer, nor another launcher in the same folder. A program that the
   installer left behind may have it open still: the delete waits for it, a while. 1 when it is gone. */
static int LetGo(HANDLE held, LPCSTR archivePath)
{
    CloseHandle(held);
    g_archiveHandle = NULL;
    g_archivePath = archivePath; /* kept: the session's end leaves it to the user too */
    int gone = archivePath != NULL && DeleteWithRetry(archivePath, FALSE, DELETE_BOUND_MS);
    g_archivePath = NULL;
    return gone;
}

void InstallPackage(HWND mainMenu)
{
    char archivePath[MAX_PATH];
    char ownFolder[MAX_PATH];
    char ownArchive[MAX_PATH];

    MakeWorkingFolderPath(PACKAGE_FILE_NAME, archivePath);
    /* The licence dialog has just gone: draw what it covered before the write, however long that takes. */
    PauseBetweenPolls(0);
    /* An older or cut file in the folder would be installed as this edition: hand over only our own. */
    HANDLE held = ExtractResourceToFile(g_hInstance, "SIS", IDR_PACKAGE, archivePath);
    if (held != INVALID_HANDLE_VALUE) {
        int ended = HandOff(mainMenu, archivePath, NULL);
        LetGo(held, ended ? archivePath : NULL);
        if (ended != ON_NETWORK_DRIVE)
            return;
    }
    /* A CD, a folder too deep or not ours to write, a full disk, an archive that another launcher holds,
       or a network drive that an elevated installer cannot see: the archive goes where the peers put
       theirs. Only when that fails too is the user told, since nothing can be installed. */
    held = ExtractToOwnFolder(ownFolder, ownArchive);
    if (held == INVALID_HANDLE_VALUE) {
        ShowFailure(mainMenu, FAILURE_WRITE, archivePath);
        return;
    }
    HandOff(mainMenu, ownArchive, ownFolder);
    /* Whatever became of the start, a file in a folder of ours is of use to nobody. A folder whose archive
       stays is left at once. */
    if (LetGo(held, ownArchive))
        DeleteWithRetry(ownFolder, TRUE, DELETE_BOUND_MS);
    g_ownFolder = NULL;
}

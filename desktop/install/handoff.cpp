#include "install/handoff.h"
#include "common/delivered.h"
#include "install/extract.h"
#include "install/cleanup.h"
#include "install/pause.h"
#include "setup/setup.h"
#include "shell/launch.h"
#include "shell/program.h"
#include "shell/template.h"

CommandFound BuildInstallerCommand(LPSTR commandLine, LPCSTR shortPath)
{
    char openCommand[MAX_PATH];
    CommandFound found = FindOpenCommand(".sis", openCommand, MAX_PATH);
    return found && BuildCommandLine(commandLine, INSTALLER_COMMAND_CAPACITY, openCommand, shortPath) ? found
                                                                                                      : COMMAND_NONE;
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

/* What HandOff answers. */
enum HandOffResult {
    /* Not started, or not seen to end: the installer may still be reading the archive. */
    INSTALLER_NOT_SEEN_TO_END = 0,
    /* Seen to end: the archive is done with. */
    INSTALLER_ENDED = 1,
    /* An installer that needs an administrator could not see the archive in the working folder: nothing
       was started, and the archive there is done with. */
    ON_NETWORK_DRIVE = 2,
};

/* Returns the command line that opens the archive by its short path, which the installer takes whatever
   its code page; COMMAND_NONE when there is no short path to hand over, or no command that fits. */
static CommandFound BuildArchiveCommand(LPSTR commandLine, LPCSTR archivePath)
{
    char shortPath[MAX_PATH];
    if (!PathDelivered(GetShortPathNameA(archivePath, shortPath, MAX_PATH)))
        return COMMAND_NONE;
    return BuildInstallerCommand(commandLine, shortPath);
}

/* Returns 0 when the program that needs an administrator runs, started through the shell in the folder
   that holds the archive (folder, or else the working folder); else the reason (ERROR_CANCELLED: the user
   declined). */
static DWORD StartElevated(LPCSTR program, LPCSTR parameters, LPCSTR folder, HWND owner, PROCESS_INFORMATION *child)
{
    char workingFolder[MAX_PATH];
    if (folder == NULL) {
        MakeWorkingFolderPath("", workingFolder);
        folder = workingFolder;
    }
    return StartThroughShell(program, parameters, folder, owner, child);
}

static int IsStillRunning(HANDLE process, DWORD exitCode)
{
    /* A child may end with 259 itself; only the process handle tells that apart. */
    return exitCode == STILL_ACTIVE && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

/* Returns INSTALLER_ENDED once the installer was seen to end, or its exit code could no longer be asked;
   INSTALLER_NOT_SEEN_TO_END when not even the first query answered. */
static HandOffResult WaitForInstaller(HANDLE process)
{
    DWORD exitCode;
    if (!GetExitCodeProcess(process, &exitCode))
        return INSTALLER_NOT_SEEN_TO_END;
    while (IsStillRunning(process, exitCode)) {
        OutputDebugStringA(POLL_DEBUG_LINE);
        PauseAnswering(1000);
        if (!GetExitCodeProcess(process, &exitCode))
            return INSTALLER_ENDED;
    }
    /* One query more after the end was seen, on purpose: the poll has always made k + 2 queries for k
       pauses. */
    GetExitCodeProcess(process, &exitCode);
    return INSTALLER_ENDED;
}

/* Shows that the installer could not be started, and answers so. */
static HandOffResult NotStarted(HWND mainMenu, LPCSTR commandLine)
{
    ShowFailure(mainMenu, FAILURE_START, commandLine);
    return INSTALLER_NOT_SEEN_TO_END;
}

/* Returns INSTALLER_ENDED when the phone installer, started on the archive at archivePath in folder (NULL:
   the working folder), was seen to end; ON_NETWORK_DRIVE when it needs an administrator and could not see
   the archive there; else INSTALLER_NOT_SEEN_TO_END, the user told why, unless they declined to elevate it.
   Three steps: build the command line, start it (one return for each cause), wait. */
static HandOffResult HandOff(HWND mainMenu, LPCSTR archivePath, LPCSTR folder)
{
    char commandLine[INSTALLER_COMMAND_CAPACITY];
    char program[MAX_PATH];
    PROCESS_INFORMATION child;

    CommandFound built = BuildArchiveCommand(commandLine, archivePath);
    if (built == COMMAND_NONE)
        return INSTALLER_NOT_SEEN_TO_END;
    /* Its best form is shown, never started. */
    if (built == COMMAND_NOT_HELD)
        return NotStarted(mainMenu, commandLine);
    /* Named to CreateProcessA, which would otherwise look beside the launcher and in the working folder. */
    LPSTR parameters = FindProgram(commandLine, program);
    if (parameters == NULL)
        return NotStarted(mainMenu, commandLine);
    if (!StartProcess(commandLine, &child, program, folder)) {
        if (GetLastError() != ERROR_ELEVATION_REQUIRED)
            return NotStarted(mainMenu, commandLine);
        /* The elevated installer runs in a logon session of its own, which has none of the user's network
           drives (a share's path is one too): it would not see the archive in the working folder. */
        if (folder == NULL && GetDriveTypeA(NULL) == DRIVE_REMOTE)
            return ON_NETWORK_DRIVE;
        DWORD error = StartElevated(program, parameters, folder, mainMenu, &child);
        /* A declined elevation prompt needs no second word. */
        if (error == ERROR_CANCELLED)
            return INSTALLER_NOT_SEEN_TO_END;
        if (error != 0)
            return NotStarted(mainMenu, commandLine);
    }

    HandOffResult ended = WaitForInstaller(child.hProcess);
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

/* Returns 1 when the archive is gone. It is held from its write until it is deleted, or kept (archivePath
   NULL): nobody changes, replaces or removes it under the installer, nor another launcher in the same
   folder. A program that the installer left behind may have it open still: the delete waits for it, a
   while. */
static int LetGo(HANDLE held, LPCSTR archivePath)
{
    CloseHandle(held);
    g_archiveHandle = NULL;
    g_archivePath = archivePath; /* NULL when kept: then the session's end leaves it to the user too */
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
    PauseAnswering(0);
    /* An older or cut file in the folder would be installed as this edition: hand over only our own. */
    HANDLE held = ExtractResourceToFile(g_hInstance, "SIS", IDR_PACKAGE, archivePath);
    if (held != INVALID_HANDLE_VALUE) {
        HandOffResult ended = HandOff(mainMenu, archivePath, NULL);
        LetGo(held, ended != INSTALLER_NOT_SEEN_TO_END ? archivePath : NULL);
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

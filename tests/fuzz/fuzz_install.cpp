/* The Install road, InstallPackage, from any working folder up to 302 characters long (with or without
   blanks, on a volume with or without short names, under code page 932 with names that end in a
   double-byte character whose second byte is a backslash), with a stale archive or none in it, a ".sis"
   association with any command or none, a scripted phone installer, one injected failure and a write
   cut short. Input: folder length (2 bytes), name length (1), flags (1: blanks, 2: no short names, 4 and
   8: the stale archive, 16: no association, 32: the archive's write is cut, 64: and reports success,
   128: code page 932), the bytes stored by the cut write (2, in fours), the failure (3), the child (start
   failure, exit-code count and codes, running queries, failing query), then the open command (to a NUL),
   then the elevation (1): 0 none; else CreateProcessA answers ERROR_ELEVATION_REQUIRED and the shell's
   start takes the child (1), is declined (2) or starts with no process handle (3). An archive that the
   working folder cannot take whole goes into a folder of the run's own under the temp folder, started in
   and left with nothing in it; one that neither can take must be said so in one message, and nothing
   started. The program that the command names is put where the command says (a name without a folder in
   the system folder) when its name is a plain one and no placeholder makes it; it alone may start, and
   the shell gets it as the file. */
#include "fuzz.h"

#include "../unit/associations.h"

#include "install/handoff.h"
#include "setup/setup.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace {

const std::string &Package()
{
    static const std::string bytes = [] {
        std::ifstream in(CARDWICK_ARCHIVE_PATH, std::ios::binary);
        std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fuzz::Require(!read.empty(), "cannot read the archive " CARDWICK_ARCHIVE_PATH);
        return read;
    }();
    return bytes;
}

/* "C:\" and then names of nameLength characters (the last one shorter, or one longer rather than leave a
   trailing backslash), exactly length characters in all; with doubleByte each name of two or more ends
   in the code page 932 character 0x83 0x5C. */
std::string Folder(size_t length, size_t nameLength, bool blanks, bool doubleByte)
{
    std::string folder = "C:\\";
    for (unsigned i = 0; folder.size() < length;) {
        size_t left = length - folder.size();
        if (folder.size() > 3 && left == 1) {
            folder += 'z';
            break;
        }
        if (folder.size() > 3) {
            folder += '\\';
            left--;
        }
        std::string name;
        for (size_t k = 0; k < nameLength && k < left; k++, i++)
            name += blanks && k % 5 == 4 ? ' ' : (char)('a' + i % 26);
        if (doubleByte && name.size() >= 2)
            name.replace(name.size() - 2, 2, "\x83\x5c");
        folder += name;
    }
    return folder;
}

/* The scripts for CreateProcessA and, for a program that needs elevation, the shell's start after it. */
void ScriptStarts(hostwin::ChildScript child, unsigned elevation)
{
    if (elevation != 0) {
        hostwin::ScriptChild({ERROR_ELEVATION_REQUIRED});
        if (elevation == 2)
            child.startError = ERROR_CANCELLED;
        if (elevation == 3) {
            child.startError = 0;
            child.noProcess = true;
        }
    }
    hostwin::ScriptChild(child);
}

hostwin::ChildScript Child(fuzz::Input &in)
{
    const DWORD codes[] = {0, STILL_ACTIVE, 1, 0xc0000005};
    hostwin::ChildScript script;
    script.startError = in.Byte() % 4 == 3 ? ERROR_FILE_NOT_FOUND : 0;
    script.exitCodes.clear();
    for (unsigned n = 1 + in.Byte() % 6; n > 0; n--)
        script.exitCodes.push_back(codes[in.Byte() % 4]);
    script.runningQueries = (int)(in.Byte() % 8) - 1;
    script.failQueryAt = (int)(in.Byte() % 6);
    return script;
}

/* The archive's path as the launcher must make it: on the folder's ANSI form when that fits in a path
   buffer, else on its 8.3 form; "" when neither gives a whole path. Asked before any failure is armed. */
std::string ArchivePath(const std::string &folder, bool doubleByte)
{
    size_t wide = folder.size() - (doubleByte ? std::count(folder.begin(), folder.end(), '\x83') : 0);
    if (wide >= MAX_PATH)
        return "";
    std::string base = folder;
    if (folder.size() >= MAX_PATH) {
        char shortPath[1024];
        DWORD got = GetShortPathNameA(folder.c_str(), shortPath, sizeof shortPath);
        fuzz::Require(got > 0 && got < sizeof shortPath, "no short path for " + fuzz::Shown(folder));
        base = shortPath;
        if (base == folder || base.size() >= MAX_PATH) /* no 8.3 names on the volume */
            return "";
    }
    std::string path = (base == "C:\\" ? "C:" : base) + "\\" PACKAGE_FILE_NAME;
    return path.size() < MAX_PATH ? path : "";
}

/* The folder that the archive was handed over in: the one the start was given, else the working folder
   (""); and the archive's path there. */
std::string HandedFolder()
{
    if (!hostwin::ShellStarts().empty())
        return hostwin::ShellStarts().back().directory;
    return hostwin::Starts().empty() ? "" : hostwin::Starts().back().currentDirectory;
}

/* A folder of the run's own: under the temp folder, "CW", the process id, a try's number. */
bool IsOwnFolder(const std::string &folder)
{
    const std::string own = HOSTWIN_TEMP_FOLDER "\\CW1A2C.";
    return folder.size() == own.size() + 1 && folder.compare(0, own.size(), own) == 0 && isdigit(folder.back());
}

/* The archive's short path in the run's folder of that try. */
std::string OwnShortArchive(int tried, bool noShortNames)
{
    return HOSTWIN_TEMP_FOLDER "\\CW1A2C." + std::to_string(tried) + (noShortNames ? "\\" PACKAGE_FILE_NAME : "\\CARDWI~1.JAR");
}

/* The archive as a run that was cut or failed would leave it; gives its bytes, or "none" for none. */
std::string PutStaleArchive(const std::string &path, unsigned kind)
{
    const std::string stale[] = {"", Package().substr(0, Package().size() / 2), "PK\x03\x04 not this archive"};
    if (kind == 0)
        return "none";
    hostwin::PutFile(path, stale[kind - 1]);
    return stale[kind - 1];
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    size_t length = 3 + in.Below(300);
    size_t nameLength = 1 + in.Byte() % 40;
    unsigned flags = in.Byte();
    DWORD stored = in.Below(65536) * 4;

    fuzz::FreshMachine();
    g_hInstance = hostwin::Module();
    if (flags & 128)
        hostwin::SetAnsiCodePage(932);
    std::string folder = Folder(length, nameLength, flags & 1, flags & 128);
    hostwin::SetCurrentDirectory(folder);
    hostwin::SetShortNames(!(flags & 2));
    std::string archive = ArchivePath(folder, flags & 128);
    bool archiveFits = !archive.empty();
    std::string shortArchive, stale = "none";
    if (archiveFits) {
        /* The archive's short path, taken before any failure is armed. */
        hostwin::PutFile(archive, "");
        char shortPath[1024];
        DWORD got = GetShortPathNameA(archive.c_str(), shortPath, sizeof shortPath);
        fuzz::Require(got > 0 && got < sizeof shortPath, "no short path for " + archive);
        shortArchive = shortPath;
        DeleteFileA(archive.c_str());
        stale = PutStaleArchive(archive, flags >> 2 & 3);
    }
    hostwin::Call injected = hostwin::Call::Count;
    bool failureInjected = fuzz::InjectOneFailure(in, &injected);
    if (flags & 32) {
        hostwin::CutWrite(1, stored, flags & 64);
        failureInjected = true;
    }
    hostwin::ChildScript child = Child(in);
    std::string command = in.Text();
    unsigned elevation = in.Byte() % 4;
    ScriptStarts(child, elevation);
    bool associated = !(flags & 16);
    std::string expected = fuzz::CommandLine(command, shortArchive);
    std::string named, rest, planted; /* planted: the file put there, "" for none */
    fuzz::SplitProgram(expected, &named, &rest);
    if (associated) {
        Associate(".sis", "PhoneSuite.sis", command);
        std::string registered, registeredRest;
        fuzz::SplitProgram(command, &registered, &registeredRest);
        if (fuzz::Plantable(named) && registered == named) { /* no placeholder makes the name */
            planted = ProgramFileOf(expected);
            PutProgram(planted);
        }
    }
    std::string context = " (folder of " + std::to_string(folder.size()) + " characters, flags " +
                          std::to_string(flags) + ", elevation " + std::to_string(elevation) + ", command " +
                          fuzz::Shown(command) + ")";

    hostwin::SetStartHook([&] {
        std::string folder = HandedFolder();
        std::string handed = hostwin::FileBytes(IsOwnFolder(folder) ? folder + "\\" PACKAGE_FILE_NAME : archive);
        fuzz::Require(handed == Package(), "the phone installer got an archive of " + std::to_string(handed.size()) +
                                               " bytes that is not the SIS resource" + context);
        /* Held for reading and sharing reading only: the one handle open, which nobody else can write past. */
        fuzz::Require(hostwin::OpenFileHandles() == 1, "the archive is not held alone when the installer starts" + context);
        std::string path = IsOwnFolder(folder) ? folder + "\\" PACKAGE_FILE_NAME : archive;
        HANDLE other = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   NULL, OPEN_EXISTING, 0, NULL);
        /* The failure armed for CreateFileA may be this open's. */
        fuzz::Require(other == INVALID_HANDLE_VALUE &&
                          (GetLastError() == ERROR_SHARING_VIOLATION || injected == hostwin::Call::CreateFile),
                      "another program could open the archive for writing while the installer runs" + context);
        fuzz::Require(!DeleteFileA(path.c_str()), "another program could delete the archive" + context);
    });
    InstallPackage();

    const std::vector<hostwin::StartRecord> &starts = hostwin::Starts();
    const std::vector<hostwin::ShellStartRecord> &shellStarts = hostwin::ShellStarts();
    fuzz::Require(hostwin::OpenFileHandles() == 0, "a file was left open" + context);
    fuzz::Require(hostwin::OpenKeys() == 0, "a key was left open" + context);
    fuzz::Require(hostwin::LoadedLibraries() == 0, "SHELL32 was left loaded" + context);
    /* The temp folder's archive and folder go on every road, unless their removal is what was made to fail. */
    fuzz::Require(hostwin::FolderEntries(u"" HOSTWIN_TEMP_FOLDER).empty() || injected == hostwin::Call::DeleteFile ||
                      injected == hostwin::Call::RemoveDirectory,
                  "something was left in the temp folder" + context);
    fuzz::Require(starts.size() <= 1, std::to_string(starts.size()) + " starts" + context);
    bool refused = !starts.empty() && starts[0].process == nullptr;
    fuzz::Require(hostwin::LibraryCalls().empty() || (refused && elevation != 0),
                  "SHELL32 was loaded for a program that needs no elevation" + context);
    fuzz::Require(shellStarts.size() <= (refused && elevation != 0 ? 1u : 0u),
                  std::to_string(shellStarts.size()) + " starts through the shell" + context);
    /* The registered command is read into a buffer of MAX_PATH bytes, its NUL included. */
    bool fits = archiveFits && shortArchive.size() < MAX_PATH && command.size() < MAX_PATH &&
                expected.size() < INSTALLER_COMMAND_CAPACITY;
    const std::vector<hostwin::MessageBoxCall> &boxes = hostwin::MessageBoxes();
    std::string left = archiveFits && hostwin::FileExists(archive) ? hostwin::FileBytes(archive) : "none";
    if (starts.empty()) {
        /* With nothing in its way, the archive goes into the working folder when it fits there, else into
           the first folder of the run's own under the temp folder. */
        std::string fromTemp = fuzz::CommandLine(command, OwnShortArchive(0, flags & 2));
        bool tempFits = command.size() < MAX_PATH && fromTemp.size() < INSTALLER_COMMAND_CAPACITY;
        fuzz::Require(failureInjected || !associated || planted.empty() || !(archiveFits ? fits : tempFits),
                      "nothing was started, expected " + fuzz::Shown(archiveFits ? expected : fromTemp) + context);
        fuzz::Require(boxes.size() <= 1, std::to_string(boxes.size()) + " messages" + context);
        if (boxes.empty()) {
            /* Written whole, then nothing to start it with: in the working folder, where it stays, or under
               the temp folder, where it went, and then the working folder holds what it held. */
            fuzz::Require(left == Package() || left == stale || left == "none" || injected == hostwin::Call::DeleteFile,
                          "no message, and the archive left is not the SIS resource" + context);
            return 0;
        }
        /* No program there to start: the box as for any start that fails. */
        bool startFailed = boxes[0].text == FAILURE_TEXT(FAILURE_START) + expected;
        for (int tried = 0; tried < 10 && !startFailed; tried++) /* from any of the folders a run may make */
            startFailed = boxes[0].text == FAILURE_TEXT(FAILURE_START) + fuzz::CommandLine(command, OwnShortArchive(tried, flags & 2));
        if (startFailed) {
            fuzz::Require(planted.empty() || failureInjected, "the program put there was not started" + context);
            return 0;
        }
        /* Not written whole, nor under the temp folder: said so, naming the archive's path, or its name when
           there is no path. */
        fuzz::Require(failureInjected, "the archive was not written with nothing in its way" + context);
        bool named = (archiveFits && boxes[0].text == FAILURE_TEXT(FAILURE_WRITE) + archive) ||
                     boxes[0].text == FAILURE_TEXT(FAILURE_WRITE) PACKAGE_FILE_NAME; /* no path, or none read */
        fuzz::Require(named, "the message " + fuzz::Shown(boxes[0].text) + " does not name the archive" + context);
        /* A cut archive goes, unless its delete is the call that was made to fail. */
        fuzz::Require(left == stale || left == "none" || injected == hostwin::Call::DeleteFile,
                      "a message, and the archive left is " + std::to_string(left.size()) + " bytes of this run" + context);
        return 0;
    }
    const hostwin::StartRecord &start = starts[0];
    std::string own = start.currentDirectory;
    if (!own.empty()) {
        /* From the temp folder: only when the working folder could not take the archive, which then holds
           what it held before, or nothing. */
        fuzz::Require(IsOwnFolder(own), "started in " + fuzz::Shown(own) + context);
        fuzz::Require(failureInjected || !archiveFits, "the working folder was passed by with nothing in its way" + context);
        fuzz::Require(left == stale || left == "none" || injected == hostwin::Call::DeleteFile,
                      "the working folder holds " + std::to_string(left.size()) + " bytes of this run" + context);
        archive = own + "\\" PACKAGE_FILE_NAME;
        shortArchive = OwnShortArchive(own.back() - '0', flags & 2);
        expected = fuzz::CommandLine(command, shortArchive);
        fits = command.size() < MAX_PATH && expected.size() < INSTALLER_COMMAND_CAPACITY;
        fuzz::SplitProgram(expected, &named, &rest); /* the same program, given the temp folder's archive */
    }
    fuzz::Require(associated && fits, "started " + fuzz::Shown(start.commandLine) + " with no command line that fits" + context);
    fuzz::Require(start.commandLine == expected,
                  "started " + fuzz::Shown(start.commandLine) + ", expected " + fuzz::Shown(expected) + context);
    /* A file named to CreateProcessA (hostwin's starts only one that is there): the one put there, when one
       was. */
    fuzz::Require(start.hasApplication && (planted.empty() || fuzz::Lower(start.application) == fuzz::Lower(planted)),
                  "CreateProcessA was named " + fuzz::Shown(start.application) + ", expected " +
                      fuzz::Shown(planted) + context);
    HANDLE process = start.process;
    if (!shellStarts.empty()) {
        const hostwin::ShellStartRecord &shell = shellStarts[0];
        fuzz::Require(shell.file == start.application && (planted.empty() || shell.parameters == rest),
                      "the shell got " + fuzz::Shown(shell.file) + " and " + fuzz::Shown(shell.parameters) +
                          ", expected " + fuzz::Shown(start.application) + " and " + fuzz::Shown(rest) + context);
        /* The folder as the archive's path has it, with its backslash: "C:\Setup\", "C:\". */
        std::string directory = !own.empty() ? own : archive.substr(0, archive.size() - (sizeof PACKAGE_FILE_NAME - 1));
        fuzz::Require(shell.directory == directory || (failureInjected && shell.directory.empty()),
                      "the shell started in " + fuzz::Shown(shell.directory) + context);
        process = shell.process;
    }
    if (process == nullptr) {
        /* A declined elevation prompt needs no message; any other failure names the command line. */
        bool declined = !shellStarts.empty() && elevation == 2;
        fuzz::Require(declined ? boxes.empty() : boxes.size() == 1 && boxes[0].text == FAILURE_TEXT(FAILURE_START) + expected,
                      "a failed start did not show the one message naming its command line, or a declined one did" +
                          context);
        return 0;
    }
    fuzz::Require(hostwin::MessageBoxes().empty(), "a message after a good start" + context);
    fuzz::Require(!hostwin::IsHandleOpen(process) && (start.thread == nullptr || !hostwin::IsHandleOpen(start.thread)),
                  "the installer's handles were left open" + context);
    /* A first exit-code query that answered means the end was waited for: the archive goes. */
    bool endSeen = !failureInjected && hostwin::ExitCodeQueries(process) > 1;
    fuzz::Require(!endSeen || !hostwin::FileExists(archive), "the archive stays after the installer ended" + context);
    return 0;
}

#include "fixture.h"

#include "install/handoff.h"

namespace {

using hostwin::Call;
using hostwin::ChildScript;

const char *kArchive = "C:\\Setup\\" PACKAGE_FILE_NAME;
const char *kShortArchive = "C:\\Setup\\CARDWI~1.JAR";

class HandOffTest : public InstallerTest {
protected:
    /* Query n of a poll that pauses `pauses` times comes after min(n - 1, pauses) seconds. */
    static std::vector<uint64_t> PollTimes(int count, size_t pauses)
    {
        std::vector<uint64_t> times;
        for (int n = 1; n <= count; n++)
            times.push_back(1000 * std::min<uint64_t>((uint64_t)n - 1, pauses));
        return times;
    }
    static size_t Count(const std::vector<std::string> &lines, const std::string &line)
    {
        return (size_t)std::count(lines.begin(), lines.end(), line);
    }
};

TEST_F(HandOffTest, StartsTheInstallerAsDocumented)
{
    InstallPackage();
    ASSERT_EQ(1u, hostwin::Starts().size());
    const hostwin::StartRecord &start = hostwin::Starts()[0];
    EXPECT_TRUE(start.hasApplication) << "the program named, as found: CreateProcessA searches no further";
    EXPECT_EQ("C:\\Phone Suite\\install.exe", start.application);
    EXPECT_EQ(std::string("\"C:\\Phone Suite\\install.exe\" \"") + kShortArchive + "\"", start.commandLine);
    EXPECT_FALSE(start.processAttributes);
    EXPECT_FALSE(start.threadAttributes);
    EXPECT_EQ(FALSE, start.inheritHandles);
    EXPECT_EQ(0u, start.creationFlags);
    EXPECT_FALSE(start.hasEnvironment);
    EXPECT_FALSE(start.hasCurrentDirectory);
    STARTUPINFOA zero = {};
    zero.cb = sizeof zero;
    EXPECT_EQ(0, memcmp(&zero, &start.startup, sizeof zero)) << "all members zero but cb";
    EXPECT_FALSE(hostwin::IsHandleOpen(start.process));
    EXPECT_FALSE(hostwin::IsHandleOpen(start.thread));
    EXPECT_FALSE(hostwin::FileExists(kArchive));
    EXPECT_TRUE(hostwin::MessageBoxes().empty());
}

/* The program the user picked for ".sis" files gets the archive, and the wait and the deletion follow as
   for the registered one; a choice that names no startable command leaves that one. */
TEST_F(HandOffTest, TheUsersChoiceForSisIsStarted)
{
    const std::string registered = std::string("\"C:\\Phone Suite\\install.exe\" \"") + kShortArchive + "\"";
    struct {
        const char *name;
        std::function<void()> choose;
        std::string commandLine;
    } cases[] = {
        {"no choice", [] {}, registered},
        {"a chosen installer",
         [] {
             Choose(".sis", "Other.PhoneSuite.sis", "\"C:\\Other Suite\\setup.exe\" /install \"%1\"");
             PutProgram("C:\\Other Suite\\setup.exe");
         },
         std::string("\"C:\\Other Suite\\setup.exe\" /install \"") + kShortArchive + "\""},
        {"one picked by browsing, with no placeholder",
         [] {
             Choose(".sis", "Applications\\sisinst.exe", "C:\\Tools\\sisinst.exe");
             PutProgram("C:\\Tools\\sisinst.exe");
         },
         std::string("C:\\Tools\\sisinst.exe ") + kShortArchive},
        {"a class that is not there", [] { Choose(".sis", "Gone.sis"); }, registered},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetCurrentDirectory("C:\\Setup");
        RegisterInstaller("\"C:\\Phone Suite\\install.exe\" \"%1\"");
        c.choose();
        hostwin::ScriptChild({0, {STILL_ACTIVE, STILL_ACTIVE, 0}});
        hostwin::SetStartHook([] { EXPECT_TRUE(hostwin::FileExists(kArchive)) << "the archive is there at the start"; });
        InstallPackage();
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
        const hostwin::StartRecord &start = hostwin::Starts()[0];
        EXPECT_EQ(c.commandLine, start.commandLine) << c.name;
        EXPECT_EQ(4, hostwin::ExitCodeQueries(start.process)) << c.name << ": waited for as ever";
        EXPECT_FALSE(hostwin::FileExists(kArchive)) << c.name;
        EXPECT_FALSE(hostwin::IsHandleOpen(start.process) || hostwin::IsHandleOpen(start.thread)) << c.name;
        EXPECT_EQ(0, hostwin::OpenKeys()) << c.name;
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
    }
}

TEST_F(HandOffTest, CommandLines)
{
    struct {
        const char *folder, *command, *expected;
        bool shortNames;
        UINT codePage = 1252;
    } cases[] = {
        {"C:\\Setup", "install.exe \"%1\"", "install.exe \"C:\\Setup\\CARDWI~1.JAR\"", true},
        {"C:\\Setup", "install.exe", "install.exe C:\\Setup\\CARDWI~1.JAR", true},
        {"C:\\Setup", "install.exe %1 %1", "install.exe C:\\Setup\\CARDWI~1.JAR C:\\Setup\\CARDWI~1.JAR", true},
        {"C:\\My Downloads\\Cardwick Setup", "install.exe", "install.exe C:\\MYDOWN~1\\CARDWI~1\\CARDWI~1.JAR", true},
        {"C:\\My Downloads", "install.exe", "install.exe \"C:\\My Downloads\\" PACKAGE_FILE_NAME "\"", false},
        {"D:\\", "install.exe", "install.exe D:\\CARDWI~1.JAR", true},
        /* Code page 932: 0x83 0x5C is U+30BD, a character whose second byte is the backslash's. */
        {"C:\\Setup\\\x83\x5C", "install.exe", "install.exe C:\\Setup\\\x83\x5C\\CARDWI~1.JAR", true, 932},
        {"C:\\\x83\x5C\\", "install.exe", "install.exe C:\\\x83\x5C\\CARDWI~1.JAR", true, 932},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetAnsiCodePage(c.codePage);
        hostwin::SetCurrentDirectory(c.folder);
        hostwin::SetShortNames(c.shortNames);
        RegisterInstaller(c.command);
        InstallPackage();
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.command;
        EXPECT_EQ(c.expected, hostwin::Starts()[0].commandLine) << "folder " << c.folder;
    }
}

TEST_F(HandOffTest, TheWaitPollsOnceASecond)
{
    const DWORD R = STILL_ACTIVE;
    struct {
        const char *name;
        ChildScript script;
        size_t sleeps;
        int queries;
        bool archiveDeleted;
    } cases[] = {
        {"over at the first query", {0, {0}, -1, 0}, 0, 2, true},
        {"running once", {0, {R, 0}, -1, 0}, 1, 3, true},
        {"running three times", {0, {R, R, R, 0}, -1, 0}, 3, 5, true},
        {"nonzero exit code", {0, {R, 2}, -1, 0}, 1, 3, true},
        {"exit code 259 itself", {0, {R}, 2, 0}, 2, 4, true},
        {"exit code 259 at once", {0, {R}, 0, 0}, 0, 2, true},
        {"first query fails", {0, {R, 0}, -1, 1}, 0, 1, false},
        {"a later query fails", {0, {R, R, R, R, 0}, -1, 3}, 2, 3, true},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        RegisterInstaller("install.exe %1");
        hostwin::ScriptChild(c.script);
        InstallPackage();
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
        const hostwin::StartRecord &start = hostwin::Starts()[0];
        EXPECT_EQ(c.queries, hostwin::ExitCodeQueries(start.process)) << c.name;
        EXPECT_EQ(std::vector<std::string>(c.sleeps, POLL_DEBUG_LINE), hostwin::DebugOutput()) << c.name;
        EXPECT_EQ(PollTimes(c.queries, c.sleeps), hostwin::ExitCodeQueryTimes(start.process))
            << c.name << ": one pause of 1,000 ms after each debug line, the last query at once";
        EXPECT_EQ(PollTimes(c.sleeps, c.sleeps), hostwin::DebugTimes()) << c.name << ": a debug line before each pause";
        EXPECT_EQ(!c.archiveDeleted, hostwin::FileExists(kArchive)) << c.name;
        EXPECT_FALSE(hostwin::IsHandleOpen(start.process)) << c.name;
        EXPECT_FALSE(hostwin::IsHandleOpen(start.thread)) << c.name;
    }
}

TEST_F(HandOffTest, WhileTheInstallerRunsTheArchiveIsThereWhole)
{
    std::string seen;
    int openHandles = -1;
    hostwin::SetStartHook([&] {
        seen = hostwin::FileBytes(kArchive);
        openHandles = hostwin::OpenFileHandles();
    });
    hostwin::ScriptChild({0, {STILL_ACTIVE, 0}, -1, 0});
    InstallPackage();
    EXPECT_EQ(CARDWICK_ARCHIVE_SIZE, seen.size());
    EXPECT_TRUE(seen == ReadHostFile(CARDWICK_ARCHIVE_PATH)) << "the archive is the SIS resource byte for byte";
    EXPECT_EQ(1, openHandles) << "the archive alone is open, held for reading";
    EXPECT_FALSE(hostwin::FileExists(kArchive));
}

TEST_F(HandOffTest, AFailedStartShowsOneBoxAndKeepsTheArchive)
{
    hostwin::ScriptChild({ERROR_FILE_NOT_FOUND, {0}, -1, 0});
    InstallPackage();
    ASSERT_EQ(1u, hostwin::MessageBoxes().size());
    const hostwin::MessageBoxCall &box = hostwin::MessageBoxes()[0];
    EXPECT_EQ(std::string(FAILURE_TEXT(FAILURE_START) "\"C:\\Phone Suite\\install.exe\" \"") + kShortArchive + "\"", box.text);
    EXPECT_EQ(CARDWICK_BOX_CAPTION, box.caption);
    EXPECT_EQ((UINT)MB_OK, box.type);
    EXPECT_EQ(nullptr, box.owner);
    EXPECT_TRUE(hostwin::FileExists(kArchive));
    EXPECT_EQ(0u, hostwin::Now()) << "no pause";
}

TEST_F(HandOffTest, TheStartFailureBoxShowsALongCommandWhole)
{
    std::string command = "C:\\" + std::string(240, 'p') + "\\install.exe %1";
    RegisterInstaller(command);
    hostwin::ScriptChild({ERROR_FILE_NOT_FOUND, {0}, -1, 0});
    InstallPackage();
    ASSERT_EQ(1u, hostwin::MessageBoxes().size());
    EXPECT_EQ(FAILURE_TEXT(FAILURE_START) "C:\\" + std::string(240, 'p') + "\\install.exe " + kShortArchive,
              hostwin::MessageBoxes()[0].text);
}

TEST_F(HandOffTest, NothingToStart)
{
    struct {
        const char *name;
        std::function<void()> setUp;
        bool archiveLeft; /* and then the SIS resource whole, as it was written for the installer */
    } cases[] = {
        {"no .sis association", [] { hostwin::Reset(); }, true},
        {"short path fails", [] { hostwin::FailCall(Call::GetShortPathName, 1, ERROR_ACCESS_DENIED); }, true},
        {"short path needs more than 260 bytes",
         [] { hostwin::FailCall(Call::GetShortPathName, 1, ERROR_SUCCESS, 300); }, true},
        {"command line over 780 bytes",
         [] { RegisterInstaller("i.exe %1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1"); },
         true},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        RegisterInstaller("install.exe %1");
        c.setUp();
        InstallPackage();
        EXPECT_TRUE(hostwin::Starts().empty()) << c.name;
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
        EXPECT_EQ(c.archiveLeft, hostwin::FileExists(kArchive)) << c.name;
        if (c.archiveLeft) {
            EXPECT_TRUE(ReadHostFile(CARDWICK_ARCHIVE_PATH) == hostwin::FileBytes(kArchive)) << c.name << ": whole";
        }
        hostwin::ReleaseFile(kArchive);
        EXPECT_EQ(0, hostwin::OpenFileHandles()) << c.name;
    }
}

/* The user hears of it when the temp folder cannot take the archive either: a read-only medium, a full
   disk, a file held open elsewhere. Nothing is started, a cut archive goes, an older one stays as it was. */
TEST_F(HandOffTest, AnArchiveThatCannotBeWrittenIsSaidSo)
{
    struct {
        const char *name;
        std::function<void()> setUp;
        bool registered;
        const char *left; /* what is left at the archive's path; nullptr: nothing */
    } cases[] = {
        {"a read-only folder", [] { hostwin::SetNoCreate("C:\\Setup"); }, true, nullptr},
        {"a read-only folder, no .sis association", [] { hostwin::SetNoCreate("C:\\Setup"); }, false, nullptr},
        {"an older read-only archive",
         [] {
             hostwin::PutFile(kArchive, "PK an older archive");
             hostwin::SetReadOnly(kArchive);
         },
         true, "PK an older archive"},
        {"an older archive held open elsewhere",
         [] {
             hostwin::PutFile(kArchive, "PK held");
             hostwin::HoldFile(kArchive);
         },
         true, "PK held"},
        {"a full disk", [] { hostwin::FailCall(Call::WriteFile, 1, ERROR_DISK_FULL); }, true, nullptr},
        {"a full disk after half the archive", [] { hostwin::CutWrite(1, CARDWICK_ARCHIVE_SIZE / 2); }, true, nullptr},
        {"a write that reports success for half the archive",
         [] { hostwin::CutWrite(1, CARDWICK_ARCHIVE_SIZE / 2, true); }, true, nullptr},
        {"an older writable archive, then a cut write",
         [] {
             hostwin::PutFile(kArchive, "PK an older archive");
             hostwin::CutWrite(1, CARDWICK_ARCHIVE_SIZE / 2);
         },
         true, nullptr},
        {"no SIS resource", [] { hostwin::RemoveResource("SIS", IDR_PACKAGE); }, true, nullptr},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        if (c.registered)
            RegisterInstaller("install.exe %1");
        hostwin::SetNoCreate(HOSTWIN_TEMP_FOLDER);
        c.setUp();
        InstallPackage();
        EXPECT_TRUE(hostwin::Starts().empty()) << c.name;
        ASSERT_EQ(1u, hostwin::MessageBoxes().size()) << c.name;
        const hostwin::MessageBoxCall &box = hostwin::MessageBoxes()[0];
        EXPECT_EQ(std::string(FAILURE_TEXT(FAILURE_WRITE)) + kArchive, box.text) << c.name;
        EXPECT_EQ(CARDWICK_BOX_CAPTION, box.caption) << c.name;
        EXPECT_EQ((UINT)MB_OK, box.type) << c.name;
        EXPECT_EQ(nullptr, box.owner) << c.name;
        EXPECT_EQ(c.left != nullptr, hostwin::FileExists(kArchive)) << c.name;
        if (c.left) {
            EXPECT_EQ(c.left, hostwin::FileBytes(kArchive)) << c.name << ": stays as it was";
        }
        hostwin::ReleaseFile(kArchive);
        EXPECT_EQ(0, hostwin::OpenFileHandles()) << c.name;
        EXPECT_EQ(0u, hostwin::Now()) << c.name << ": no pause";
        EXPECT_TRUE(hostwin::FolderEntries(u"" HOSTWIN_TEMP_FOLDER).empty()) << c.name;
    }
}

/* "Łódź" reads as "Lódz" through code page 1252: the archive must go into the one and never the other. */
TEST_F(HandOffTest, FromAFolderWhoseBestFitNamesAnother)
{
    const std::u16string folder = u"C:\\Łódź";
    const char *other = "C:\\L\xF3" "dz";
    struct {
        const char *name;
        bool shortNames;
        std::string commandLine; /* empty: nothing is started */
        std::string box;
    } cases[] = {
        {"with a short name", true, "install.exe C:\\__D_~1\\CARDWI~1.JAR", ""},
        {"without one: from a folder of its own under temp", false,
         "install.exe " HOSTWIN_TEMP_FOLDER "\\CW1A2C.0\\" PACKAGE_FILE_NAME, ""},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetCurrentDirectory(other);
        hostwin::PutFile(std::string(other) + "\\" PACKAGE_FILE_NAME, "PK the other folder's own");
        hostwin::SetCurrentDirectory(folder);
        hostwin::SetShortNames(c.shortNames);
        RegisterInstaller("install.exe %1");
        std::vector<std::string> inFolder, inOther;
        hostwin::SetStartHook([&] {
            inFolder = hostwin::FolderEntries(folder);
            inOther = hostwin::FolderEntries(u"C:\\Lódz");
        });
        InstallPackage();
        std::string started = hostwin::Starts().empty() ? "" : hostwin::Starts()[0].commandLine;
        EXPECT_EQ(c.commandLine, started) << c.name;
        if (!started.empty()) {
            EXPECT_EQ(c.shortNames ? std::vector<std::string>{PACKAGE_FILE_NAME} : std::vector<std::string>{}, inFolder)
                << c.name << ": the archive is in the folder it can be named in, and in no other";
            EXPECT_EQ(std::vector<std::string>{PACKAGE_FILE_NAME}, inOther) << c.name;
        }
        std::string box = hostwin::MessageBoxes().empty() ? "" : hostwin::MessageBoxes()[0].text;
        EXPECT_EQ(c.box, box) << c.name;
        EXPECT_TRUE(hostwin::FolderEntries(folder).empty()) << c.name << ": nothing is left in the folder";
        EXPECT_EQ("PK the other folder's own", hostwin::FileBytes(std::string(other) + "\\" PACKAGE_FILE_NAME))
            << c.name << ": the other folder's file stays as it was";
    }
}

/* "C:", then `blanks` folders "a b" (each one character longer in its short form "AB~1"), then 8.3 names
   that keep their form, to `length` characters in all. */
std::string FolderOf(size_t length, int blanks)
{
    std::string folder = "C:";
    for (int i = 0; i < blanks; i++)
        folder += "\\a b";
    while (folder.size() < length) {
        size_t left = length - folder.size();
        size_t part = left > 9 ? (left == 10 ? 7 : 8) : left - 1;
        folder += "\\" + std::string(part, 'f');
    }
    return folder;
}

std::string ShortFormOf(std::string path)
{
    for (size_t at; (at = path.find("\\a b")) != std::string::npos;)
        path.replace(at, 4, "\\AB~1");
    return path;
}

TEST_F(HandOffTest, TheHandOffAtItsLimits)
{
    /* The archive's name takes 19 characters with its backslash, 13 in its short form. */
    const std::string longest = FolderOf(259 - 19, 0);
    struct {
        const char *name;
        std::string folder;
        bool shortNames;
        std::string command;
        DWORD startError;
        std::string commandLine; /* empty: nothing is started */
        bool archiveLeft;
    } cases[] = {
        {"archive path of 259 characters", longest, false, "i.exe", 0,
         "i.exe " + longest + "\\" PACKAGE_FILE_NAME, false},
        {"archive path of 260 characters: written under temp", FolderOf(260 - 19, 0), false, "i.exe", 0,
         "i.exe " HOSTWIN_TEMP_FOLDER "\\CW1A2C.0\\" PACKAGE_FILE_NAME, false},
        {"short path of 259 characters", FolderOf(259 - 19, 6), true, "i.exe", 0,
         "i.exe " + ShortFormOf(FolderOf(259 - 19, 6)) + "\\CARDWI~1.JAR", false},
        {"short path that needs 261 bytes", FolderOf(259 - 19, 7), true, "i.exe", 0, "", true},
        /* No file name is longer than 255 characters: the program of the longest command has a folder. */
        {".sis command of 259 characters", "C:\\Setup", true, "C:\\" + std::string(250, 'c') + "\\i.exe", 0,
         "C:\\" + std::string(250, 'c') + "\\i.exe " + kShortArchive, false},
        {".sis command of 260 characters", "C:\\Setup", true, "C:\\" + std::string(251, 'c') + "\\i.exe", 0, "",
         true},
        {"command line of 779 characters", longest, false, "i %1%1%1", 0,
         "i " + longest + "\\" PACKAGE_FILE_NAME + longest + "\\" PACKAGE_FILE_NAME + longest + "\\" PACKAGE_FILE_NAME,
         false},
        {"command line of 780 characters", longest, false, "ii %1%1%1", 0, "", true},
        {"command line of 779 characters that cannot start", longest, false, "i %1%1%1", ERROR_FILE_NOT_FOUND,
         "i " + longest + "\\" PACKAGE_FILE_NAME + longest + "\\" PACKAGE_FILE_NAME + longest + "\\" PACKAGE_FILE_NAME,
         true},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetCurrentDirectory(c.folder);
        hostwin::SetShortNames(c.shortNames);
        RegisterInstaller(c.command);
        hostwin::ScriptChild({c.startError, {0}, -1, 0});
        InstallPackage();
        std::string started = hostwin::Starts().empty() ? "" : hostwin::Starts()[0].commandLine;
        EXPECT_EQ(c.commandLine, started) << c.name << ": " << started.size() << " characters started, "
                                          << c.commandLine.size() << " expected";
        if (c.startError) {
            ASSERT_EQ(1u, hostwin::MessageBoxes().size()) << c.name;
            EXPECT_EQ(FAILURE_TEXT(FAILURE_START) + c.commandLine, hostwin::MessageBoxes()[0].text) << c.name;
        } else {
            EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
        }
        EXPECT_EQ(c.archiveLeft, hostwin::FileExists(c.folder + "\\" PACKAGE_FILE_NAME)) << c.name;
    }
    /* The table's own arithmetic. */
    EXPECT_EQ(259u, (longest + "\\" PACKAGE_FILE_NAME).size());
    EXPECT_EQ(6u + 259, cases[2].commandLine.size());
    EXPECT_EQ(260u, (ShortFormOf(FolderOf(259 - 19, 7)) + "\\CARDWI~1.JAR").size());
    EXPECT_EQ(779u, cases[6].commandLine.size());
}

TEST_F(HandOffTest, BuildInstallerCommandLeavesTheBufferWithoutAnAssociation)
{
    hostwin::Reset();
    Guarded<INSTALLER_COMMAND_CAPACITY> line;
    EXPECT_EQ(0, BuildInstallerCommand(line.data(), "C:\\A.JAR"));
    EXPECT_EQ('\x5a', line.bytes[0]);
    RegisterInstaller(std::string(250, 'i') + " %1%1%1");
    EXPECT_EQ(1, BuildInstallerCommand(line.data(), std::string(170, 'a').c_str()));
    EXPECT_EQ(250u + 1 + 510, strlen(line.data()));
    EXPECT_EQ(0, BuildInstallerCommand(line.data(), std::string(180, 'a').c_str())) << "781 bytes do not fit";
    EXPECT_STREQ("", line.data());
    EXPECT_TRUE(line.Intact());
}

}

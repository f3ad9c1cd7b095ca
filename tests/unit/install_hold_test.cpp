/* The archive is the launcher's from its write until the phone installer has ended: held open for reading,
   sharing reading only, so that the installer and anyone else may read it and nobody may write it, cut it,
   rename it or delete it; let go of just before its delete, and on every road that ends sooner. */
#include "fixture.h"

#include "install/handoff.h"

namespace {

using hostwin::Call;
using hostwin::ChildScript;

const DWORD R = STILL_ACTIVE;
const char *kArchive = "C:\\Setup\\" PACKAGE_FILE_NAME;
const std::string kOwnFolder = HOSTWIN_TEMP_FOLDER "\\CW1A2C.0";
const std::string kOwnArchive = kOwnFolder + "\\" PACKAGE_FILE_NAME;
const std::u16string kTempW = u"" HOSTWIN_TEMP_FOLDER;
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

const std::string &Resource()
{
    static const std::string bytes = ReadHostFile(CARDWICK_ARCHIVE_PATH);
    return bytes;
}

std::string Outcome(bool done)
{
    return done ? "done" : "refused, error " + std::to_string(GetLastError());
}

std::string OpenOutcome(const std::string &path, DWORD access, DWORD share, DWORD disposition)
{
    HANDLE file = CreateFileA(path.c_str(), access, share, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
    std::string outcome = Outcome(file != INVALID_HANDLE_VALUE);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return outcome;
}

/* What the file reads as through a handle of another program's that shares reading only. */
std::string ReadByAnother(const std::string &path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "refused, error " + std::to_string(GetLastError());
    std::string bytes(Resource().size() + 16, '\x5a');
    DWORD count = 0;
    ReadFile(file, &bytes[0], (DWORD)bytes.size(), &count, NULL);
    CloseHandle(file);
    bytes.resize(count);
    return bytes == Resource() ? "the archive whole" : std::to_string(count) + " bytes that are not the archive";
}

/* What another program meets when it tries each thing on the archive at `path`. */
std::vector<std::string> WhatAnotherProgramMeets(const std::string &path)
{
    return {
        "open for writing: " + OpenOutcome(path, GENERIC_WRITE, kShareAll, OPEN_EXISTING),
        "CREATE_ALWAYS: " + OpenOutcome(path, GENERIC_WRITE, 0, CREATE_ALWAYS),
        "rename: " + Outcome(MoveFileA(path.c_str(), (path + ".old").c_str())),
        "delete: " + Outcome(DeleteFileA(path.c_str())),
        "read: " + ReadByAnother(path),
        "read sharing nothing: " + OpenOutcome(path, GENERIC_READ, 0, OPEN_EXISTING),
    };
}

/* ERROR_SHARING_VIOLATION for all but a reader that shares reading: one sharing nothing cannot open what
   the launcher reads. */
const std::vector<std::string> kRefusedButReading = {
    "open for writing: refused, error 32",
    "CREATE_ALWAYS: refused, error 32",
    "rename: refused, error 32",
    "delete: refused, error 32",
    "read: the archive whole",
    "read sharing nothing: refused, error 32",
};

/* Another file in its place, of the same bytes and last-write time. */
void ReplaceKeepingTheTime(const char *path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    BY_HANDLE_FILE_INFORMATION old;
    GetFileInformationByHandle(file, &old);
    CloseHandle(file);
    DeleteFileA(path);
    file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD count = 0;
    WriteFile(file, Resource().data(), (DWORD)Resource().size(), &count, NULL);
    SetFileTime(file, NULL, NULL, &old.ftLastWriteTime);
    CloseHandle(file);
}

std::function<void()> Failing(Call call, int nth)
{
    return [=] { hostwin::FailCall(call, nth, ERROR_ACCESS_DENIED); };
}

class HoldTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        RegisterInstaller("install.exe %1");
    }
    static void ExpectNothingLeft(const std::string &name)
    {
        EXPECT_TRUE(hostwin::FolderEntries(u"C:\\Setup").empty()) << name << ": nothing in the working folder";
        EXPECT_TRUE(hostwin::FolderEntries(kTempW).empty()) << name << ": nothing in temp";
        EXPECT_EQ(0, hostwin::OpenFileHandles()) << name;
    }
};

TEST_F(HoldTest, WhileTheInstallerRunsNobodyCanChangeTheArchiveAndAnyoneCanReadIt)
{
    struct {
        const char *name;
        std::function<void()> setUp;
        std::vector<ChildScript> scripts;
        std::string archive;
    } roads[] = {
        {"from the working folder", [] {}, {{0, {R, R, 0}}}, kArchive},
        {"from a folder of its own under temp", [] { hostwin::SetNoCreate("C:\\Setup"); }, {{0, {R, R, 0}}},
         kOwnArchive},
        {"through the shell, for an administrator's program", [] {}, {{ERROR_ELEVATION_REQUIRED}, {0, {R, R, 0}}},
         kArchive},
    };
    for (auto &road : roads) {
        SetUp();
        road.setUp();
        for (const ChildScript &script : road.scripts)
            hostwin::ScriptChild(script);
        std::vector<std::string> met;
        int handles = -1;
        hostwin::SetStartHook([&] {
            handles = hostwin::OpenFileHandles();
            met = WhatAnotherProgramMeets(road.archive);
        });
        InstallPackage();
        EXPECT_EQ(kRefusedButReading, met) << road.name;
        EXPECT_EQ(1, handles) << road.name << ": the launcher's one hold";
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << road.name;
        ExpectNothingLeft(road.name + std::string(": let go of just before its delete"));
    }
}

/* On the roads that keep the archive in the working folder, it is let go of: another program may then
   replace it, as before any hold. */
TEST_F(HoldTest, EveryRoadThatEndsSoonerLetsTheArchiveGo)
{
    std::string tooLong = "i.exe ";
    for (int i = 0; i < 37; i++)
        tooLong += "%1";
    struct {
        const char *name;
        const char *command;
        std::vector<ChildScript> scripts;
        std::function<void()> setUp;
        bool box;
    } roads[] = {
        {"no program for .sis", nullptr, {}, [] { hostwin::Reset(); }, false},
        {"no short path", "install.exe %1", {}, Failing(Call::GetShortPathName, 1), false},
        {"a command line that does not fit", tooLong.c_str(), {}, [] {}, false},
        {"a start that fails", "install.exe %1", {{ERROR_FILE_NOT_FOUND}}, [] {}, true},
        {"an elevation declined", "install.exe %1", {{ERROR_ELEVATION_REQUIRED}, {ERROR_CANCELLED}}, [] {}, false},
        {"an elevated start with nothing to wait for", "install.exe %1",
         {{ERROR_ELEVATION_REQUIRED}, {0, {0}, -1, 0, true}}, [] {}, true},
        {"a first exit-code query that fails", "install.exe %1", {{0, {R, 0}, -1, 1}}, [] {}, false},
    };
    for (auto &road : roads) {
        SetUp();
        road.setUp();
        g_hInstance = hostwin::Module();
        if (road.command != nullptr)
            RegisterInstaller(road.command);
        for (const ChildScript &script : road.scripts)
            hostwin::ScriptChild(script);
        InstallPackage();
        EXPECT_EQ(road.box, !hostwin::MessageBoxes().empty()) << road.name;
        EXPECT_EQ(road.scripts.size(), hostwin::Starts().size() + hostwin::ShellStarts().size()) << road.name;
        EXPECT_EQ(0, hostwin::OpenFileHandles()) << road.name << ": let go of";
        EXPECT_TRUE(hostwin::FileBytes(kArchive) == Resource()) << road.name << ": the archive stays, whole";
        EXPECT_EQ("done", OpenOutcome(kArchive, GENERIC_WRITE, 0, CREATE_ALWAYS)) << road.name << ": no longer held";
    }
}

/* In the moment between the writer's close and the hold, another program may take the file. The hold is
   kept only on the file just written, as it was written; else the archive goes through temp, and the
   working folder is left with what the other program holds or made, or nothing. */
TEST_F(HoldTest, AHoldThatCannotBeTakenSendsTheArchiveThroughTemp)
{
    std::vector<HANDLE> theirs;
    auto keepOpen = [&](DWORD access, DWORD share) {
        return [&theirs, access, share] {
            theirs.push_back(CreateFileA(kArchive, access, share, NULL, OPEN_EXISTING, 0, NULL));
        };
    };
    const std::string half = Resource().substr(0, Resource().size() / 2);
    struct {
        const char *name;
        std::function<void()> inTheMoment; /* right after the writer's close */
        std::function<void()> failure;
        bool held;
        std::vector<std::string> left; /* in the working folder, after all */
    } cases[] = {
        {"opened for writing and kept open", keepOpen(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE), [] {}, false,
         {PACKAGE_FILE_NAME}},
        {"read sharing nothing, and kept open", keepOpen(GENERIC_READ, 0), [] {}, false, {PACKAGE_FILE_NAME}},
        /* As a copy that keeps the time does: only the file's index tells it from the one written. */
        {"replaced by another file of the same bytes and time", [] { ReplaceKeepingTheTime(kArchive); }, [] {}, false,
         {}},
        {"written again in place, the same bytes",
         [] {
             HANDLE file = CreateFileA(kArchive, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
             DWORD count = 0;
             WriteFile(file, Resource().data(), (DWORD)Resource().size(), &count, NULL);
             CloseHandle(file);
         },
         [] {}, false, {}},
        {"cut to half", [&] { hostwin::PutFile(kArchive, half); }, [] {}, false, {}},
        {"renamed away", [] { MoveFileA(kArchive, "C:\\Setup\\moved.jar"); }, [] {}, false, {"moved.jar"}},
        {"the reopen fails", [] {}, Failing(Call::CreateFile, 2), false, {}},
        {"the writer cannot tell its file", [] {}, Failing(Call::GetFileInformationByHandle, 1), false, {}},
        {"the reopened file cannot be told", [] {}, Failing(Call::GetFileInformationByHandle, 2), false, {}},
        /* Its close would then move the time on, and the file could not be told from one changed meanwhile. */
        {"the last-write time cannot be set", [] {}, Failing(Call::SetFileTime, 1), false, {}},
        /* Then it is that program's handle, sharing no delete, that keeps the archive after the wait. */
        {"read sharing reading, and kept open: no bar to the hold", keepOpen(GENERIC_READ, FILE_SHARE_READ), [] {},
         true, {PACKAGE_FILE_NAME}},
    };
    for (auto &c : cases) {
        SetUp();
        theirs.clear();
        c.failure();
        hostwin::AfterNextFileClose(c.inTheMoment);
        std::string handed;
        hostwin::SetStartHook([&] {
            handed = hostwin::FileBytes(c.held ? kArchive : kOwnArchive.c_str());
        });
        InstallPackage();
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
        EXPECT_EQ(c.held ? "" : kOwnFolder, hostwin::Starts()[0].currentDirectory) << c.name;
        EXPECT_TRUE(handed == Resource()) << c.name << ": the installer got the archive whole";
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
        EXPECT_EQ(c.left, hostwin::FolderEntries(u"C:\\Setup")) << c.name;
        for (const std::string &name : c.left) {
            EXPECT_TRUE(hostwin::FileBytes("C:\\Setup\\" + name) == Resource()) << c.name << ": " << name << " whole";
        }
        EXPECT_TRUE(hostwin::FolderEntries(kTempW).empty()) << c.name;
        EXPECT_EQ((int)theirs.size(), hostwin::OpenFileHandles()) << c.name << ": theirs alone are open";
        for (HANDLE file : theirs) {
            EXPECT_NE(INVALID_HANDLE_VALUE, file) << c.name << ": set-up";
            if (file != INVALID_HANDLE_VALUE)
                CloseHandle(file);
        }
    }
}

/* A user who starts setup again in the same folder while the first installer runs: the second launcher
   cannot replace the held archive, so it installs from a folder of its own, and neither touches the
   other's archive. */
TEST_F(HoldTest, TwoLaunchersInOneFolderInTurn)
{
    hostwin::ScriptChild({0, {R, R, R, 0}});
    hostwin::ScriptChild({0, {R, 0}});
    int started = 0, handlesInSecond = -1, handlesAfterSecond = -1;
    std::string firstAtItsStart, firstInSecond, secondAtItsStart, firstAfterSecond;
    std::vector<std::string> tempInSecond;
    hostwin::SetStartHook([&] {
        if (++started == 1) {
            firstAtItsStart = hostwin::FileBytes(kArchive);
            InstallPackage(); /* the second launcher, while the first installer runs */
            firstAfterSecond = hostwin::FileBytes(kArchive);
            handlesAfterSecond = hostwin::OpenFileHandles();
            return;
        }
        secondAtItsStart = hostwin::FileBytes(kOwnArchive);
        firstInSecond = hostwin::FileBytes(kArchive);
        handlesInSecond = hostwin::OpenFileHandles();
        tempInSecond = hostwin::FolderEntries(kTempW);
    });
    InstallPackage();
    ASSERT_EQ(2u, hostwin::Starts().size());
    EXPECT_EQ("install.exe C:\\Setup\\CARDWI~1.JAR", hostwin::Starts()[0].commandLine);
    EXPECT_FALSE(hostwin::Starts()[0].hasCurrentDirectory) << "the first from the working folder";
    EXPECT_EQ("install.exe " + kOwnFolder + "\\CARDWI~1.JAR", hostwin::Starts()[1].commandLine);
    EXPECT_EQ(kOwnFolder, hostwin::Starts()[1].currentDirectory) << "the second from its own folder";
    EXPECT_TRUE(firstAtItsStart == Resource()) << "the first installer's archive at its start";
    EXPECT_TRUE(firstInSecond == Resource()) << "the first installer's archive while the second writes and runs";
    EXPECT_TRUE(firstAfterSecond == Resource()) << "the first installer's archive once the second has ended";
    EXPECT_TRUE(secondAtItsStart == Resource()) << "the second installer's own archive";
    EXPECT_EQ(2, handlesInSecond) << "each launcher holds its own archive";
    EXPECT_EQ(std::vector<std::string>{"CW1A2C.0"}, tempInSecond);
    EXPECT_EQ(1, handlesAfterSecond) << "the second let its archive go; the first still holds its own";
    EXPECT_TRUE(hostwin::MessageBoxes().empty()) << "the second launcher's refused write is no failure";
    EXPECT_EQ(5, hostwin::ExitCodeQueries(hostwin::Starts()[0].process)) << "the first waited to its end";
    EXPECT_EQ(3, hostwin::ExitCodeQueries(hostwin::Starts()[1].process)) << "and so did the second";
    ExpectNothingLeft("both done");
}

}

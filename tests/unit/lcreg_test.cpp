#include "fixture.h"

#include "common/lcreg/lcreg.h"
#include "install/handoff.h"

#include <set>

namespace {

using hostwin::Call;

const char *kKey = "HKCU\\" RECORD_KEY;

class RecordTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        TraceCalls().clear();
    }
    static std::string Value(const char *name, DWORD *type = nullptr)
    {
        std::string bytes;
        DWORD got = 0;
        if (!hostwin::RegGet(kKey, name, &got, &bytes))
            return "<absent>";
        if (type)
            *type = got;
        return bytes;
    }
};

TEST_F(RecordTest, WritesTheThreeValuesWithTheirNul)
{
    EXPECT_EQ(1, WriteInstallRecord());
    EXPECT_EQ(1, WriteUserName(""));
    struct {
        const char *name;
        std::string bytes;
    } expected[] = {
        {"Installed Edition", std::string(CARDWICK_EDITION, sizeof CARDWICK_EDITION)},
        {"Installed Version", std::string(CARDWICK_RECORD_VERSION, sizeof CARDWICK_RECORD_VERSION)},
        {"User Name", std::string("\0", 1)},
    };
    for (auto &e : expected) {
        DWORD type = 0;
        EXPECT_EQ(e.bytes, Value(e.name, &type)) << e.name;
        EXPECT_EQ(REG_SZ, type) << e.name;
    }
    EXPECT_EQ(3u, hostwin::RegValueNames(kKey).size());
    EXPECT_TRUE(TraceCalls().empty());
    EXPECT_EQ(0, hostwin::OpenKeys());
}

TEST_F(RecordTest, LeavesTheRestOfTheKeyAlone)
{
    hostwin::RegPutString(kKey, "Other", "kept");
    hostwin::RegPutString(std::string(kKey) + "\\Sub", nullptr, "kept too");
    hostwin::RegPutString(kKey, "User Name", "Jo Bloggs");
    hostwin::RegPutString(kKey, "Installed Version", "4.00");
    EXPECT_EQ(1, WriteInstallRecord());
    EXPECT_EQ(1, WriteUserName(""));
    EXPECT_EQ(std::string("kept\0", 5), Value("Other"));
    EXPECT_EQ(std::vector<std::string>{"sub"}, hostwin::RegSubkeys(kKey));
    EXPECT_EQ(std::string("\0", 1), Value("User Name")) << "a name stored before becomes empty";
    EXPECT_EQ(std::string(CARDWICK_RECORD_VERSION, sizeof CARDWICK_RECORD_VERSION), Value("Installed Version"));
    EXPECT_EQ(1, WriteInstallRecord()) << "a second Install gives the same record";
    EXPECT_EQ(4u, hostwin::RegValueNames(kKey).size());
}

TEST_F(RecordTest, EachFailurePointOfTheInstallRecord)
{
    struct {
        const char *name;
        Call call;
        int nth;
        std::string edition, version;
    } cases[] = {
        {"key", Call::RegCreateKeyEx, 1, "<absent>", "<absent>"},
        {"edition", Call::RegSetValueEx, 1, "<absent>", "<absent>"},
        {"version", Call::RegSetValueEx, 2, std::string(CARDWICK_EDITION, sizeof CARDWICK_EDITION), "<absent>"},
    };
    std::set<int> lines;
    for (auto &c : cases) {
        hostwin::Reset();
        TraceCalls().clear();
        hostwin::FailCall(c.call, c.nth, ERROR_ACCESS_DENIED);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(0, WriteInstallRecord()) << c.name;
        EXPECT_EQ(c.edition, Value("Installed Edition")) << c.name;
        EXPECT_EQ(c.version, Value("Installed Version")) << c.name;
        EXPECT_EQ(0, hostwin::OpenKeys()) << c.name << ": the key is closed on every path";
        ASSERT_EQ(1u, TraceCalls().size()) << c.name;
        EXPECT_EQ("desktop/common/lcreg/lcreg.cpp", TraceCalls()[0].file) << c.name;
        EXPECT_EQ(0xdeadbeefu, TraceCalls()[0].error) << c.name << ": the thread's last-error code at the trace";
        lines.insert(TraceCalls()[0].line);
    }
    EXPECT_EQ(3u, lines.size()) << "each failure point traces a line of its own";
}

TEST_F(RecordTest, AFailedVersionLeavesAnEarlierVersionAndAFailedEditionTheVersion)
{
    struct {
        const char *name;
        int failingWrite; /* 1: the edition, 2: the version */
        std::string edition;
    } cases[] = {
        {"a failed edition: the version is not attempted", 1, std::string("Old\0", 4)},
        {"a failed version: the edition is written, the earlier version stays", 2, std::string(CARDWICK_EDITION) + '\0'},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::RegPutString(kKey, "Installed Edition", "Old");
        hostwin::RegPutString(kKey, "Installed Version", "4.00");
        hostwin::FailCall(Call::RegSetValueEx, c.failingWrite, ERROR_ACCESS_DENIED);
        EXPECT_EQ(0, WriteInstallRecord()) << c.name;
        EXPECT_EQ(c.edition, Value("Installed Edition")) << c.name;
        EXPECT_EQ(std::string("4.00\0", 5), Value("Installed Version")) << c.name;
        EXPECT_EQ(0, hostwin::OpenKeys()) << c.name;
    }
}

TEST_F(RecordTest, UserNameFailuresAreNotTraced)
{
    for (Call call : {Call::RegCreateKeyEx, Call::RegSetValueEx}) {
        hostwin::Reset();
        TraceCalls().clear();
        hostwin::RegPutString(kKey, "User Name", "Jo");
        hostwin::FailCall(call, 1, ERROR_ACCESS_DENIED);
        EXPECT_EQ(0, WriteUserName(""));
        EXPECT_EQ(std::string("Jo\0", 3), Value("User Name"));
        EXPECT_TRUE(TraceCalls().empty());
        EXPECT_EQ(0, hostwin::OpenKeys());
    }
    hostwin::Reset();
    EXPECT_EQ(1, WriteUserName("Jo Bloggs"));
    EXPECT_EQ(std::string("Jo Bloggs\0", 10), Value("User Name"));
}

TEST_F(RecordTest, AKeyThatDeniesWritingChangesNothing)
{
    hostwin::RegPutString(kKey, "User Name", "Jo");
    hostwin::RegDeny(kKey, KEY_SET_VALUE);
    EXPECT_EQ(0, WriteInstallRecord());
    EXPECT_EQ(0, WriteUserName(""));
    EXPECT_EQ(std::vector<std::string>{"User Name"}, hostwin::RegValueNames(kKey));
    EXPECT_EQ(1u, TraceCalls().size());
}

class InstallRoadTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        TraceCalls().clear();
    }
    /* Presses Install `installs` times, answering the licence with `answer`, then Exit. */
    static void Install(int installs, int answer)
    {
        hostwin::SetDialogHook([=](HWND dialog, int id) {
            if (id == IDD_LICENSE) {
                hostwin::SendCommand(dialog, answer);
                return;
            }
            for (int i = 0; i < installs; i++)
                hostwin::SendCommand(dialog, IDC_INSTALL);
            hostwin::SendCommand(dialog, IDC_EXIT);
        });
        WinMain(hostwin::Module(), nullptr, (LPSTR) "", 0);
    }
};

TEST_F(InstallRoadTest, YesHandsOffThenRecordsEvenWhenNothingStarted)
{
    struct {
        const char *name;
        std::function<void()> setUp;
        size_t starts, boxes;
        bool archiveLeft;
    } cases[] = {
        {"installer registered",
         [] {
             hostwin::RegPutString("HKCR\\.sis", nullptr, "p");
             hostwin::RegPutString("HKCR\\p\\shell\\open\\command", nullptr, "p.exe \"%1\"");
         },
         1, 0, false},
        {"no .sis association", [] {}, 0, 0, true},
        {"an older archive that cannot be replaced",
         [] {
             hostwin::RegPutString("HKCR\\.sis", nullptr, "p");
             hostwin::RegPutString("HKCR\\p\\shell\\open\\command", nullptr, "p.exe \"%1\"");
             hostwin::PutFile("C:\\Setup\\" PACKAGE_FILE_NAME, "PK an older archive");
             hostwin::SetReadOnly("C:\\Setup\\" PACKAGE_FILE_NAME);
         },
         0, 1, true},
        {"an archive cut short",
         [] {
             hostwin::RegPutString("HKCR\\.sis", nullptr, "p");
             hostwin::RegPutString("HKCR\\p\\shell\\open\\command", nullptr, "p.exe \"%1\"");
             hostwin::CutWrite(1, CARDWICK_ARCHIVE_SIZE / 2); /* the archive is the only file written */
         },
         0, 1, false},
        {"a folder where nothing can be created", [] { hostwin::SetNoCreate("C:\\Setup"); }, 0, 1, false},
        {"installer that cannot start",
         [] {
             hostwin::RegPutString("HKCR\\.sis", nullptr, "p");
             hostwin::RegPutString("HKCR\\p\\shell\\open\\command", nullptr, "missing.exe %1");
             hostwin::ScriptChild({ERROR_FILE_NOT_FOUND, {0}, -1, 0});
         },
         1, 1, true},
        {"installer that needs an administrator",
         [] {
             hostwin::RegPutString("HKCR\\.sis", nullptr, "p");
             hostwin::RegPutString("HKCR\\p\\shell\\open\\command", nullptr, "p.exe \"%1\"");
             hostwin::ScriptChild({ERROR_ELEVATION_REQUIRED});
             hostwin::ScriptChild({0, {STILL_ACTIVE, 0}, -1, 0});
         },
         1, 0, false},
        {"installer that needs an administrator, elevation declined",
         [] {
             hostwin::RegPutString("HKCR\\.sis", nullptr, "p");
             hostwin::RegPutString("HKCR\\p\\shell\\open\\command", nullptr, "p.exe \"%1\"");
             hostwin::ScriptChild({ERROR_ELEVATION_REQUIRED});
             hostwin::ScriptChild({ERROR_CANCELLED});
         },
         1, 0, true},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        c.setUp();
        bool recordBeforeHandOff = false;
        hostwin::SetStartHook([&] { recordBeforeHandOff = hostwin::RegKeyExists(kKey); });
        Install(1, IDYES);
        EXPECT_EQ(c.starts, hostwin::Starts().size()) << c.name;
        EXPECT_EQ(c.boxes, hostwin::MessageBoxes().size()) << c.name;
        EXPECT_EQ(c.archiveLeft, hostwin::FileExists("C:\\Setup\\" PACKAGE_FILE_NAME)) << c.name;
        EXPECT_FALSE(recordBeforeHandOff) << c.name << ": the record follows the hand-off";
        std::string bytes;
        EXPECT_TRUE(hostwin::RegGet(kKey, "Installed Edition", nullptr, &bytes)) << c.name;
        EXPECT_TRUE(hostwin::RegGet(kKey, "User Name", nullptr, &bytes)) << c.name;
        EXPECT_EQ(std::string("\0", 1), bytes) << c.name;
    }
}

TEST_F(InstallRoadTest, TwoInstallsHandOffTwiceAndNoDoesNothing)
{
    hostwin::RegPutString("HKCR\\.sis", nullptr, "p");
    hostwin::RegPutString("HKCR\\p\\shell\\open\\command", nullptr, "p.exe %1");
    Install(2, IDYES);
    EXPECT_EQ(2u, hostwin::Starts().size());
    EXPECT_EQ(3u, hostwin::RegValueNames(kKey).size());

    hostwin::Reset();
    hostwin::RegPutString("HKCR\\.sis", nullptr, "p");
    hostwin::RegPutString("HKCR\\p\\shell\\open\\command", nullptr, "p.exe %1");
    Install(2, IDNO);
    EXPECT_TRUE(hostwin::Starts().empty());
    EXPECT_FALSE(hostwin::RegKeyExists(kKey));
    EXPECT_FALSE(hostwin::FileExists("C:\\Setup\\" PACKAGE_FILE_NAME));
}

TEST_F(InstallRoadTest, ANestedInstallInsideTheStartFailureBoxRunsLikeAnyOther)
{
    hostwin::RegPutString("HKCR\\.sis", nullptr, "p");
    hostwin::RegPutString("HKCR\\p\\shell\\open\\command", nullptr, "missing.exe %1");
    hostwin::ScriptChild({ERROR_FILE_NOT_FOUND, {0}, -1, 0});
    hostwin::ScriptChild({ERROR_FILE_NOT_FOUND, {0}, -1, 0});
    HWND mainMenu = nullptr;
    int boxes = 0;
    hostwin::SetMessageBoxHook([&] {
        if (++boxes > 1)
            return;
        EXPECT_TRUE(hostwin::IsEnabled(mainMenu)) << "the box has no owner: the menu answers input";
        hostwin::SendCommand(mainMenu, IDC_INSTALL);
    });
    hostwin::SetDialogHook([&](HWND dialog, int id) {
        if (id == IDD_LICENSE) {
            hostwin::SendCommand(dialog, IDYES);
            return;
        }
        mainMenu = dialog;
        hostwin::SendCommand(dialog, IDC_INSTALL);
        hostwin::SendCommand(dialog, IDC_EXIT);
    });
    WinMain(hostwin::Module(), nullptr, (LPSTR) "", 0);
    EXPECT_EQ(2, boxes);
    EXPECT_EQ(2u, hostwin::Starts().size());
    EXPECT_EQ(3u, hostwin::RegValueNames(kKey).size());
}

}

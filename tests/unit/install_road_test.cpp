/* The Install road from the main menu: the licence, the hand-off and the installation record after it. */
#include "fixture.h"

#include "common/lcreg/lcreg.h"
#include "install/handoff.h"

namespace {

const char *kKey = "HKCU\\" RECORD_KEY;

class InstallRoadTest : public HostTest {
protected:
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
        {"installer registered", [] { RegisterInstaller("p.exe \"%1\""); }, 1, 0, false},
        {"no .sis association", [] {}, 0, 0, true},
        /* The archive goes under temp then, and is handed over from there. */
        {"an older archive that cannot be replaced",
         [] {
             RegisterInstaller("p.exe \"%1\"");
             hostwin::PutFile("C:\\Setup\\" PACKAGE_FILE_NAME, "PK an older archive");
             hostwin::SetReadOnly("C:\\Setup\\" PACKAGE_FILE_NAME);
         },
         1, 0, true},
        {"an archive cut short",
         [] {
             RegisterInstaller("p.exe \"%1\"");
             hostwin::CutWrite(1, CARDWICK_ARCHIVE_SIZE / 2); /* the working folder's write */
         },
         1, 0, false},
        {"a folder where nothing can be created, no .sis association", [] { hostwin::SetNoCreate("C:\\Setup"); }, 0, 0,
         false},
        {"a folder where nothing can be created, nor under temp",
         [] {
             RegisterInstaller("p.exe \"%1\"");
             hostwin::SetNoCreate("C:\\Setup");
             hostwin::SetNoCreate(HOSTWIN_TEMP_FOLDER);
         },
         0, 1, false},
        {"installer that cannot start",
         [] {
             RegisterInstaller("missing.exe %1");
             hostwin::ScriptChild({ERROR_FILE_NOT_FOUND, {0}, -1, 0});
         },
         1, 1, true},
        {"installer that needs an administrator",
         [] {
             RegisterInstaller("p.exe \"%1\"");
             hostwin::ScriptChild({ERROR_ELEVATION_REQUIRED});
             hostwin::ScriptChild({0, {STILL_ACTIVE, 0}, -1, 0});
         },
         1, 0, false},
        {"installer that needs an administrator, elevation declined",
         [] {
             RegisterInstaller("p.exe \"%1\"");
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
    RegisterInstaller("p.exe %1");
    Install(2, IDYES);
    EXPECT_EQ(2u, hostwin::Starts().size());
    EXPECT_EQ(3u, hostwin::RegValueNames(kKey).size());

    hostwin::Reset();
    RegisterInstaller("p.exe %1");
    Install(2, IDNO);
    EXPECT_TRUE(hostwin::Starts().empty());
    EXPECT_FALSE(hostwin::RegKeyExists(kKey));
    EXPECT_FALSE(hostwin::FileExists("C:\\Setup\\" PACKAGE_FILE_NAME));
}

TEST_F(InstallRoadTest, ANestedInstallInsideTheStartFailureBoxRunsLikeAnyOther)
{
    RegisterInstaller("missing.exe %1");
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
    InstallFromTheMenu(&mainMenu);
    EXPECT_EQ(2, boxes);
    EXPECT_EQ(2u, hostwin::Starts().size());
    EXPECT_EQ(3u, hostwin::RegValueNames(kKey).size());
}

}

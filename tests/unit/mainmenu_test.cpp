#include "fixture.h"

#include "common/lcreg/lcreg.h"
#include "install/handoff.h"

namespace {

class MainMenuTest : public HostTest {
protected:
    /* Runs the launcher: hook gets the main menu once it is initialised, and must end it. */
    int Run(std::function<void(HWND)> mainMenu, std::function<void(HWND)> licence = nullptr)
    {
        hostwin::SetDialogHook([=](HWND dialog, int id) {
            if (id == IDD_MAIN)
                mainMenu(dialog);
            else if (id == IDD_LICENSE && licence)
                licence(dialog);
            else if (id == IDD_LICENSE)
                hostwin::SendCommand(dialog, IDNO);
        });
        return WinMain(hostwin::Module(), nullptr, (LPSTR) "--install /S", 0);
    }
};

TEST_F(MainMenuTest, StartsTitledWithFocusOnInstallAndEndsOnExitWithZero)
{
    bool ran = false;
    int code = Run([&](HWND menu) {
        ran = true;
        EXPECT_EQ(CARDWICK_MAIN_TITLE, hostwin::WindowText(menu));
        EXPECT_EQ(IDC_INSTALL, hostwin::FocusId(menu));
        EXPECT_EQ(nullptr, hostwin::Owner(menu));
        EXPECT_EQ(TRUE, hostwin::SendCommand(menu, IDC_EXIT));
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(0, code) << "the 6 given to EndDialog never reaches the exit code";
}

TEST_F(MainMenuTest, OtherCommandsLeaveTheMenuOpenAndDoNothing)
{
    Run([](HWND menu) {
        for (int id : {IDCANCEL, IDOK, 0, 1009, 1004, 0xffff})
            EXPECT_EQ(FALSE, hostwin::SendCommand(menu, id)) << "command " << id;
        hostwin::SendCommand(menu, IDC_EXIT);
    });
    EXPECT_TRUE(hostwin::Starts().empty());
    EXPECT_TRUE(hostwin::MessageBoxes().empty());
    EXPECT_FALSE(hostwin::RegKeyExists("HKCU\\" RECORD_KEY));
}

TEST_F(MainMenuTest, AMissingMainMenuEndsAtOnceWithZero)
{
    hostwin::RemoveResource(MAKEINTRESOURCEA(5), IDD_MAIN);
    hostwin::SetDialogHook([](HWND, int) { ADD_FAILURE() << "no dialog should run"; });
    EXPECT_EQ(0, WinMain(hostwin::Module(), nullptr, (LPSTR) "", 0));
}

TEST_F(MainMenuTest, InstallShowsTheLicenceOwnedByTheDisabledMenuAndNoDoesNothing)
{
    Run(
        [](HWND menu) {
            EXPECT_EQ(TRUE, hostwin::SendCommand(menu, IDC_INSTALL, 0x1234)) << "the notification code is not looked at";
            EXPECT_TRUE(hostwin::IsEnabled(menu)) << "enabled again after the licence";
            EXPECT_EQ(TRUE, hostwin::SendCommand(menu, IDC_INSTALL));
            hostwin::SendCommand(menu, IDC_EXIT);
        },
        [](HWND licence) {
            EXPECT_FALSE(hostwin::IsEnabled(hostwin::Owner(licence)));
            EXPECT_EQ(CARDWICK_MAIN_TITLE, hostwin::WindowText(hostwin::Owner(licence)));
            hostwin::SendCommand(licence, IDNO);
        });
    EXPECT_EQ(2, hostwin::DialogCount(IDD_LICENSE));
    EXPECT_TRUE(hostwin::Starts().empty());
    EXPECT_FALSE(hostwin::FileExists("C:\\Setup\\" PACKAGE_FILE_NAME));
    EXPECT_FALSE(hostwin::RegKeyExists("HKCU\\" RECORD_KEY));
}

TEST_F(MainMenuTest, ALicenceDialogThatCannotBeCreatedCountsAsNo)
{
    hostwin::RemoveResource(MAKEINTRESOURCEA(5), IDD_LICENSE);
    Run([](HWND menu) {
        hostwin::SendCommand(menu, IDC_INSTALL);
        EXPECT_TRUE(hostwin::IsEnabled(menu));
        hostwin::SendCommand(menu, IDC_EXIT);
    });
    EXPECT_TRUE(hostwin::Starts().empty());
    EXPECT_FALSE(hostwin::RegKeyExists("HKCU\\" RECORD_KEY));
}

class DialogProcedureTest : public HostTest {};

/* Each procedure's answer tells the dialog manager whether to do its own handling of the message. */
TEST_F(DialogProcedureTest, ReturnsTrueOnlyForWhatItHandles)
{
    const UINT kNull = 0x0000, kDestroy = 0x0002, kPaint = 0x000F, kClose = 0x0010, kNotify = 0x004E,
               kSysCommand = 0x0112, kTimer = 0x0113, kColorDialog = 0x0136;
    struct Row {
        const char *name;
        UINT message;
        WPARAM wParam;
        INT_PTR expected;
    };
    const std::vector<Row> unhandled = {
        {"WM_NULL", kNull, 0, FALSE},          {"WM_DESTROY", kDestroy, 0, FALSE},
        {"WM_PAINT", kPaint, 0, FALSE},        {"WM_CLOSE", kClose, 0, FALSE},
        {"WM_NOTIFY", kNotify, IDYES, FALSE},  {"WM_SYSCOMMAND", kSysCommand, 0xF060, FALSE},
        {"WM_TIMER", kTimer, 1, FALSE},        {"WM_CTLCOLORDLG", kColorDialog, 0, FALSE},
        {"WM_COMMAND IDCANCEL", WM_COMMAND, IDCANCEL, FALSE},
    };
    struct {
        const char *procedureName;
        DLGPROC procedure;
        int templateId;
        std::vector<Row> handled; /* sent last, in this order */
    } procedures[] = {
        {"main menu", MainDlgProc, IDD_MAIN,
         {{"Install", WM_COMMAND, IDC_INSTALL, TRUE}, {"Documentation", WM_COMMAND, IDC_DOCUMENTATION, TRUE},
          {"Support", WM_COMMAND, IDC_SUPPORT, TRUE}, {"Exit", WM_COMMAND, IDC_EXIT, TRUE}}},
        {"licence, No", LicenseDlgProc, IDD_LICENSE, {{"No", WM_COMMAND, IDNO, TRUE}}},
        {"licence, Yes", LicenseDlgProc, IDD_LICENSE, {{"Yes", WM_COMMAND, IDYES, TRUE}}},
    };
    for (auto &p : procedures) {
        hostwin::Reset();
        size_t sent = 0;
        hostwin::SetDialogHook([&](HWND dialog, int id) {
            if (id != p.templateId) {
                hostwin::SendCommand(dialog, IDNO); /* the licence that Install shows */
                return;
            }
            std::vector<Row> rows = unhandled;
            rows.insert(rows.end(), p.handled.begin(), p.handled.end());
            for (const Row &row : rows) {
                EXPECT_EQ(row.expected, p.procedure(dialog, row.message, row.wParam, 0))
                    << p.procedureName << ": " << row.name;
                sent++;
            }
        });
        DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(p.templateId), nullptr, p.procedure, 0);
        EXPECT_EQ(unhandled.size() + p.handled.size(), sent) << p.procedureName << ": the dialog did not run";
    }
}

}

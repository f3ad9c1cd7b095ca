#include "fixture.h"

#include "buildcfg.h"
#include "common/lcreg/lcreg.h"
#include "install/handoff.h"

namespace {

using hostwin::Call;
using hostwin::DialogItem;

struct ExpectedDialog {
    DWORD style;
    int cx, cy;
    const char *caption;
    std::vector<DialogItem> items;
};

void ExpectTemplate(int id, const ExpectedDialog &expected)
{
    hostwin::DialogTemplate got;
    ASSERT_TRUE(hostwin::ParseDialog(id, &got)) << "dialog " << id;
    EXPECT_EQ(expected.style, got.style) << std::hex << "dialog " << id;
    EXPECT_EQ(0u, got.exStyle);
    EXPECT_EQ(0, got.x);
    EXPECT_EQ(0, got.y);
    EXPECT_EQ(expected.cx, got.cx);
    EXPECT_EQ(expected.cy, got.cy);
    EXPECT_EQ("", got.menu);
    EXPECT_EQ("", got.className);
    EXPECT_EQ(expected.caption, got.caption);
    EXPECT_EQ("MS Sans Serif", got.fontName);
    EXPECT_EQ(8, got.pointSize);
    ASSERT_EQ(expected.items.size(), got.items.size());
    for (size_t i = 0; i < got.items.size(); i++) {
        const DialogItem &e = expected.items[i], &g = got.items[i];
        std::string row = "dialog " + std::to_string(id) + " control " + std::to_string(i);
        EXPECT_EQ(e.id, g.id) << row;
        EXPECT_EQ(e.className, g.className) << row;
        EXPECT_EQ(e.style, g.style) << std::hex << row;
        EXPECT_EQ(0u, g.exStyle) << row;
        EXPECT_EQ(e.x, g.x) << row;
        EXPECT_EQ(e.y, g.y) << row;
        EXPECT_EQ(e.cx, g.cx) << row;
        EXPECT_EQ(e.cy, g.cy) << row;
        EXPECT_EQ(e.text, g.text) << row;
    }
}

TEST(DialogTemplates, MainMenuIsAsDesigned)
{
    hostwin::Reset();
    const std::string host = CARDWICK_WEB_HOST;
    ExpectTemplate(IDD_MAIN, {0x80C008C0, 306, 127, "Set from program", {
        {1000, "button", 0x50010001, 0, 7, 7, 61, 14, "Install"},
        {1001, "button", 0x50010000, 0, 7, 40, 61, 14, "Documentation"},
        {1002, "button", 0x50010000, 0, 7, 73, 61, 14, "Support"},
        {1009, "static", 0x50020000, 0, 79, 7, 220, 24, "Press the Install button to install Cardwick on your Phone."},
        {-1, "static", 0x50020000, 0, 79, 40, 220, 24, "Press the Documentation button to connect to " + host +
            " and view the on-line documentation for Cardwick Ostra edition."},
        {-1, "static", 0x50020000, 0, 79, 73, 220, 24, "Press the Support button to connect to " + host +
            " and view the Cardwick support information."},
        {1003, "button", 0x50010000, 0, 7, 105, 61, 14, "Exit"},
    }});
}

TEST(DialogTemplates, LicenceDialogIsAsDesigned)
{
    hostwin::Reset();
    hostwin::DialogTemplate got;
    ASSERT_TRUE(hostwin::ParseDialog(IDD_LICENSE, &got));
    std::string copyright = got.items.size() > 3 ? got.items[3].text : "";
    EXPECT_EQ(0u, copyright.find("Copyright (C) ")) << copyright;
    for (char c : copyright)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "copyright line is plain ASCII";
    ExpectTemplate(IDD_LICENSE, {0x80C800C0, 290, 245, "Cardwick", {
        {6, "button", 0x50010001, 0, 88, 224, 50, 14, "Yes"},
        {7, "button", 0x50010000, 0, 152, 224, 50, 14, "No"},
        {1007, "static", 0x50020001, 0, 7, 7, 276, 8, "Cardwick Ostra Edition Version %s"},
        {-1, "static", 0x50020001, 0, 7, 20, 276, 8, CARDWICK_COPYRIGHT},
        {-1, "static", 0x50020001, 0, 7, 33, 276, 8, std::string("Web site: ") + CARDWICK_WEB_HOST},
        {1006, "edit", 0x50A10804, 0, 7, 48, 276, 150, ""},
        {-1, "static", 0x50020001, 0, 7, 207, 276, 8, "Do you agree with the terms of this license?"},
    }});
}

TEST(WebAddresses, AreTheDocumentedPagesWithinTheirBuffer)
{
    EXPECT_EQ(std::string("http://") + CARDWICK_WEB_HOST + "/onlinedoc.asp?version=" CARDWICK_VERSION "&edition=p900_ostra",
              CARDWICK_DOC_URL);
    EXPECT_EQ(std::string("http://") + CARDWICK_WEB_HOST + "/onlinesup.asp?version=" CARDWICK_VERSION "&edition=ostra",
              CARDWICK_SUPPORT_URL);
    EXPECT_LE(sizeof CARDWICK_DOC_URL - 1, 127u);
    EXPECT_LE(sizeof CARDWICK_SUPPORT_URL - 1, 127u);
}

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

class LicenceTest : public HostTest {
protected:
    struct Shown {
        std::string text, label;
        int focus = 0;
        std::vector<std::string> written; /* what the working folder held while the dialog was shown */
        INT_PTR result = -2;
    };

    /* Shows the licence dialog once and answers it with `answer`. */
    Shown Show(int answer = IDNO)
    {
        Shown shown;
        hostwin::SetDialogHook([&](HWND dialog, int) {
            shown.text = hostwin::WindowText(GetDlgItem(dialog, IDC_LICENSE_TEXT));
            shown.label = hostwin::WindowText(GetDlgItem(dialog, IDC_VERSION_LABEL));
            shown.focus = hostwin::FocusId(dialog);
            shown.written = hostwin::FolderEntries(u"C:\\Setup");
            hostwin::SendCommand(dialog, answer);
        });
        shown.result = DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_LICENSE), nullptr, LicenseDlgProc, 0);
        return shown;
    }
};

TEST_F(LicenceTest, ShowsTheWholeLicenceAndTheVersionAndWritesNoFile)
{
    Shown shown = Show();
    EXPECT_TRUE(shown.text == ReadHostFile(CARDWICK_LICENSE_PATH)) << "the box holds the LIC resource byte for byte";
    EXPECT_EQ(CARDWICK_LICENSE_SIZE, shown.text.size());
    EXPECT_EQ(CARDWICK_PRODUCT_NAME " Version " CARDWICK_VERSION, shown.label);
    EXPECT_EQ(IDYES, shown.focus);
    EXPECT_TRUE(shown.written.empty());
    EXPECT_EQ(0, hostwin::OpenFileHandles());

    Shown again = Show();
    EXPECT_EQ(CARDWICK_PRODUCT_NAME " Version " CARDWICK_VERSION, again.label) << "the second showing formats afresh";
}

TEST_F(LicenceTest, LicenceLengths)
{
    struct {
        size_t size;
        size_t shown;
    } cases[] = {{0, 0}, {1, 1}, {9999, 9999}, {10000, 10000}, {10001, 10000}, {20000, 10000}};
    for (auto &c : cases) {
        hostwin::Reset();
        std::string licence;
        for (size_t i = 0; i < c.size; i++)
            licence += (char)('a' + i % 26);
        hostwin::OverrideResource("LIC", IDR_LICENSE_TEXT, licence);
        Shown shown = Show();
        EXPECT_EQ(c.shown, shown.text.size()) << c.size << "-byte licence";
        EXPECT_EQ(licence.substr(0, c.shown), shown.text) << c.size << "-byte licence";
    }
}

/* The licence comes from the resource alone: whatever the working folder holds or refuses, the box shows
   it whole, and a license.txt of someone else's stays as it was. */
TEST_F(LicenceTest, ShownWholeInAnyFolderWhichItLeavesAsItWas)
{
    const char *theirs = "C:\\Setup\\license.txt";
    const std::string theirBytes = "Another product's licence, to be kept.\r\n";
    struct {
        const char *name;
        std::function<void()> setUp;
        std::vector<std::string> entries; /* the folder's, before and after */
    } cases[] = {
        {"someone else's license.txt", [&] { hostwin::PutFile(theirs, theirBytes); }, {"license.txt"}},
        {"someone else's read-only license.txt",
         [&] {
             hostwin::PutFile(theirs, theirBytes);
             hostwin::SetReadOnly(theirs);
         },
         {"license.txt"}},
        {"someone else's license.txt held open",
         [&] {
             hostwin::PutFile(theirs, theirBytes);
             hostwin::HoldFile(theirs);
         },
         {"license.txt"}},
        {"a folder where nothing can be created", [] { hostwin::SetNoCreate("C:\\Setup"); }, {}},
        {"no working-folder path", [] { hostwin::FailCall(Call::GetCurrentDirectory, 1, ERROR_ACCESS_DENIED); }, {}},
        {"no file can be created, written, read or deleted",
         [] {
             hostwin::FailCall(Call::CreateFile, 1, ERROR_ACCESS_DENIED);
             hostwin::FailCall(Call::WriteFile, 1, ERROR_DISK_FULL);
             hostwin::FailCall(Call::ReadFile, 1, ERROR_READ_FAULT);
             hostwin::FailCall(Call::DeleteFile, 1, ERROR_ACCESS_DENIED);
         },
         {}},
    };
    const std::string licence = ReadHostFile(CARDWICK_LICENSE_PATH);
    for (int answer : {IDNO, IDYES}) {
        for (auto &c : cases) {
            hostwin::Reset();
            c.setUp();
            Shown shown = Show(answer);
            std::string context = std::string(c.name) + (answer == IDYES ? ", Yes" : ", No");
            EXPECT_TRUE(shown.text == licence) << context << ": box holds [" << shown.text.substr(0, 40) << "]";
            EXPECT_EQ(CARDWICK_PRODUCT_NAME " Version " CARDWICK_VERSION, shown.label) << context;
            EXPECT_EQ(answer == IDYES ? 1 : 0, shown.result) << context;
            EXPECT_EQ(c.entries, shown.written) << context << ": while shown";
            EXPECT_EQ(c.entries, hostwin::FolderEntries(u"C:\\Setup")) << context << ": afterwards";
            if (!c.entries.empty()) {
                EXPECT_EQ(theirBytes, hostwin::FileBytes(theirs)) << context << ": their file stays byte for byte";
            }
            hostwin::ReleaseFile(theirs);
            EXPECT_EQ(0, hostwin::OpenFileHandles()) << context;
        }
    }
}

TEST_F(LicenceTest, AResourceThatCannotBeHadGivesAnEmptyBoxInAWorkingDialog)
{
    for (Call call : {Call::FindResource, Call::LoadResource, Call::LockResource}) {
        hostwin::Reset();
        hostwin::FailCall(call, 1, ERROR_RESOURCE_DATA_NOT_FOUND);
        Shown shown = Show(IDYES);
        EXPECT_EQ("", shown.text) << "call " << (int)call;
        EXPECT_EQ(CARDWICK_PRODUCT_NAME " Version " CARDWICK_VERSION, shown.label) << "call " << (int)call;
        EXPECT_EQ(1, shown.result) << "call " << (int)call << ": Yes still works";
    }
}

TEST_F(LicenceTest, OnlyYesAndNoEndIt)
{
    EXPECT_EQ(1, Show(IDYES).result);
    EXPECT_EQ(0, Show(IDNO).result);
    hostwin::SetDialogHook([](HWND dialog, int) {
        for (int id : {IDCANCEL, IDOK, 0, IDC_LICENSE_TEXT, IDC_VERSION_LABEL, 0xffff}) {
            EXPECT_EQ(FALSE, hostwin::SendCommand(dialog, id)) << "command " << id;
        }
        EXPECT_EQ(TRUE, hostwin::SendCommand(dialog, IDYES, 0x0300));
    });
    EXPECT_EQ(1, DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_LICENSE), nullptr, LicenseDlgProc, 0));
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

TEST_F(LicenceTest, ALabelTooLongToFormatIsLeftWhole)
{
    hostwin::SetDialogHook([](HWND dialog, int) {
        HWND label = GetDlgItem(dialog, IDC_VERSION_LABEL);
        struct {
            size_t length;
            bool formatted;
        } cases[] = {{125, true}, {126, false}, {127, false}, {200, false}};
        for (auto &c : cases) {
            std::string format = "%s" + std::string(c.length - 2, 'v');
            SetWindowTextA(label, format.c_str());
            FormatVersionLabel(label);
            std::string expected = c.formatted ? CARDWICK_VERSION + format.substr(2) : format;
            EXPECT_EQ(expected, hostwin::WindowText(label)) << c.length << "-character label";
        }
        hostwin::SendCommand(dialog, IDNO);
    });
    DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_LICENSE), nullptr, LicenseDlgProc, 0);
}

}

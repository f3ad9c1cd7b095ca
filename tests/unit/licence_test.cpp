#include "fixture.h"

namespace {

using hostwin::Call;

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
        SetWindowTextA(label, "Version %s");
        hostwin::FailCall(hostwin::Call::GetWindowText, 1, ERROR_INVALID_HANDLE);
        FormatVersionLabel(label); /* would format what the failed call left in the buffer */
        EXPECT_EQ("Version %s", hostwin::WindowText(label)) << "a label whose text could not be read";
        hostwin::SendCommand(dialog, IDNO);
    });
    DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_LICENSE), nullptr, LicenseDlgProc, 0);
}

}

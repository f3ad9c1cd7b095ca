/* The archive's delete once the installer has ended, and at the session's end, run from the main menu as a
   user runs it. Another program (the installer's resident part, a virus scanner) may have the archive open
   after the installer has ended: the delete is tried again every 100 ms for 10 s, the menu answering what
   is sent and drawn meanwhile, its buttons greyed until the delete is over and what was clicked dropped.
   When the session ends during the write or the wait, the archive goes and the process ends there. */
#include "fixture.h"

#include "common/lcreg/lcreg.h"
#include "install/cleanup.h"
#include "install/extract.h"
#include "install/handoff.h"

#include <string>
#include <vector>

namespace {

using hostwin::Call;
using hostwin::MessageState;
using hostwin::QueuedMessage;

const DWORD R = STILL_ACTIVE;
const UINT kSettingChange = 0x001A;
const char *kArchive = "C:\\Setup\\" PACKAGE_FILE_NAME;
const std::string kOwnFolder = HOSTWIN_TEMP_FOLDER "\\CW1A2C.0";
const std::string kOwnArchive = kOwnFolder + "\\" PACKAGE_FILE_NAME;
const std::u16string kTempW = u"" HOSTWIN_TEMP_FOLDER;
const char *kRecordKey = "HKCU\\" RECORD_KEY;
/* The installer is seen running once: the wait ends after one pause of a second. */
const uint64_t kWaitEnd = 1000;
/* A session's end at this time falls into the write of 20 pieces of 10 ms, or into the wait. */
const DWORD kWriteTime = 10;
const size_t kPieces = 20;

/* The retry's pauses: the waits of DELETE_RETRY_MS that a pause makes. */
size_t RetryPauses()
{
    size_t count = 0;
    for (const hostwin::MessageWait &wait : hostwin::MessageWaits())
        count += wait.timeout == DELETE_RETRY_MS;
    return count;
}

/* When the buttons were enabled again (0: never). */
uint64_t MenuBackAt()
{
    uint64_t at = 0;
    for (const hostwin::EnableCall &call : hostwin::EnableCalls())
        if (call.enable)
            at = call.at;
    return at;
}

class CleanupTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        RegisterInstaller("install.exe %1");
        hostwin::ScriptChild({0, {R, 0}, -1, 0});
    }

    /* The temp road: the working folder takes no new file. */
    static void FromARefusingFolder() { hostwin::SetNoCreate("C:\\Setup"); }

    /* Install, Yes, then Exit from the menu; `during` runs once the menu is there, before the Install.
       Gives whether the process ended (ExitProcess) rather than the menu. */
    bool Run(std::function<void()> during = nullptr)
    {
        hostwin::SetDialogHook([&](HWND dialog, int id) {
            if (id == IDD_LICENSE) {
                hostwin::SendCommand(dialog, IDYES);
                return;
            }
            menu = dialog;
            if (during)
                during();
            hostwin::SendCommand(dialog, IDC_INSTALL);
            hostwin::PumpMessages();
            hostwin::SendCommand(dialog, IDC_EXIT);
        });
        try {
            WinMain(hostwin::Module(), nullptr, (LPSTR) "", 0);
        } catch (const hostwin::ProcessExit &exit) {
            exitCode = exit.code;
            exitAt = exit.at;
            return true;
        }
        return false;
    }

    HWND menu = nullptr;
    UINT exitCode = 1234;
    uint64_t exitAt = 0;
};

/* What another program does to the archive while the installer runs, and what is left after the delete. */
struct Retry {
    const char *name;
    bool temp;                /* the temp road */
    DWORD share;              /* another program's hold on the archive, taken as the installer starts... */
    uint64_t until;           /* ...and let go of then (0: no hold) */
    bool readOnly;            /* the installer made the archive read-only */
    DWORD deleteError;        /* the first DeleteFileA after the installer's start fails so (0: none) */
    size_t pauses;            /* the retry's pauses of 100 ms */
    bool archiveLeft, folderLeft;
};

TEST_F(CleanupTest, ADeleteRefusedWhileAnotherProgramHoldsTheArchiveIsTriedAgainFor10Seconds)
{
    const uint64_t forever = hostwin::kForever;
    const DWORD read = FILE_SHARE_READ, readDelete = FILE_SHARE_READ | FILE_SHARE_DELETE;
    Retry rows[] = {
        {"let go 2.95 s after the installer's end, working folder", false, read, kWaitEnd + 2950, false, 0, 30, false,
         false},
        {"let go 2.95 s after the installer's end, temp folder", true, read, kWaitEnd + 2950, false, 0, 30, false,
         false},
        {"let go just before the bound", false, read, kWaitEnd + DELETE_BOUND_MS - 1, false, 0, 100, false, false},
        {"never let go, working folder", false, read, forever, false, 0, 100, true, false},
        {"never let go, temp folder: the folder is not tried", true, read, forever, false, 0, 100, true, true},
        {"held sharing the delete: the folder waits for the pending delete", true, readDelete, kWaitEnd + 1550, false,
         0, 16, false, false},
        {"held sharing the delete, never let go: the folder stays", true, readDelete, forever, false, 0, 100, true,
         true},
        {"made read-only, working folder", false, 0, 0, true, 0, 0, false, false},
        {"made read-only, temp folder", true, 0, 0, true, 0, 0, false, false},
        {"made read-only and held for a second", false, read, kWaitEnd + 1000, true, 0, 10, false, false},
        {"no sharing error: no retry", false, 0, 0, false, ERROR_WRITE_FAULT, 0, true, false},
        {"no sharing error on the temp road: the folder is not tried", true, 0, 0, false, ERROR_WRITE_FAULT, 0, true,
         true},
        /* As when another program deleted it between the hold's close and the delete: gone, so the folder
           is tried, and waits for the archive that is still there. */
        {"gone already: the folder goes next", true, 0, 0, false, ERROR_FILE_NOT_FOUND, 100, true, true},
    };
    for (const Retry &row : rows) {
        SetUp();
        if (row.temp)
            FromARefusingFolder();
        const std::string archive = row.temp ? kOwnArchive : kArchive;
        hostwin::SetStartHook([&] {
            if (row.until != 0)
                hostwin::HoldFile(archive, row.share, row.until);
            if (row.readOnly)
                hostwin::SetReadOnly(archive);
            if (row.deleteError != 0)
                hostwin::FailCall(Call::DeleteFile, 1, row.deleteError);
        });
        /* Meanwhile the menu is sent a broadcast and uncovered, and Install is clicked. */
        const uint64_t meanwhile = kWaitEnd + 50;
        bool exited = Run([&] {
            hostwin::SendAt(meanwhile, menu, kSettingChange);
            hostwin::InvalidateAt(meanwhile, menu);
            hostwin::PostAt(meanwhile + 10, GetDlgItem(menu, IDC_INSTALL), WM_LBUTTONDOWN, MK_LBUTTON);
            hostwin::PostAt(meanwhile + 20, GetDlgItem(menu, IDC_INSTALL), WM_LBUTTONUP, 0);
        });
        ASSERT_FALSE(exited) << row.name;
        EXPECT_EQ(row.pauses, RetryPauses()) << row.name;
        EXPECT_EQ(kWaitEnd + row.pauses * DELETE_RETRY_MS, MenuBackAt())
            << row.name << ": the buttons stay greyed until the delete is over";
        EXPECT_EQ(row.archiveLeft, hostwin::FileExists(archive)) << row.name;
        EXPECT_EQ(row.folderLeft, hostwin::FolderExists(kOwnFolder)) << row.name;
        EXPECT_FALSE(hostwin::FileExists(std::string(kArchive)) && row.temp) << row.name;
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << row.name << ": no box";
        EXPECT_TRUE(hostwin::RegKeyExists(kRecordKey)) << row.name << ": the record is written";
        EXPECT_EQ(1, hostwin::DialogCount(IDD_LICENSE)) << row.name << ": the click meanwhile runs no command";
        EXPECT_EQ(0, hostwin::OpenFileHandles()) << row.name;
        hostwin::ReleaseFile(archive);
        ASSERT_EQ(3u, hostwin::Messages().size()) << row.name;
        if (row.pauses == 0)
            continue; /* over before anything arrived */
        const QueuedMessage &sent = hostwin::Messages()[0];
        EXPECT_EQ(MessageState::Delivered, sent.state) << row.name;
        EXPECT_EQ(meanwhile, sent.deliveredAt) << row.name << ": answered during the retry";
        ASSERT_EQ(1u, hostwin::PaintRequests().size()) << row.name;
        ASSERT_FALSE(hostwin::PaintRequests()[0].dispatchedAt.empty()) << row.name;
        EXPECT_EQ(meanwhile, hostwin::PaintRequests()[0].dispatchedAt[0]) << row.name << ": drawn during the retry";
        EXPECT_EQ(MessageState::Removed, hostwin::Messages()[1].state) << row.name << ": the click is dropped";
        EXPECT_EQ(MessageState::Removed, hostwin::Messages()[2].state) << row.name;
    }
}

/* When is the session's end, and what is left once the process has ended. */
struct SessionEnd {
    const char *name;
    bool temp;
    uint64_t at;     /* WM_ENDSESSION arrives then */
    bool ending;     /* its wParam */
    bool heldForever; /* another program holds the archive from the installer's start on */
    bool unregistered; /* no program opens ".sis": the archive stays for the user */
    bool exits;
    uint64_t exitAt;
    bool archiveLeft, folderLeft, record;
    size_t starts;
};

TEST_F(CleanupTest, TheSessionsEndDeletesTheArchiveAndEndsTheProcess)
{
    /* Arriving during the sixth piece, it is answered after it, between two pieces. */
    const uint64_t write = 55, written = 60, wait = kPieces * kWriteTime + 500;
    const uint64_t retry = kPieces * kWriteTime + kWaitEnd + 550; /* in the retry of an archive held 1 s more */
    SessionEnd rows[] = {
        {"during the write, working folder", false, write, true, false, false, true, written, false, false, false, 0},
        {"during the write, temp folder", true, write, true, false, false, true, written, false, false, false, 0},
        {"during the wait, working folder", false, wait, true, false, false, true, wait, false, false, false, 1},
        {"during the wait, temp folder", true, wait, true, false, false, true, wait, false, false, false, 1},
        {"during the wait, the archive held for good: 2 s, then it stays", false, wait, true, true, false, true,
         wait + SESSION_END_BOUND_MS, true, false, false, 1},
        {"during the wait, temp folder, the archive held for good: the folder stays", true, wait, true, true, false,
         true, wait + SESSION_END_BOUND_MS, true, true, false, 1},
        {"during the retry after the wait, the archive let go 1 s later", false, retry, true, false, false, true,
         retry + 1000, false, false, false, 1},
        {"FALSE during the write, working folder", false, write, false, false, false, false, 0, false, false, true, 1},
        {"FALSE during the write, temp folder", true, write, false, false, false, false, 0, false, false, true, 1},
        {"FALSE during the wait, working folder", false, wait, false, false, false, false, 0, false, false, true, 1},
        {"FALSE during the wait, temp folder", true, wait, false, false, false, false, 0, false, false, true, 1},
        {"as the hand-off ends, the archive kept for the user", false, kPieces * kWriteTime, true, false, true, true,
         kPieces * kWriteTime, true, false, false, 0},
    };
    for (const SessionEnd &row : rows) {
        if (row.unregistered)
            HostTest::SetUp();
        else
            SetUp();
        if (row.temp)
            FromARefusingFolder();
        hostwin::OverrideResource("SIS", IDR_PACKAGE, std::string(kPieces * EXTRACT_PIECE_SIZE, 'j'));
        hostwin::SetWriteTime(kWriteTime);
        const std::string archive = row.temp ? kOwnArchive : kArchive;
        bool heldForRetry = row.at == retry;
        hostwin::SetStartHook([&] {
            if (row.heldForever || heldForRetry)
                hostwin::HoldFile(archive, FILE_SHARE_READ, heldForRetry ? retry + 1000 : hostwin::kForever);
        });
        bool exited = Run([&] { hostwin::SendAt(row.at, menu, WM_ENDSESSION, row.ending); });
        EXPECT_EQ(row.exits, exited) << row.name;
        if (exited) {
            EXPECT_EQ(0u, exitCode) << row.name;
            EXPECT_EQ(row.exitAt, exitAt) << row.name << ": the process ends within the bound";
        }
        EXPECT_EQ(row.starts, hostwin::Starts().size()) << row.name;
        EXPECT_EQ(row.archiveLeft, hostwin::FileExists(archive)) << row.name;
        EXPECT_EQ(row.folderLeft, hostwin::FolderExists(kOwnFolder)) << row.name;
        if (!row.folderLeft) {
            EXPECT_TRUE(hostwin::FolderEntries(kTempW).empty()) << row.name << ": nothing left under temp";
        }
        EXPECT_EQ(row.record, hostwin::RegKeyExists(kRecordKey)) << row.name;
        EXPECT_EQ(0, hostwin::OpenFileHandles()) << row.name;
        hostwin::ReleaseFile(archive);
    }
}

/* The procedure leaves WM_QUERYENDSESSION to the dialog manager, which answers TRUE: the session may end,
   and the phone installer answers for itself. Nothing else changes. */
TEST_F(CleanupTest, TheQueryOfTheSessionsEndIsLeftToTheDialogManager)
{
    bool exited = Run([&] { hostwin::SendAt(500, menu, WM_QUERYENDSESSION, 0, 0); });
    EXPECT_FALSE(exited);
    ASSERT_EQ(1u, hostwin::Messages().size());
    EXPECT_EQ(MessageState::Delivered, hostwin::Messages()[0].state);
    EXPECT_EQ(FALSE, hostwin::Messages()[0].result) << "not handled by the procedure";
    EXPECT_FALSE(hostwin::FileExists(std::string(kArchive)));
    EXPECT_TRUE(hostwin::RegKeyExists(kRecordKey));
}

}

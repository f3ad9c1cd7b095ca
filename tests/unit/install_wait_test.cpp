/* The wait for the phone installer, run from the main menu as a user runs it: what other programs send
   to the menu meanwhile is answered within the pause, the menu is painted when it needs it, the queue is
   looked at in every pause (a thread that has not for 5 s is judged hung), and what is posted waits: for
   the menu's loop, but for clicks and keys, which go when the wait ends (install_busy_test.cpp). */
#include "fixture.h"

#include "common/lcreg/lcreg.h"
#include "install/handoff.h"
#include "install/extract.h"

namespace hostwin {
std::ostream &operator<<(std::ostream &out, MessageState state)
{
    const char *names[] = {"Pending", "Delivered", "Removed"};
    return out << names[(int)state];
}
}

namespace {

using hostwin::Call;
using hostwin::MessageState;
using hostwin::QueuedMessage;

const UINT kSettingChange = 0x001A; /* what installers broadcast when they have changed the environment */
const char kEnvironment[] = "Environment";
const DWORD R = STILL_ACTIVE;
const DWORD kPauseMask = QS_SENDMESSAGE | QS_PAINT;

/* Which pause of a second a time on the virtual clock falls in: the wait begins at 0. */
size_t PauseOf(uint64_t at) { return (size_t)(at / 1000); }

class InstallWaitTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        RegisterInstaller("install.exe \"%1\"");
    }

    /* Starts the launcher, accepts the licence once with a child that is seen running `running` times, and
       ends the menu. `before` schedules what arrives during the wait, `after` runs when Install returned. */
    void RunInstall(std::function<void(HWND)> before, std::function<void(HWND)> after = nullptr, int running = 3)
    {
        std::vector<DWORD> exitCodes((size_t)running, R);
        exitCodes.push_back(0);
        hostwin::ScriptChild({0, exitCodes, -1, 0});
        int licences = 0;
        hostwin::SetDialogHook([&](HWND dialog, int id) {
            if (id == IDD_LICENSE) {
                hostwin::SendCommand(dialog, ++licences == 1 ? IDYES : IDNO);
                return;
            }
            menu = dialog;
            before(dialog);
            hostwin::SendCommand(dialog, IDC_INSTALL);
            installedAt = hostwin::Now();
            if (after)
                after(dialog);
            hostwin::SendCommand(dialog, IDC_EXIT);
        });
        EXPECT_EQ(0, WinMain(hostwin::Module(), nullptr, (LPSTR) "", 0));
    }

    /* The poll kept its shape: three debug lines, three pauses of a second, five queries, and its end. */
    static void ExpectThreeSecondPoll(const std::string &row)
    {
        ASSERT_FALSE(hostwin::Starts().empty()) << row;
        EXPECT_EQ((std::vector<uint64_t>{0, 1000, 2000, 3000, 3000}),
                  hostwin::ExitCodeQueryTimes(hostwin::Starts()[0].process))
            << row << ": query times on the virtual clock";
        EXPECT_EQ((std::vector<uint64_t>{0, 1000, 2000}), hostwin::DebugTimes()) << row;
        EXPECT_EQ(std::vector<std::string>(3, POLL_DEBUG_LINE), hostwin::DebugOutput()) << row;
        EXPECT_FALSE(hostwin::FileExists("C:\\Setup\\" PACKAGE_FILE_NAME)) << row;
        EXPECT_TRUE(hostwin::RegKeyExists("HKCU\\" RECORD_KEY)) << row;
    }

    HWND menu = nullptr;
    uint64_t installedAt = 0;
};

TEST_F(InstallWaitTest, WhatIsSentDuringAPauseReachesTheMainMenuWithinIt)
{
    struct {
        const char *name;
        DWORD tickBase;
        std::vector<uint64_t> sentAt, deliveredAt;
    } cases[] = {
        {"a quarter into the first pause", 0, {250}, {250}},
        {"two in one pause", 0, {250, 600}, {250, 600}},
        {"one in each pause", 0, {100, 1100, 2100}, {100, 1100, 2100}},
        {"as the wait begins", 0, {0}, {0}},
        {"just before a pause ends", 0, {999}, {999}},
        {"as a pause ends: taken as the next one begins", 0, {1000}, {1000}},
        {"in the last pause", 0, {2500}, {2500}},
        {"on either side of the tick count's wrap", 0xFFFFFFFFu - 499, {400, 700}, {400, 700}},
        {"a tick count that wraps as the wait begins", 0xFFFFFFFFu, {10, 1990}, {10, 1990}},
    };
    for (auto &c : cases) {
        SetUp();
        hostwin::SetTickCountBase(c.tickBase);
        RunInstall([&](HWND mainMenu) {
            for (uint64_t at : c.sentAt)
                hostwin::SendAt(at, mainMenu, kSettingChange, 0, (LPARAM)kEnvironment);
        });
        ExpectThreeSecondPoll(c.name);
        const std::vector<QueuedMessage> &sent = hostwin::Messages();
        ASSERT_EQ(c.sentAt.size(), sent.size()) << c.name;
        for (size_t i = 0; i < sent.size(); i++) {
            EXPECT_EQ(MessageState::Delivered, sent[i].state) << c.name << ", message " << i;
            EXPECT_EQ(c.deliveredAt[i], sent[i].deliveredAt) << c.name << ", message " << i;
            EXPECT_EQ(menu, sent[i].window) << c.name;
            EXPECT_EQ(FALSE, sent[i].result) << c.name << ": the menu leaves it to the default handling";
        }
        /* One wait per pause and one more after each delivery, for what is left of that second; what has
           arrived as a pause begins is taken before its first wait. */
        size_t waking = 0;
        for (uint64_t at : c.sentAt)
            waking += at % 1000 != 0;
        const std::vector<hostwin::MessageWait> &waits = hostwin::MessageWaits();
        ASSERT_EQ(3 + waking, waits.size()) << c.name;
        for (const hostwin::MessageWait &wait : waits) {
            uint64_t pauseEnd = (wait.start / 1000 + 1) * 1000;
            EXPECT_EQ(kPauseMask, wait.wakeMask) << c.name;
            EXPECT_EQ(pauseEnd - wait.start, wait.timeout) << c.name << ": wait from " << wait.start;
        }
        EXPECT_TRUE(hostwin::Sleeps().empty()) << c.name;
    }
}

/* A window's answer to what is sent may take a while: the pause in which it ends is over, by however much
   the clock has passed its second, and the next poll comes at once, whatever the tick count's wrap. */
DWORD g_answerTakes;
INT_PTR CALLBACK SlowToAnswer(HWND, UINT message, WPARAM, LPARAM)
{
    if (message == kSettingChange)
        Sleep(g_answerTakes);
    return FALSE;
}

TEST_F(InstallWaitTest, AnAnswerThatRunsPastTheSecondEndsItsPause)
{
    struct {
        const char *name;
        uint64_t sentAt;
        DWORD takes;
        DWORD tickBase;
        std::vector<uint64_t> queries;
    } cases[] = {
        {"by one tick", 990, 11, 0, {0, 1001, 2001, 3001, 3001}},
        {"by 30 ms", 990, 40, 0, {0, 1030, 2030, 3030, 3030}},
        {"by more than a second", 500, 1700, 0, {0, 2200, 3200, 4200, 4200}},
        {"by 30 ms, the tick count wrapping in that time", 990, 40, 0xFFFFFFFFu - 1000, {0, 1030, 2030, 3030, 3030}},
    };
    for (auto &c : cases) {
        SetUp();
        hostwin::SetTickCountBase(c.tickBase);
        hostwin::ScriptChild({0, {R, R, R, 0}, -1, 0});
        g_answerTakes = c.takes;
        hostwin::SetDialogHook([&](HWND window, int) {
            hostwin::SendAt(c.sentAt, window, kSettingChange, 0, (LPARAM)kEnvironment);
            InstallPackage();
            EndDialog(window, 0);
        });
        DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_LICENSE), nullptr, SlowToAnswer, 0);
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
        EXPECT_EQ(c.queries, hostwin::ExitCodeQueryTimes(hostwin::Starts()[0].process)) << c.name;
        for (const hostwin::MessageWait &wait : hostwin::MessageWaits())
            EXPECT_LE(wait.timeout, 1000u) << c.name << ": a wait from " << wait.start;
        EXPECT_EQ(MessageState::Delivered, hostwin::Messages()[0].state) << c.name;
    }
}

TEST_F(InstallWaitTest, WhatNeedsPaintingDuringAPauseIsPaintedWithinIt)
{
    struct Paint {
        uint64_t at;
        int control; /* 0: the menu itself */
    };
    struct {
        const char *name;
        std::vector<Paint> paints;
        std::vector<uint64_t> sentAt;
    } cases[] = {
        {"the menu, a quarter into the first pause", {{250, 0}}, {}},
        {"the menu and two of its buttons at once, as a window over them goes", {{400, 0}, {400, IDC_INSTALL}, {400, IDC_EXIT}}, {}},
        {"one in each pause", {{100, 0}, {1100, IDC_SUPPORT}, {2100, 0}}, {}},
        {"left by the licence dialog as the wait begins", {{0, 0}, {0, IDC_INSTALL}}, {}},
        {"just before a pause ends", {{999, 0}}, {}},
        {"as a pause ends: painted as the next one begins", {{1000, 0}}, {}},
        {"in the last pause", {{2500, IDC_DOCUMENTATION}}, {}},
        {"beside a message sent at the same time", {{600, 0}}, {600}},
        {"the same window twice in one pause", {{200, 0}, {700, 0}}, {}},
    };
    for (auto &c : cases) {
        SetUp();
        std::vector<HWND> windows;
        RunInstall([&](HWND mainMenu) {
            for (const Paint &paint : c.paints) {
                windows.push_back(paint.control ? GetDlgItem(mainMenu, paint.control) : mainMenu);
                hostwin::InvalidateAt(paint.at, windows.back());
            }
            for (uint64_t at : c.sentAt)
                hostwin::SendAt(at, mainMenu, kSettingChange, 0, (LPARAM)kEnvironment);
        });
        ExpectThreeSecondPoll(c.name);
        const std::vector<hostwin::PaintRequest> &paints = hostwin::PaintRequests();
        ASSERT_EQ(c.paints.size(), paints.size()) << c.name;
        for (size_t i = 0; i < paints.size(); i++) {
            EXPECT_EQ(windows[i], paints[i].window) << c.name << ", request " << i;
            EXPECT_TRUE(paints[i].validated) << c.name << ", request " << i;
            EXPECT_EQ(std::vector<uint64_t>{c.paints[i].at}, paints[i].dispatchedAt) << c.name << ", request " << i;
        }
        for (const QueuedMessage &sent : hostwin::Messages())
            EXPECT_EQ(sent.at, sent.deliveredAt) << c.name << ": sent at " << sent.at;
        for (const hostwin::MessageWait &wait : hostwin::MessageWaits()) {
            EXPECT_EQ(kPauseMask, wait.wakeMask) << c.name;
            EXPECT_EQ((PauseOf(wait.start) + 1) * 1000 - wait.start, wait.timeout) << c.name << ": wait from " << wait.start;
        }
        EXPECT_TRUE(hostwin::Sleeps().empty()) << c.name;
    }
}

/* Windows judges a window hung when its thread has not looked at its queue for 5 s: a pause in which
   nothing arrives still peeks, and every peek of the wait lets through nothing but WM_PAINT. The peeks
   once it has ended take input off the queue. */
TEST_F(InstallWaitTest, EveryPauseLooksAtTheQueue)
{
    struct {
        const char *name;
        int running;
        std::vector<int> failingWaits;
        bool input;
    } cases[] = {
        {"nothing arrives", 3, {}, false},
        {"an installer that runs for seven seconds", 7, {}, false},
        {"every wait fails", 3, {1, 2, 3}, false},
        {"only commands are posted", 3, {}, true},
    };
    for (auto &c : cases) {
        SetUp();
        for (int nth : c.failingWaits)
            hostwin::FailCall(Call::MsgWaitForMultipleObjects, nth, ERROR_INVALID_PARAMETER);
        RunInstall(
            [&](HWND mainMenu) {
                if (c.input)
                    for (uint64_t at : {0, 300, 1000, 2999})
                        hostwin::PostAt(at, mainMenu, WM_COMMAND, MAKEWPARAM(IDC_SUPPORT, 0), 0);
            },
            [&](HWND) {
                std::vector<size_t> peeksInPause((size_t)c.running, 0);
                for (const hostwin::MessagePeek &peek : hostwin::MessagePeeks()) {
                    ASSERT_LE(PauseOf(peek.at), peeksInPause.size()) << c.name << ": a peek at " << peek.at;
                    if (PauseOf(peek.at) == peeksInPause.size()) {
                        EXPECT_NE(WM_PAINT, peek.first) << c.name << ": after the wait, only input is looked for";
                        continue;
                    }
                    peeksInPause[PauseOf(peek.at)]++;
                    EXPECT_EQ(nullptr, peek.window) << c.name;
                    EXPECT_EQ(WM_PAINT, peek.first) << c.name;
                    EXPECT_EQ(WM_PAINT, peek.last) << c.name;
                    EXPECT_EQ(0u, peek.message) << c.name << ": nothing to take at " << peek.at;
                }
                for (size_t pause = 0; pause < peeksInPause.size(); pause++)
                    EXPECT_LE(1u, peeksInPause[pause]) << c.name << ": peeks in pause " << pause;
                EXPECT_EQ((uint64_t)c.running * 1000, installedAt) << c.name;
                EXPECT_EQ(c.input ? 4 : 0, hostwin::PumpMessages()) << c.name << ": the commands are taken after";
            },
            c.running);
        EXPECT_EQ(std::vector<std::string>((size_t)c.running, POLL_DEBUG_LINE), hostwin::DebugOutput())
            << c.name;
        EXPECT_EQ((size_t)c.running + 2, hostwin::ExitCodeQueryTimes(hostwin::Starts()[0].process).size()) << c.name;
    }
}

/* A procedure that never validates its window gets WM_PAINT for it over and over: the pause must not
   spend its second taking it. */
TEST_F(InstallWaitTest, AWindowThatStaysInvalidDoesNotSpinThePause)
{
    struct {
        const char *name;
        uint64_t invalidAt;
        std::vector<uint64_t> sentAt;
    } cases[] = {
        {"from a quarter into the first pause", 250, {}},
        {"from the start of the wait", 0, {}},
        {"with messages sent after it", 250, {600, 1700, 2999}},
    };
    for (auto &c : cases) {
        SetUp();
        RunInstall([&](HWND mainMenu) {
            hostwin::InvalidateAt(c.invalidAt, mainMenu, false);
            for (uint64_t at : c.sentAt)
                hostwin::SendAt(at, mainMenu, kSettingChange, 0, (LPARAM)kEnvironment);
        });
        ExpectThreeSecondPoll(c.name); /* the clock went on by the pauses, with no failure of a busy loop */
        for (const QueuedMessage &sent : hostwin::Messages())
            EXPECT_EQ(sent.at, sent.deliveredAt) << c.name << ": still answered at once";
        ASSERT_EQ(1u, hostwin::PaintRequests().size()) << c.name;
        const hostwin::PaintRequest &paint = hostwin::PaintRequests()[0];
        EXPECT_FALSE(paint.validated) << c.name;
        ASSERT_FALSE(paint.dispatchedAt.empty()) << c.name;
        EXPECT_EQ(c.invalidAt, paint.dispatchedAt[0]) << c.name << ": painted as it came";
        /* A few calls a pause, and one more of each for every message that woke it. */
        std::vector<size_t> dispatches(3), peeks(3), waits(3), woken(3);
        for (uint64_t at : paint.dispatchedAt)
            dispatches[PauseOf(at)]++;
        for (const hostwin::MessagePeek &peek : hostwin::MessagePeeks())
            if (PauseOf(peek.at) < 3) /* not those that drop input once the wait has ended */
                peeks[PauseOf(peek.at)]++;
        for (const hostwin::MessageWait &wait : hostwin::MessageWaits())
            waits[PauseOf(wait.start)]++;
        for (uint64_t at : c.sentAt)
            woken[PauseOf(at)]++;
        for (size_t pause = 0; pause < 3; pause++) {
            std::string row = std::string(c.name) + ", pause " + std::to_string(pause);
            EXPECT_LE(dispatches[pause], 2 + woken[pause]) << row << ": WM_PAINT dispatched";
            EXPECT_LE(peeks[pause], 5 + 2 * woken[pause]) << row << ": PeekMessageA";
            EXPECT_LE(waits[pause], 2 + woken[pause]) << row << ": MsgWaitForMultipleObjects";
        }
    }
}

TEST_F(InstallWaitTest, InputPostedWhileTheMenuIsPaintedWaitsUntilInstallHasReturned)
{
    int licencesDuringInstall = -1;
    RunInstall(
        [](HWND mainMenu) {
            hostwin::PostAt(250, mainMenu, WM_KEYDOWN, VK_RETURN);
            hostwin::PostAt(260, mainMenu, WM_KEYUP, VK_RETURN);
            hostwin::PostAt(500, mainMenu, WM_COMMAND, MAKEWPARAM(IDC_INSTALL, 0), (LPARAM)GetDlgItem(mainMenu, IDC_INSTALL));
            hostwin::InvalidateAt(250, mainMenu);
            hostwin::InvalidateAt(1500, GetDlgItem(mainMenu, IDC_INSTALL));
        },
        [&](HWND) {
            licencesDuringInstall = hostwin::DialogCount(IDD_LICENSE);
            const std::vector<QueuedMessage> &posted = hostwin::Messages();
            ASSERT_EQ(3u, posted.size());
            EXPECT_EQ(MessageState::Removed, posted[0].state) << "the key, dropped as the wait ended";
            EXPECT_EQ(MessageState::Removed, posted[1].state);
            EXPECT_EQ(MessageState::Pending, posted[2].state) << "a command posted by another program waits";
            for (const hostwin::MessagePeek &peek : hostwin::MessagePeeks()) {
                if (peek.at < 3000) {
                    EXPECT_TRUE(peek.message == 0 || peek.message == WM_PAINT) << "a peek at " << peek.at << " took " << peek.message;
                }
            }
            EXPECT_EQ(1, hostwin::PumpMessages()) << "the menu's loop takes the command";
        });
    EXPECT_EQ(1, licencesDuringInstall) << "no Install ran nested in the wait";
    ExpectThreeSecondPoll("input and painting");
    const std::vector<hostwin::PaintRequest> &paints = hostwin::PaintRequests();
    ASSERT_EQ(2u, paints.size());
    EXPECT_EQ(std::vector<uint64_t>{250}, paints[0].dispatchedAt);
    EXPECT_EQ(std::vector<uint64_t>{1500}, paints[1].dispatchedAt);
    EXPECT_EQ(5u, hostwin::MessageWaits().size()) << "a wait a pause, and one more after each painting";
    EXPECT_EQ(2, hostwin::DialogCount(IDD_LICENSE)) << "the queued Install came after the first had returned";
}

TEST_F(InstallWaitTest, PostedInputWaitsUntilInstallHasReturned)
{
    RegisterBrowser("browser.exe \"%1\"");
    int licencesDuringInstall = -1;
    RunInstall(
        [](HWND mainMenu) {
            hostwin::PostAt(250, mainMenu, WM_COMMAND, MAKEWPARAM(IDC_INSTALL, 0), (LPARAM)GetDlgItem(mainMenu, IDC_INSTALL));
            hostwin::PostAt(1500, mainMenu, WM_COMMAND, MAKEWPARAM(IDC_DOCUMENTATION, 0), 0);
        },
        [&](HWND) {
            licencesDuringInstall = hostwin::DialogCount(IDD_LICENSE);
            for (const QueuedMessage &posted : hostwin::Messages())
                EXPECT_EQ(MessageState::Pending, posted.state) << "posted at " << posted.at << " still queued";
            EXPECT_EQ(1u, hostwin::Starts().size()) << "Documentation did not run during the wait";
            EXPECT_EQ(2, hostwin::PumpMessages()) << "the menu's loop takes both in turn";
        });
    EXPECT_EQ(1, licencesDuringInstall) << "no Install ran nested in the wait";
    EXPECT_EQ(3000u, installedAt) << "the input woke no pause";
    ExpectThreeSecondPoll("posted input");
    EXPECT_EQ(3u, hostwin::MessageWaits().size());
    for (const hostwin::MessageWait &wait : hostwin::MessageWaits())
        EXPECT_EQ((DWORD)WAIT_TIMEOUT, wait.result) << "wait from " << wait.start;
    EXPECT_EQ(2, hostwin::DialogCount(IDD_LICENSE)) << "the queued Install came after the first had returned";
    EXPECT_EQ(2u, hostwin::Starts().size()) << "then the queued Documentation";
}

/* The archive on a slow medium: every write takes 10 ms, so its pieces begin at 0, 10, 20, ... and between
   two of them the menu is painted and answered, as in a pause. */
TEST_F(InstallWaitTest, DuringALongWriteTheMenuIsPaintedAndAnswered)
{
    const DWORD kWriteTime = 10;
    const size_t kPieces = 20;
    struct {
        const char *name;
        size_t size; /* 0: the build's archive, one piece */
        std::vector<uint64_t> invalidAt;
        std::vector<uint64_t> sentAt;
        std::vector<uint64_t> paintedAt, deliveredAt;
    } cases[] = {
        /* What the licence dialog covered is drawn before the first piece, however many there are. */
        {"the licence dialog's remains, one piece", 0, {0}, {}, {0}, {}},
        {"the licence dialog's remains, many pieces", kPieces * EXTRACT_PIECE_SIZE, {0}, {}, {0}, {}},
        {"uncovered during a piece", kPieces * EXTRACT_PIECE_SIZE, {155}, {}, {160}, {}},
        {"sent during a piece", kPieces * EXTRACT_PIECE_SIZE, {}, {155}, {}, {160}},
        {"two paints and a message in one piece", kPieces * EXTRACT_PIECE_SIZE, {161, 169},
         {165}, {170, 170}, {170}},
        {"one in each of three pieces", kPieces * EXTRACT_PIECE_SIZE - 1, {35, 125}, {181},
         {40, 130}, {190}},
        {"during the last piece: taken as the wait begins", kPieces * EXTRACT_PIECE_SIZE, {191}, {195},
         {200}, {200}},
    };
    for (auto &c : cases) {
        SetUp();
        RunInstall(
            [&](HWND mainMenu) {
                if (c.size)
                    hostwin::OverrideResource("SIS", IDR_PACKAGE, std::string(c.size, 'j'));
                hostwin::SetWriteTime(kWriteTime);
                for (uint64_t at : c.invalidAt)
                    hostwin::InvalidateAt(at, mainMenu);
                for (uint64_t at : c.sentAt)
                    hostwin::SendAt(at, mainMenu, kSettingChange, 0, (LPARAM)kEnvironment);
                hostwin::PostAt(15, mainMenu, WM_COMMAND, MAKEWPARAM(IDC_SUPPORT, 0), 0);
                hostwin::PostAt(150, mainMenu, WM_KEYDOWN, VK_RETURN);
            },
            [&](HWND) {
                /* The key went when the hand-off ended; the command waits for the menu's loop. */
                for (const QueuedMessage &m : hostwin::Messages()) {
                    if (!m.sent) {
                        EXPECT_EQ(m.message == WM_KEYDOWN ? MessageState::Removed : MessageState::Pending, m.state)
                            << c.name << ": posted at " << m.at;
                    }
                }
            },
            1);
        const std::vector<hostwin::FileWrite> &writes = hostwin::Writes();
        size_t pieces = c.size ? kPieces : 1;
        ASSERT_EQ(pieces, writes.size()) << c.name;
        EXPECT_EQ(0u, writes[0].at) << c.name;
        uint64_t written = kWriteTime * pieces;
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
        EXPECT_EQ(written, hostwin::ExitCodeQueryTimes(hostwin::Starts()[0].process)[0]) << c.name;
        std::vector<uint64_t> painted, delivered;
        for (const hostwin::PaintRequest &paint : hostwin::PaintRequests()) {
            EXPECT_TRUE(paint.validated) << c.name << ": invalid from " << paint.at;
            painted.insert(painted.end(), paint.dispatchedAt.begin(), paint.dispatchedAt.end());
        }
        for (const QueuedMessage &m : hostwin::Messages())
            if (m.sent)
                delivered.push_back(m.deliveredAt);
        EXPECT_EQ(c.paintedAt, painted) << c.name;
        EXPECT_EQ(c.deliveredAt, delivered) << c.name;
        /* Between every two pieces the queue is looked at, and only for paint: the input stays. */
        for (size_t i = 1; i < writes.size(); i++) {
            bool peeked = false;
            for (const hostwin::MessagePeek &peek : hostwin::MessagePeeks())
                peeked |= peek.at == writes[i].at && peek.first == WM_PAINT && peek.last == WM_PAINT;
            EXPECT_TRUE(peeked) << c.name << ": no look at the queue before the piece at " << writes[i].at;
        }
        for (const hostwin::MessageWait &wait : hostwin::MessageWaits())
            EXPECT_LE(written, wait.start) << c.name << ": no wait during the write";
        EXPECT_EQ(1, hostwin::DialogCount(IDD_LICENSE)) << c.name;
    }
}

TEST_F(InstallWaitTest, AWaitThatFailsStillPausesForTheRestOfTheSecond)
{
    struct {
        const char *name;
        std::vector<int> failingWaits;
        std::vector<uint64_t> sentAt;
        std::vector<DWORD> sleeps;
        std::vector<uint64_t> deliveredAt;
    } cases[] = {
        {"the first wait", {1}, {}, {1000}, {}},
        {"every wait", {1, 2, 3}, {}, {1000, 1000, 1000}, {}},
        {"the wait after a delivery", {2}, {300}, {700}, {300}},
        {"the first wait, with a message sent meanwhile: taken in the next pause", {1}, {300}, {1000}, {1000}},
    };
    for (auto &c : cases) {
        SetUp();
        for (int nth : c.failingWaits)
            hostwin::FailCall(Call::MsgWaitForMultipleObjects, nth, ERROR_INVALID_PARAMETER);
        RunInstall([&](HWND mainMenu) {
            for (uint64_t at : c.sentAt)
                hostwin::SendAt(at, mainMenu, kSettingChange, 0, (LPARAM)kEnvironment);
        });
        ExpectThreeSecondPoll(c.name);
        EXPECT_EQ(c.sleeps, hostwin::Sleeps()) << c.name << ": slept for what was left";
        std::vector<uint64_t> delivered;
        for (const QueuedMessage &sent : hostwin::Messages())
            if (sent.state == MessageState::Delivered)
                delivered.push_back(sent.deliveredAt);
        EXPECT_EQ(c.deliveredAt, delivered) << c.name;
    }
}

}

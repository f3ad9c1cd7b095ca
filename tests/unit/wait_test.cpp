/* The wait for the phone installer, run from the main menu as a user runs it: what other programs send
   to the menu meanwhile is answered within the pause, and what is posted waits for the menu's loop. */
#include "fixture.h"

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

class InstallWaitTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        hostwin::RegPutString("HKCR\\.sis", nullptr, "PhoneSuite.sis");
        hostwin::RegPutString("HKCR\\PhoneSuite.sis\\shell\\open\\command", nullptr, "install.exe \"%1\"");
    }

    /* Starts the launcher, accepts the licence once with a child that is seen running three times, and
       ends the menu. `before` schedules what arrives during the wait, `after` runs when Install returned. */
    void RunInstall(std::function<void(HWND)> before, std::function<void(HWND)> after = nullptr)
    {
        hostwin::ScriptChild({0, {R, R, R, 0}, -1, 0});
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
        EXPECT_EQ(std::vector<std::string>(3, "Sleeping for a second.....\n"), hostwin::DebugOutput()) << row;
        EXPECT_FALSE(hostwin::FileExists("C:\\Setup\\cardwick_ostra.jar")) << row;
        EXPECT_TRUE(hostwin::RegKeyExists("HKCU\\Software\\Cardwick")) << row;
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
        /* One wait per pause and one more after each delivery, for what is left of that second. */
        const std::vector<hostwin::MessageWait> &waits = hostwin::MessageWaits();
        ASSERT_EQ(3 + c.sentAt.size(), waits.size()) << c.name;
        for (const hostwin::MessageWait &wait : waits) {
            uint64_t pauseEnd = (wait.start / 1000 + 1) * 1000;
            EXPECT_EQ((DWORD)QS_SENDMESSAGE, wait.wakeMask) << c.name;
            EXPECT_EQ(pauseEnd - wait.start, wait.timeout) << c.name << ": wait from " << wait.start;
        }
        EXPECT_TRUE(hostwin::Sleeps().empty()) << c.name;
    }
}

TEST_F(InstallWaitTest, PostedInputWaitsUntilInstallHasReturned)
{
    hostwin::RegPutString("HKCR\\.html", nullptr, "htmlfile");
    hostwin::RegPutString("HKCR\\htmlfile\\shell\\open\\command", nullptr, "browser.exe \"%1\"");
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

/* The main menu while the hand-off runs, from the user's Yes to the end of the wait: its four buttons are
   disabled, and the clicks and keys given meanwhile are dropped when it ends, so that none of them runs a
   command afterwards (a click on Install and an Enter behind it would accept the licence unread). What is
   sent and what needs painting is handled as in any pause, and a box of the hand-off is shown with the
   menu usable again. The archive is written in 20 pieces of 10 ms, from 0 to 200 on the virtual clock;
   the installer then runs three pauses of a second, so the wait ends at 3200. */
#include "fixture.h"

#include "install/extract.h"
#include "install/handoff.h"

#include <string>
#include <vector>

namespace {

using hostwin::MessageState;
using hostwin::QueuedMessage;

const DWORD R = STILL_ACTIVE;
const DWORD kWriteTime = 10;
const size_t kPieces = 20;
const uint64_t kWaitStart = kWriteTime * kPieces, kWaitEnd = kWaitStart + 3000;
const int kButtons[] = {IDC_INSTALL, IDC_DOCUMENTATION, IDC_SUPPORT, IDC_EXIT};
const UINT kSettingChange = 0x001A;
const WPARAM kCaption = 2; /* HTCAPTION */

struct Input {
    uint64_t at;
    int control; /* 0: the menu itself */
    UINT message;
    WPARAM wParam;
};
using Inputs = std::vector<Input>;

/* A click as the button gets it, and Enter as the dialog's keyboard interface takes it. */
Inputs Click(uint64_t at, int control)
{
    return {{at, control, WM_LBUTTONDOWN, MK_LBUTTON}, {at + 80, control, WM_LBUTTONUP, 0}};
}
Inputs Enter(uint64_t at) { return {{at, IDC_INSTALL, WM_KEYDOWN, VK_RETURN}, {at + 90, IDC_INSTALL, WM_KEYUP, VK_RETURN}}; }
Inputs operator+(Inputs a, const Inputs &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class BusyMenuTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        RegisterInstaller("install.exe \"%1\"");
        RegisterBrowser("browser.exe \"%1\"");
        hostwin::OverrideResource("SIS", IDR_PACKAGE, std::string(kPieces * EXTRACT_PIECE_SIZE, 'j'));
        hostwin::SetWriteTime(kWriteTime);
        installer = {0, {R, R, R, 0}, -1, 0};
    }

    HWND Button(int id) { return GetDlgItem(menu, id); }

    void Post(const Inputs &input)
    {
        for (const Input &i : input)
            hostwin::PostAt(i.at, i.control ? Button(i.control) : menu, i.message, i.wParam, MAKELPARAM(5, 5));
    }

    /* Starts the launcher and presses Install: Yes to the first licence, No to any later one. `input`
       arrives at its times, and what `before` schedules; `after` runs once Install has returned; then the
       menu's loop takes its turn, and Exit ends the menu unless something ended it. */
    void Run(const Inputs &input, std::function<void()> after = nullptr, std::function<void()> before = nullptr)
    {
        hostwin::ScriptChild(installer);
        hostwin::SetDialogHook([&](HWND dialog, int id) {
            if (id == IDD_LICENSE) {
                hostwin::SendCommand(dialog, hostwin::DialogCount(IDD_LICENSE) == 1 ? IDYES : IDNO);
                return;
            }
            menu = dialog;
            Post(input);
            if (before)
                before();
            hostwin::SendCommand(menu, IDC_INSTALL);
            if (after)
                after();
            hostwin::PumpMessages();
            endedByInput = hostwin::Ended(menu);
            if (!endedByInput)
                hostwin::SendCommand(menu, IDC_EXIT);
        });
        EXPECT_EQ(0, WinMain(hostwin::Module(), nullptr, (LPSTR) "", 0));
    }

    /* The menu as after any Install: every button enabled, the focus on Install. */
    void ExpectIdle(const std::string &row)
    {
        for (int id : kButtons)
            EXPECT_TRUE(hostwin::IsEnabled(Button(id))) << row << ": button " << id;
        EXPECT_TRUE(hostwin::IsEnabled(menu)) << row;
        EXPECT_EQ(IDC_INSTALL, hostwin::FocusId(menu)) << row;
    }

    HWND menu = nullptr;
    bool endedByInput = false;
    hostwin::ChildScript installer; /* the phone installer's; the browser's start takes the default */
};

TEST_F(BusyMenuTest, ClicksAndKeysGivenDuringTheWriteOrTheWaitAreDroppedAndRunNoCommand)
{
    struct {
        const char *name;
        Inputs input;
    } cases[] = {
        {"a click on Install during the wait", Click(1500, IDC_INSTALL)},
        {"a click on Exit during the wait", Click(2500, IDC_EXIT)},
        {"a click on Support during the write", Click(55, IDC_SUPPORT)},
        {"a click on Documentation as the wait begins", Click(kWaitStart, IDC_DOCUMENTATION)},
        {"Enter during the wait", Enter(1200)},
        {"Enter during the write", Enter(35)},
        {"a click on the caption, where a late one would start a move",
         {{900, 0, WM_NCMOUSEMOVE, kCaption}, {901, 0, WM_NCLBUTTONDOWN, kCaption}}},
        {"clicks on Install and Exit and an Enter, one after the other",
         Click(700, IDC_INSTALL) + Click(1300, IDC_EXIT) + Enter(2100)},
        {"a click pressed during the write and released during the wait", Click(150, IDC_INSTALL)},
    };
    for (auto &c : cases) {
        SetUp();
        int licencesAfterInstall = -1;
        Run(c.input, [&] {
            licencesAfterInstall = hostwin::DialogCount(IDD_LICENSE);
            ASSERT_EQ(c.input.size(), hostwin::Messages().size()) << c.name;
            for (const QueuedMessage &m : hostwin::Messages())
                EXPECT_EQ(MessageState::Removed, m.state) << c.name << ": posted at " << m.at << " is gone";
            ExpectIdle(c.name);
        });
        EXPECT_EQ(1, licencesAfterInstall) << c.name;
        EXPECT_EQ(1, hostwin::DialogCount(IDD_LICENSE)) << c.name << ": no licence after the hand-off";
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name << ": no second installer, no browser";
        EXPECT_FALSE(endedByInput) << c.name << ": the menu was still open for its Exit";
        for (const QueuedMessage &m : hostwin::Messages())
            EXPECT_NE(MessageState::Delivered, m.state) << c.name << ": posted at " << m.at;
    }
}

/* What the test above rests on: the same input, given once Install has returned, is carried out. */
TEST_F(BusyMenuTest, TheSameInputGivenAfterTheHandOffIsCarriedOut)
{
    struct {
        const char *name;
        std::function<Inputs(uint64_t)> input;
        int licences;
        size_t starts;
        bool ends;
    } cases[] = {
        {"a click on Install: the licence again", [](uint64_t at) { return Click(at, IDC_INSTALL); }, 2, 1, false},
        {"Enter: the licence again", [](uint64_t at) { return Enter(at); }, 2, 1, false},
        {"a click on Support: the browser", [](uint64_t at) { return Click(at, IDC_SUPPORT); }, 1, 2, false},
        {"a click on Exit: the menu ends", [](uint64_t at) { return Click(at, IDC_EXIT); }, 1, 1, true},
    };
    for (auto &c : cases) {
        SetUp();
        Run({}, [&] {
            Inputs input = c.input(hostwin::Now());
            for (Input &i : input)
                i.at = hostwin::Now();
            Post(input);
        });
        EXPECT_EQ(c.licences, hostwin::DialogCount(IDD_LICENSE)) << c.name;
        EXPECT_EQ(c.starts, hostwin::Starts().size()) << c.name;
        EXPECT_EQ(c.ends, endedByInput) << c.name;
    }
}

TEST_F(BusyMenuTest, TheButtonsAreDisabledFromBeforeTheFirstPieceToTheEndOfTheWait)
{
    int disabledAtStart = -1;
    hostwin::SetStartHook([&] {
        disabledAtStart = 0;
        for (int id : kButtons)
            disabledAtStart += !hostwin::IsEnabled(Button(id));
    });
    Run({}, [&] { ExpectIdle("after the hand-off"); });
    EXPECT_EQ(4, disabledAtStart) << "all four disabled as the installer starts";
    const std::vector<hostwin::EnableCall> &calls = hostwin::EnableCalls();
    ASSERT_EQ(8u, calls.size());
    ASSERT_EQ(kPieces, hostwin::Writes().size());
    /* Each piece moves the clock on by 10 ms: at 0, the first has not been written yet. */
    EXPECT_EQ(0u, hostwin::Writes()[0].at);
    std::vector<uint64_t> queries = hostwin::ExitCodeQueryTimes(hostwin::Starts()[0].process);
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(kWaitEnd, queries.back());
    for (size_t i = 0; i < calls.size(); i++) {
        bool enabling = i >= 4;
        EXPECT_EQ(Button(kButtons[i % 4]), calls[i].window) << "call " << i;
        EXPECT_EQ(enabling, calls[i].enable) << "call " << i;
        EXPECT_EQ(enabling ? kWaitEnd : 0u, calls[i].at) << "call " << i;
    }
}

TEST_F(BusyMenuTest, WhatIsSentAndWhatNeedsPaintingIsHandledAsItArrives)
{
    Run(
        Click(1500, IDC_INSTALL) + Enter(60),
        [] {
            for (const QueuedMessage &m : hostwin::Messages()) {
                if (m.sent) {
                    EXPECT_EQ(MessageState::Delivered, m.state) << "sent at " << m.at;
                    EXPECT_EQ(m.at, m.deliveredAt) << "sent at " << m.at << ": answered at once";
                } else {
                    EXPECT_EQ(MessageState::Removed, m.state) << "posted at " << m.at;
                }
            }
        },
        [&] {
            hostwin::InvalidateAt(55, menu);
            hostwin::InvalidateAt(1500, Button(IDC_INSTALL));
            hostwin::SendAt(120, menu, kSettingChange, 0, (LPARAM) "Environment");
            hostwin::SendAt(2200, menu, kSettingChange, 0, (LPARAM) "Environment");
        });
    const std::vector<hostwin::PaintRequest> &paints = hostwin::PaintRequests();
    ASSERT_EQ(2u, paints.size());
    EXPECT_EQ(std::vector<uint64_t>{60}, paints[0].dispatchedAt) << "between the pieces";
    EXPECT_EQ(std::vector<uint64_t>{1500}, paints[1].dispatchedAt) << "in the wait, the greyed button";
    EXPECT_EQ(1, hostwin::DialogCount(IDD_LICENSE));
}

/* The box says what failed while the menu is usable, as a box without owner leaves it; what was given
   before the box is not carried into it, where an Enter would close it unread. */
TEST_F(BusyMenuTest, ABoxIsShownWithTheButtonsEnabledAndNoInputGivenBeforeIt)
{
    struct {
        const char *name;
        int cutPiece;
        DWORD startError;
        const char *text;
        size_t installerStarts;
    } cases[] = {
        {"the archive cannot be written", 5, 0, FAILURE_TEXT(FAILURE_WRITE), 0},
        {"the installer cannot be started", 0, ERROR_FILE_NOT_FOUND, FAILURE_TEXT(FAILURE_START), 1},
    };
    for (auto &c : cases) {
        SetUp();
        if (c.cutPiece) {
            hostwin::CutWrite(c.cutPiece, 0);
            hostwin::SetNoCreate(HOSTWIN_TEMP_FOLDER); /* nor can the folder of its own be made */
        }
        installer.startError = c.startError;
        bool shown = false;
        hostwin::SetMessageBoxHook([&] {
            shown = true;
            ExpectIdle(c.name);
            /* The write fails at its fifth piece, at 40: releases after that come during the box. */
            for (const QueuedMessage &m : hostwin::Messages()) {
                if (m.at <= hostwin::Now()) {
                    EXPECT_EQ(MessageState::Removed, m.state) << c.name << ": posted at " << m.at << ", before the box";
                }
            }
            EXPECT_EQ(0, hostwin::PumpMessages()) << c.name << ": the box's loop finds nothing to carry out";
            /* A click on the menu while the box is open is answered, as before. */
            Inputs support = Click(hostwin::Now(), IDC_SUPPORT);
            support[1].at = hostwin::Now();
            Post(support);
            EXPECT_EQ(2, hostwin::PumpMessages()) << c.name;
            EXPECT_EQ(c.installerStarts + 1, hostwin::Starts().size()) << c.name << ": the browser started";
        });
        Run(Click(15, IDC_INSTALL) + Enter(25), [&] { ExpectIdle(c.name); });
        ASSERT_EQ(4u + 2u, hostwin::Messages().size()) << c.name;
        EXPECT_EQ(MessageState::Removed, hostwin::Messages()[0].state) << c.name << ": the press on Install";
        EXPECT_EQ(MessageState::Removed, hostwin::Messages()[2].state) << c.name << ": Enter";
        EXPECT_TRUE(shown) << c.name;
        ASSERT_EQ(1u, hostwin::MessageBoxes().size()) << c.name;
        EXPECT_EQ(0, hostwin::MessageBoxes()[0].text.find(c.text)) << c.name << ": " << hostwin::MessageBoxes()[0].text;
        EXPECT_EQ(1, hostwin::DialogCount(IDD_LICENSE)) << c.name;
        EXPECT_FALSE(endedByInput) << c.name;
    }
}

}

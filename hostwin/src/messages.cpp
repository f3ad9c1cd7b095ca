/* The virtual clock, the message queue of the product's thread and the waits that take messages. */
#include "internal.h"

namespace hostwin {
namespace {

const UINT kRemove = 0x0001u; /* PM_REMOVE, which the product never asks for */
const int kBusyLimit = 1000;

uint64_t g_now;
DWORD g_tickBase;
std::vector<MessageWait> g_waits;
std::vector<QueuedMessage> g_messages;
std::vector<bool> g_seen; /* the thread has looked at its queue since that message arrived: it wakes no wait */
int g_atOnce;

bool Wakes(size_t i, DWORD wakeMask)
{
    const QueuedMessage &m = g_messages[i];
    if (g_seen[i] || m.state != MessageState::Pending)
        return false;
    return m.sent ? (wakeMask & QS_SENDMESSAGE) != 0 : (wakeMask & ~QS_SENDMESSAGE) != 0;
}

/* The earliest message that would wake a wait with this mask, or null. */
const QueuedMessage *NextWaking(DWORD wakeMask)
{
    const QueuedMessage *next = nullptr;
    for (size_t i = 0; i < g_messages.size(); i++)
        if (Wakes(i, wakeMask) && (next == nullptr || g_messages[i].at < next->at))
            next = &g_messages[i];
    return next;
}

/* The index of the earliest pending message of that kind that has arrived, or -1. */
int NextArrived(bool sent, HWND window = nullptr, UINT first = 0, UINT last = 0)
{
    int next = -1;
    for (size_t i = 0; i < g_messages.size(); i++) {
        const QueuedMessage &m = g_messages[i];
        if (m.sent != sent || m.state != MessageState::Pending || m.at > g_now)
            continue;
        if (window != nullptr && m.window != window)
            continue;
        if ((first != 0 || last != 0) && (m.message < first || m.message > last))
            continue;
        if (next < 0 || m.at < g_messages[(size_t)next].at)
            next = (int)i;
    }
    return next;
}

/* The procedure may look at the queue itself: nothing is held across the call. */
void Deliver(size_t index)
{
    QueuedMessage m = g_messages[index];
    g_messages[index].state = MessageState::Delivered;
    g_messages[index].deliveredAt = g_now;
    INT_PTR result = CallProcedure(m.window, m.message, m.wParam, m.lParam);
    g_messages[index].result = result;
}

int DeliverSent()
{
    int count = 0;
    for (int i; (i = NextArrived(true)) >= 0; count++)
        Deliver((size_t)i);
    return count;
}

void MarkSeen()
{
    for (size_t i = 0; i < g_messages.size(); i++)
        if (g_messages[i].at <= g_now)
            g_seen[i] = true;
}

void Schedule(uint64_t at, HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool sent)
{
    g_messages.push_back({window, message, wParam, lParam, at, sent, MessageState::Pending, 0, 0});
    g_seen.push_back(false);
}

/* A wait that returns at once, over and over, is a loop that burns the processor. */
bool BusyLoop(const MessageWait &wait)
{
    g_atOnce = wait.result == WAIT_TIMEOUT || wait.end > wait.start ? 0 : g_atOnce + 1;
    return g_atOnce >= kBusyLimit;
}

}

void ResetMessages()
{
    g_now = 0;
    g_tickBase = 0;
    g_waits.clear();
    g_messages.clear();
    g_seen.clear();
    g_atOnce = 0;
}

uint64_t Now() { return g_now; }
void AdvanceClock(DWORD milliseconds) { g_now += milliseconds; }
void SetTickCountBase(DWORD base) { g_tickBase = base; }
const std::vector<MessageWait> &MessageWaits() { return g_waits; }
const std::vector<QueuedMessage> &Messages() { return g_messages; }

void SendAt(uint64_t at, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Schedule(at, window, message, wParam, lParam, true);
}

void PostAt(uint64_t at, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Schedule(at, window, message, wParam, lParam, false);
}

int PumpMessages()
{
    int count = DeliverSent();
    for (int i; (i = NextArrived(false)) >= 0; count++)
        Deliver((size_t)i);
    MarkSeen();
    return count;
}

}

using namespace hostwin;

DWORD WINAPI GetTickCount(void) { return (DWORD)(g_tickBase + g_now); }

DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE *, BOOL, DWORD milliseconds, DWORD wakeMask)
{
    MessageWait wait{g_now, g_now, milliseconds, wakeMask, WAIT_FAILED};
    if (Injected(Call::MsgWaitForMultipleObjects)) {
        g_waits.push_back(wait);
        return WAIT_FAILED;
    }
    if (count != 0) {
        Fail("MsgWaitForMultipleObjects on objects: hostwin waits only for messages");
        SetLastError(ERROR_INVALID_PARAMETER);
        g_waits.push_back(wait);
        return WAIT_FAILED;
    }
    const QueuedMessage *next = NextWaking(wakeMask);
    if (next != nullptr && (milliseconds == INFINITE || next->at < g_now + milliseconds)) {
        if (next->at > g_now)
            g_now = next->at;
        wait.result = WAIT_OBJECT_0;
    } else if (milliseconds == INFINITE) {
        Fail("MsgWaitForMultipleObjects with no timeout, and nothing will wake it: a wait that never ends");
        SetLastError(ERROR_INVALID_PARAMETER);
    } else {
        g_now += milliseconds;
        wait.result = WAIT_TIMEOUT;
    }
    wait.end = g_now;
    if (BusyLoop(wait)) {
        Fail("MsgWaitForMultipleObjects returned at once " + std::to_string(kBusyLimit) + " times in a row: a busy loop");
        g_atOnce = 0;
        if (milliseconds != INFINITE)
            g_now += milliseconds;
        wait.end = g_now;
        wait.result = WAIT_TIMEOUT;
    }
    g_waits.push_back(wait);
    return wait.result;
}

BOOL WINAPI PeekMessageA(LPMSG out, HWND window, UINT first, UINT last, UINT flags)
{
    UINT kinds = flags >> 16; /* the PM_QS_ part; none means every kind */
    if (kinds == 0 || (kinds & QS_SENDMESSAGE) != 0)
        DeliverSent();
    MarkSeen();
    if (kinds != 0 && (kinds & ~QS_SENDMESSAGE) == 0)
        return FALSE; /* sent messages alone were asked for, and they are never returned */
    int i = NextArrived(false, window, first, last);
    if (i < 0)
        return FALSE;
    QueuedMessage &m = g_messages[(size_t)i];
    *out = MSG{m.window, m.message, m.wParam, m.lParam, (DWORD)(g_tickBase + m.at), {0, 0}};
    if (flags & kRemove)
        m.state = MessageState::Removed;
    return TRUE;
}

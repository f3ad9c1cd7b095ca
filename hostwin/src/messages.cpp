/* The virtual clock, the message queue of the product's thread, its paint requests and the waits and
   peeks that take messages. */
#include "internal.h"

#include <algorithm>

namespace hostwin {
namespace {

const int kBusyLimit = 1000;

uint64_t g_now;
DWORD g_tickBase;
std::vector<MessageWait> g_waits;
std::vector<QueuedMessage> g_messages;
std::vector<bool> g_seen; /* the thread has looked at its queue since that message arrived: it wakes no wait */
int g_atOnce;
std::vector<PaintRequest> g_paints;
std::vector<bool> g_paintSeen; /* as g_seen: a request that a peek for paint has looked at is no longer new */
std::vector<MessagePeek> g_peeks;
int g_peeksAtOnce;
uint64_t g_lastPeek;

bool Wakes(size_t i, DWORD wakeMask)
{
    const QueuedMessage &m = g_messages[i];
    if (g_seen[i] || m.state != MessageState::Pending)
        return false;
    return m.sent ? (wakeMask & QS_SENDMESSAGE) != 0 : (wakeMask & ~(QS_SENDMESSAGE | QS_PAINT)) != 0;
}

/* The paint request that PeekMessageA gives WM_PAINT for: the earliest one standing now, or -1. */
int NextPaint(HWND window = nullptr)
{
    for (size_t i = 0; i < g_paints.size(); i++) {
        const PaintRequest &p = g_paints[i];
        if (!p.validated && p.at <= g_now && (window == nullptr || p.window == window))
            return (int)i;
    }
    return -1;
}

/* When the earliest message or paint request that would wake a wait with this mask arrives; false if none. */
bool NextWaking(DWORD wakeMask, uint64_t *at)
{
    bool found = false;
    for (size_t i = 0; i < g_messages.size(); i++)
        if (Wakes(i, wakeMask) && (!found || g_messages[i].at < *at)) {
            *at = g_messages[i].at;
            found = true;
        }
    if (wakeMask & QS_PAINT)
        for (size_t i = 0; i < g_paints.size(); i++)
            if (!g_paints[i].validated && !g_paintSeen[i] && (!found || g_paints[i].at < *at)) {
                *at = g_paints[i].at;
                found = true;
            }
    return found;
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
    INT_PTR result = m.sent ? CallProcedure(m.window, m.message, m.wParam, m.lParam)
                            : DispatchPosted(m.window, m.message, m.wParam, m.lParam);
    g_messages[index].result = result;
}

int DeliverSent()
{
    int count = 0;
    for (int i; (i = NextArrived(true)) >= 0; count++)
        Deliver((size_t)i);
    return count;
}

/* What BeginPaint and EndPaint in the window's procedure do to its standing requests. */
void Painted(HWND window)
{
    for (PaintRequest &p : g_paints)
        if (p.window == window && !p.validated && p.at <= g_now) {
            p.dispatchedAt.push_back(g_now);
            p.validated = p.validates;
        }
}

/* One WM_PAINT for each window with a standing request, as a turn of a message loop gives them. */
int PaintAll()
{
    std::vector<HWND> windows;
    for (const PaintRequest &p : g_paints)
        if (!p.validated && p.at <= g_now && std::find(windows.begin(), windows.end(), p.window) == windows.end())
            windows.push_back(p.window);
    for (HWND window : windows) {
        MSG m{window, WM_PAINT, 0, 0, (DWORD)(g_tickBase + g_now), {0, 0}};
        DispatchMessageA(&m);
    }
    return (int)windows.size();
}

void MarkSeen(bool paints = true)
{
    for (size_t i = 0; i < g_messages.size(); i++)
        if (g_messages[i].at <= g_now)
            g_seen[i] = true;
    for (size_t i = 0; paints && i < g_paints.size(); i++)
        if (g_paints[i].at <= g_now)
            g_paintSeen[i] = true;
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

/* So is a thread that peeks over and over while nothing moves the clock on. */
bool BusyPeeking()
{
    g_peeksAtOnce = g_lastPeek == g_now ? g_peeksAtOnce + 1 : 1;
    g_lastPeek = g_now;
    return g_peeksAtOnce > kBusyLimit;
}

BOOL Peek(LPMSG out, HWND window, UINT first, UINT last, UINT flags)
{
    UINT kinds = flags >> 16; /* the PM_QS_ part; none means every kind */
    if (kinds == 0 || (kinds & QS_SENDMESSAGE) != 0)
        DeliverSent();
    MarkSeen(kinds == 0 || (kinds & QS_PAINT) != 0);
    if (kinds == 0 || (kinds & ~(QS_SENDMESSAGE | QS_PAINT)) != 0) {
        int i = NextArrived(false, window, first, last);
        if (i >= 0) {
            QueuedMessage &m = g_messages[(size_t)i];
            *out = MSG{m.window, m.message, m.wParam, m.lParam, (DWORD)(g_tickBase + m.at), {0, 0}};
            if (flags & PM_REMOVE)
                m.state = MessageState::Removed;
            return TRUE;
        }
    }
    bool paintPasses = (first == 0 && last == 0) || (first <= WM_PAINT && WM_PAINT <= last);
    int p = (kinds == 0 || (kinds & QS_PAINT) != 0) && paintPasses ? NextPaint(window) : -1;
    if (p < 0)
        return FALSE;
    /* Not removed, PM_REMOVE or not: it comes back until the window validates it. */
    *out = MSG{g_paints[(size_t)p].window, WM_PAINT, 0, 0, (DWORD)(g_tickBase + g_now), {0, 0}};
    return TRUE;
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
    g_paints.clear();
    g_paintSeen.clear();
    g_peeks.clear();
    g_peeksAtOnce = 0;
    g_lastPeek = 0;
}

uint64_t Now() { return g_now; }
void AdvanceClock(DWORD milliseconds)
{
    g_now += milliseconds;
    ReleaseDueHolds();
}
void SetTickCountBase(DWORD base) { g_tickBase = base; }
const std::vector<MessageWait> &MessageWaits() { return g_waits; }
const std::vector<QueuedMessage> &Messages() { return g_messages; }
const std::vector<PaintRequest> &PaintRequests() { return g_paints; }
const std::vector<MessagePeek> &MessagePeeks() { return g_peeks; }

void InvalidateAt(uint64_t at, HWND window, bool validates)
{
    g_paints.push_back({window, at, validates, {}, false});
    g_paintSeen.push_back(false);
}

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
    count += PaintAll();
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
    uint64_t next;
    if (NextWaking(wakeMask, &next) && (milliseconds == INFINITE || next < g_now + milliseconds)) {
        if (next > g_now)
            g_now = next;
        wait.result = WAIT_OBJECT_0;
    } else if (milliseconds == INFINITE) {
        Fail("MsgWaitForMultipleObjects with no timeout, and nothing will wake it: a wait that never ends");
        SetLastError(ERROR_INVALID_PARAMETER);
    } else {
        g_now += milliseconds;
        wait.result = WAIT_TIMEOUT;
    }
    wait.end = g_now;
    ReleaseDueHolds();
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
    g_peeks.push_back({g_now, window, first, last, flags, 0});
    if (BusyPeeking()) {
        Fail("PeekMessageA called " + std::to_string(kBusyLimit) + " times with the clock standing: a busy loop");
        g_peeksAtOnce = 0;
        return FALSE;
    }
    BOOL got = Peek(out, window, first, last, flags);
    if (got)
        g_peeks.back().message = out->message;
    return got;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != nullptr && Use("PostMessageA", window, Kind::Window) == nullptr)
        return FALSE;
    Schedule(g_now, window, message, wParam, lParam, false);
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG *message)
{
    if (message == nullptr || message->hwnd == nullptr)
        return 0; /* a thread's own message has no procedure */
    LRESULT result = CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
    if (message->message == WM_PAINT)
        Painted(message->hwnd);
    return result;
}

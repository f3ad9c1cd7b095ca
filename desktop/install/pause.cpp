#include "install/pause.h"

/* The phone installer may send to our windows and wait for the answer (a WM_SETTINGCHANGE broadcast, a
   DDE start): a pause that took no messages would leave both sides waiting for each other. A thread
   that has not peeked for 5 s is judged hung, so every pause peeks. Only sent messages and WM_PAINT are
   handled; posted input stays queued, so no command runs nested, but the menu is drawn (the hand-off drops
   the clicks and keys once it has ended). */
void PauseAnswering(DWORD milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        HWND painted = NULL;
        while (PeekMessageA(&message, NULL, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            if (message.hwnd == painted)
                break; /* left standing by its window: peeks would give it forever (and, seen, it wakes no wait) */
            painted = message.hwnd;
            DispatchMessageA(&message);
        }
        DWORD elapsed = GetTickCount() - start; /* unsigned: right across the tick count's wrap */
        if (elapsed >= milliseconds)
            return;
        DWORD left = milliseconds - elapsed;
        DWORD woke = MsgWaitForMultipleObjects(0, NULL, FALSE, left, QS_SENDMESSAGE | QS_PAINT);
        if (woke == WAIT_FAILED) {
            Sleep(left); /* still one poll a second, just deaf to senders this once */
            return;
        }
        if (woke != WAIT_OBJECT_0)
            return;
    }
}

#ifndef CARDWICK_PAUSE_H
#define CARDWICK_PAUSE_H
#include <windows.h>

/* Returns after `milliseconds`, having answered meanwhile what is sent to the thread's windows and painted
   what needs it; posted input stays queued. 0: one round of that, no wait. The wait for the phone installer
   pauses so between its polls, the archive's write between its pieces, and the Install road once before the
   write, so that the menu keeps answering: docs/behaviour.md#while-it-writes-and-waits. */
void PauseAnswering(DWORD milliseconds);

#endif

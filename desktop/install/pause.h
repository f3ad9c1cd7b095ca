#ifndef CARDWICK_PAUSE_H
#define CARDWICK_PAUSE_H
#include <windows.h>

/* Answers what is sent to the thread's windows and paints what needs it, for `milliseconds`; posted input
   stays queued. 0: one round of that, no wait. The wait for the phone installer pauses so between its
   polls, and the archive's write between its pieces. */
void PauseBetweenPolls(DWORD milliseconds);

#endif

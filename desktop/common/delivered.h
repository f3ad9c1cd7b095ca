#ifndef CARDWICK_DELIVERED_H
#define CARDWICK_DELIVERED_H
#include <windows.h>

/* Returns 1 when a call that answers with the count it delivered, or else with 0 (it failed) or the size it
   would need, delivered: an answer from 1 to most. The count is the call's own: ExpandEnvironmentStrings
   counts the NUL, the path calls do not, so a path call given n bytes delivers at most n - 1. */
inline int Delivered(DWORD answer, DWORD most)
{
    return answer - 1 < most; /* unsigned: 0 wraps past any most */
}

/* Returns 1 when a path call (GetShortPathName, GetCurrentDirectory, GetTempPath, SearchPath) given a buffer
   of MAX_PATH delivered the path. */
inline int PathDelivered(DWORD length)
{
    return Delivered(length, MAX_PATH - 1);
}

#endif

#ifndef CARDWICK_WEBPAGE_H
#define CARDWICK_WEBPAGE_H
#include <windows.h>

/* The longest web address that OpenWebPage is given; configure refuses a web host that makes a longer one. */
#define WEB_ADDRESS_MAX_LENGTH 127
/* An open command as long as a path can be, a blank, the longest address and the NUL: any registered
   command of up to MAX_PATH - 1 characters takes the address appended. */
#define BROWSER_COMMAND_CAPACITY (MAX_PATH - 1 + 1 + WEB_ADDRESS_MAX_LENGTH + 1)

/* Opens address with the user's web browser, without waiting for it; nothing is shown when there is none
   that can be started. Which browser: docs/behaviour.md#which-program. */
void OpenWebPage(LPCSTR address);

#endif

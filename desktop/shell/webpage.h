#ifndef CARDWICK_WEBPAGE_H
#define CARDWICK_WEBPAGE_H
#include <windows.h>

#define BROWSER_COMMAND_CAPACITY 388

void OpenWebPage(LPCSTR address);

#endif

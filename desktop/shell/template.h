#ifndef CARDWICK_TEMPLATE_H
#define CARDWICK_TEMPLATE_H
#include <windows.h>

/* Returns 1 when a placeholder with a present argument was replaced. fitted gets 0 when the expansion
   did not fit in capacity; the output is then the empty string, never a command cut short. */
int ExpandCommandTemplate(LPSTR output, int capacity, LPCSTR commandTemplate,
                          const LPCSTR *arguments, int argumentCount, int *fitted);
/* The same, and when nothing was substituted, appended expanded after it with the same arguments. */
int ExpandAppending(LPSTR output, int capacity, LPCSTR commandTemplate, LPCSTR appended,
                    const LPCSTR *arguments, int argumentCount, int *fitted);
/* Returns 1 when commandLine (capacity bytes) holds the registered command with its one argument, by the
   placeholders or else appended after a blank; 0, with an empty command line, when the whole of it does not
   fit. */
int BuildCommandLine(LPSTR commandLine, int capacity, LPCSTR openCommand, LPCSTR argument);

#endif

/* Shared by the stand-in programs: their argument, and (log_line.h) a log line appended to a file. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "log_line.h"

/* The command line's last argument: the last quoted string, or else the last blank-separated word. */
static void LastArgument(char *argument, size_t capacity)
{
    const char *line = GetCommandLineA();
    const char *end = line + strlen(line);
    while (end > line && end[-1] == ' ')
        end--;
    const char *start = end;
    if (end > line && end[-1] == '"') {
        end--;
        start = end;
        while (start > line && start[-1] != '"')
            start--;
    } else {
        while (start > line && start[-1] != ' ')
            start--;
    }
    snprintf(argument, capacity, "%.*s", (int)(end - start), start);
}

#include "shell/launch.h"
#include "shell/template.h"

static int HasBlank(LPCSTR text)
{
    for (; *text != '\0'; text++) {
        if (*text == ' ' || *text == '\t')
            return 1;
    }
    return 0;
}

/* A path with a blank (a volume without short names) would reach the program split in pieces: quote it. */
static int AppendArgument(LPSTR commandLine, int capacity, LPCSTR argument)
{
    int quoted = HasBlank(argument);
    int needed = lstrlenA(commandLine) + 1 + lstrlenA(argument) + (quoted ? 2 : 0);
    if (needed >= capacity) {
        commandLine[0] = '\0';
        return 0;
    }
    lstrcatA(commandLine, quoted ? " \"" : " ");
    lstrcatA(commandLine, argument);
    if (quoted)
        lstrcatA(commandLine, "\"");
    return 1;
}

int BuildCommandLine(LPSTR commandLine, int capacity, LPCSTR openCommand, LPCSTR argument)
{
    int fitted;
    int substituted = ExpandCommandTemplate(commandLine, capacity, openCommand, &argument, 1, &fitted);
    if (!fitted)
        return 0;
    return substituted ? 1 : AppendArgument(commandLine, capacity, argument);
}

int StartProcess(LPSTR commandLine, PROCESS_INFORMATION *child)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    return CreateProcessA(NULL, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, child) != 0;
}

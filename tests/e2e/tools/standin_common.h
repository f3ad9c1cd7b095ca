/* Shared by the stand-in programs: their argument, and a log line appended to a file. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The command line after the program's name, with one pair of surrounding quotes taken off. */
static void LastArgument(char *argument, size_t capacity)
{
    const char *line = GetCommandLineA();
    if (*line == '"') {
        line = strchr(line + 1, '"');
        line = line ? line + 1 : "";
    } else {
        while (*line && *line != ' ')
            line++;
    }
    while (*line == ' ')
        line++;
    snprintf(argument, capacity, "%s", line);
    size_t length = strlen(argument);
    if (length >= 2 && argument[0] == '"' && argument[length - 1] == '"') {
        memmove(argument, argument + 1, length - 2);
        argument[length - 2] = '\0';
    }
}

static void LogLine(const char *logPath, const char *key, const char *value)
{
    FILE *log = fopen(logPath, "ab");
    if (log == NULL)
        return;
    fprintf(log, "%s=%s\n", key, value);
    fclose(log);
}

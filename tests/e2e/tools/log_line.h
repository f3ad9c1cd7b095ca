/* A line "key=value" appended to the log that a test reads, by the stand-ins and the AutoPlay start. */
#ifndef CARDWICK_LOG_LINE_H
#define CARDWICK_LOG_LINE_H
#include <stdio.h>

static void LogLine(const char *logPath, const char *key, const char *value)
{
    FILE *log = fopen(logPath, "ab");
    if (log == NULL)
        return;
    fprintf(log, "%s=%s\n", key, value);
    fclose(log);
}

#endif

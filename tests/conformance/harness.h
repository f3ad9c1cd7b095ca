/* A small harness for the conformance tables: each check prints what it got beside what was expected and
   the line of its row; the program's exit code is the number of failed checks (capped at 100).

   One source runs on hostwin and on Windows (under Wine). Where Wine does not do what Windows documents,
   the row still expects Windows' behaviour and accepts Wine's through wine_differs(), which names the
   difference from the list of known Wine differences in conformance.cpp: on hostwin and on Windows itself
   it accepts nothing, so hostwin is always held to the documentation. */
#ifndef CONFORMANCE_HARNESS_H
#define CONFORMANCE_HARNESS_H

#include <stdarg.h>
#include <stdio.h>

struct Harness {
    const char *table; /* the table being run, named in every failure */
    const char *row;   /* the row of it, when it has one */
    int checks, failures, wineDifferences;
    bool underWine;
};
extern Harness g_harness;

inline void BeginTable(const char *name)
{
    g_harness.table = name;
    g_harness.row = "";
    fflush(stdout);
}

inline void BeginRow(const char *name) { g_harness.row = name; }

#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
inline bool OkAt(int line, bool passed, const char *format, ...)
{
    g_harness.checks++;
    if (passed)
        return true;
    g_harness.failures++;
    printf("conformance.cpp:%d: %s%s%s: ", line, g_harness.table, *g_harness.row ? " / " : "", g_harness.row);
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    printf("\n");
    return false;
}
#define ok(passed, ...) OkAt(__LINE__, (passed), __VA_ARGS__)

/* Under Wine only: whether the known difference `name` explains what the row got. */
inline bool WineDiffersAt(int line, const char *name, bool explains)
{
    if (!g_harness.underWine || !explains)
        return false;
    g_harness.wineDifferences++;
    printf("conformance.cpp:%d: %s%s%s: known Wine difference: %s\n", line, g_harness.table,
           *g_harness.row ? " / " : "", g_harness.row, name);
    return true;
}
#define wine_differs(name, explains) WineDiffersAt(__LINE__, name, (explains))

#endif

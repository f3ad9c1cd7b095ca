#include "shell/template.h"

/* length counts what the expansion needs, also past the capacity: then it did not fit. */
typedef struct {
    LPSTR text;
    int capacity;
    int length;
} OUTPUT_TEXT;

static void PutChar(OUTPUT_TEXT *out, char c)
{
    if (out->length + 1 < out->capacity)
        out->text[out->length] = c;
    out->length++;
}

static void PutText(OUTPUT_TEXT *out, LPCSTR text)
{
    while (*text != '\0')
        PutChar(out, *text++);
}

static LPCSTR ArgumentAt(const LPCSTR *arguments, int argumentCount, char digit)
{
    int index = digit - '1';
    return index < argumentCount ? arguments[index] : NULL;
}

/* Handles the character after a "%"; returns 1 when it was a placeholder with a present argument. */
static int ExpandPercent(OUTPUT_TEXT *out, char next, const LPCSTR *arguments, int argumentCount)
{
    /* As the shell reads them: "%L" is the file's long name, the first argument, and so are "%V", the
       verb's file, and "%0", the file; "%*" the arguments after it, of which an open command has none. */
    char letter = next | 0x20;
    if (letter == 'l' || letter == 'v' || next == '0')
        next = '1';
    if (next == '*')
        return 0;
    if (next < '1' || next > '9') {
        PutChar(out, next);
        return 0;
    }
    LPCSTR argument = ArgumentAt(arguments, argumentCount, next);
    if (argument == NULL)
        return 0;
    PutText(out, argument);
    return 1;
}

static int PutExpanded(OUTPUT_TEXT *out, LPCSTR scan, const LPCSTR *arguments, int argumentCount)
{
    int substituted = 0;
    while (*scan != '\0') {
        if (*scan != '%') {
            PutChar(out, *scan++);
        } else if (scan[1] == '\0') {
            scan++;
        } else {
            substituted |= ExpandPercent(out, scan[1], arguments, argumentCount);
            scan += 2;
        }
    }
    return substituted;
}

int ExpandAppending(LPSTR output, int capacity, LPCSTR commandTemplate, LPCSTR appended,
                    const LPCSTR *arguments, int argumentCount, int *fitted)
{
    OUTPUT_TEXT out = { output, capacity, 0 };
    *fitted = 0;
    if (capacity < 1)
        return 0;
    int substituted = PutExpanded(&out, commandTemplate, arguments, argumentCount);
    if (!substituted && appended != NULL)
        PutExpanded(&out, appended, arguments, argumentCount);
    *fitted = out.length < capacity;
    output[*fitted ? out.length : 0] = '\0';
    return substituted;
}

int ExpandCommandTemplate(LPSTR output, int capacity, LPCSTR commandTemplate,
                          const LPCSTR *arguments, int argumentCount, int *fitted)
{
    return ExpandAppending(output, capacity, commandTemplate, NULL, arguments, argumentCount, fitted);
}

static int HasBlank(LPCSTR text)
{
    for (; *text != '\0'; text++) {
        if (*text == ' ' || *text == '\t')
            return 1;
    }
    return 0;
}

int BuildCommandLine(LPSTR commandLine, int capacity, LPCSTR openCommand, LPCSTR argument)
{
    int fitted;
    /* A path with a blank (a volume without short names) would reach the program split in pieces: quote it. */
    ExpandAppending(commandLine, capacity, openCommand, HasBlank(argument) ? " \"%1\"" : " %1", &argument, 1, &fitted);
    return fitted;
}

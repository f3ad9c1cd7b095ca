/* Conformance tables: the rules of each Windows call that hostwin provides and the launcher uses, as
   Windows documents them, with their edges: buffers of exactly the size, one short and none; the NUL in
   every count; last-error values; code pages 1252, 932 and 65001; sharing and attributes of files; value
   types and sizes in the registry; the message queue's filters and wakes; disabled buttons and what they do
   with a click and an Enter; processes and exit codes.

   The same source runs against hostwin (the host preset's ctest) and, built with MinGW, under Wine in
   both prefix kinds (the windows preset's). Rows that start real programs run on Windows only; rows that
   need hostwin's failure injection on the host only. Each check prints got beside expected.

   Run with no argument: every table. With "codepage": only the tables that depend on the ANSI code page,
   for a second run under another locale. */
#include "harness.h"
#include "platform.h"

#include "setup/setup.h"

#include <stdlib.h>

#ifdef CONFORMANCE_HOST
#include "hostwin.h"
#endif

Harness g_harness;

/* Where Wine 8 does not do what Windows documents: the rows that meet one accept Wine's behaviour through
   wine_differs() with its name, and expect Windows' everywhere else, hostwin included. */
#define WINE_UTF8_TAKES_FLAGS \
    "WideCharToMultiByte(CP_UTF8) takes WC_NO_BEST_FIT_CHARS, which Windows refuses with ERROR_INVALID_FLAGS"
#define WINE_UTF8_TAKES_USED_DEFAULT \
    "WideCharToMultiByte(CP_UTF8) takes lpUsedDefaultChar, which Windows refuses with ERROR_INVALID_PARAMETER"
#define WINE_ROOT_WRITES_READ_ONLY \
    "run as root, Wine opens a read-only file for writing (Windows: ERROR_ACCESS_DENIED)"
#define WINE_DISABLED_BUTTON_CLICKS \
    "a disabled button sends BN_CLICKED for BM_CLICK and for a click posted to it (Windows: none)"
#define WINE_SETS_TIME_WHILE_READING \
    "SetFileTime succeeds through a handle opened for reading only (Windows: ERROR_ACCESS_DENIED)"
#define WINE_NO_CONTROL_ERROR \
    "GetDlgItem of a missing control leaves the last error alone (Windows: ERROR_CONTROL_ID_NOT_FOUND)"
#define WINE_OPENS_PENDING_DELETE \
    "a file whose delete is pending opens, and deletes again (Windows: ERROR_ACCESS_DENIED)"
#define WINE_LONG_TEMP_PATH_FAILS \
    "GetTempPathW of a temp path longer than its buffer fails with 0 (Windows: the size it needs)"

namespace {

const char kSentinel = '\x5a';

/* Text helpers over UTF-16 of either kind, and for printing what a row got. */
int WLen(const WCHAR *text)
{
    int n = 0;
    while (text[n] != 0)
        n++;
    return n;
}

bool WSame(const WCHAR *a, const WCHAR *b)
{
    int i = 0;
    for (; a[i] != 0 && a[i] == b[i]; i++) {
    }
    return a[i] == b[i];
}

void WCopy(WCHAR *target, const WCHAR *source)
{
    while ((*target++ = *source++) != 0) {
    }
}

void WAppend(WCHAR *target, const WCHAR *source) { WCopy(target + WLen(target), source); }

bool Same(const char *a, const char *b, int count)
{
    for (int i = 0; i < count; i++)
        if (a[i] != b[i])
            return false;
    return true;
}

bool SameText(const char *a, const char *b) { return lstrlenA(a) == lstrlenA(b) && Same(a, b, lstrlenA(a)); }

/* Bytes as "61 62 00"; four rotating buffers, so one message may show several. */
const char *Bytes(const void *data, int count)
{
    static char texts[4][200];
    static int next;
    char *text = texts[next++ % 4];
    text[0] = '\0';
    for (int i = 0; i < count && i < 60; i++)
        snprintf(text + lstrlenA(text), 4, "%02x ", (unsigned char)((const char *)data)[i]);
    return text;
}

/* UTF-16 as UTF-8 bytes would be overkill here: as hex code units. */
const char *Units(const WCHAR *text)
{
    static char texts[4][400];
    static int next;
    char *out = texts[next++ % 4];
    out[0] = '\0';
    for (int i = 0; text[i] != 0 && i < 90; i++) {
        if (text[i] >= 0x20 && text[i] < 0x7f)
            snprintf(out + lstrlenA(out), 2, "%c", (char)text[i]);
        else
            snprintf(out + lstrlenA(out), 8, "<%04x>", (unsigned)text[i]);
    }
    return out;
}

bool Intact(const char *buffer, int from, int to)
{
    for (int i = from; i < to; i++)
        if (buffer[i] != kSentinel)
            return false;
    return true;
}

bool IntactW(const WCHAR *buffer, int from, int to)
{
    for (int i = from; i < to; i++)
        if (buffer[i] != (WCHAR)0x5a5a)
            return false;
    return true;
}

void Fill(void *buffer, int bytes)
{
    for (int i = 0; i < bytes; i++)
        ((char *)buffer)[i] = kSentinel;
}

/* The folder that the run started in, where every table makes what it needs. */
char g_base[MAX_PATH];
WCHAR g_baseW[MAX_PATH];

void Under(char *path, const char *name)
{
    lstrcpyA(path, g_base);
    lstrcatA(path, "\\");
    lstrcatA(path, name);
}

void UnderW(WCHAR *path, const WCHAR *name)
{
    WCopy(path, g_baseW);
    WAppend(path, W("\\"));
    WAppend(path, name);
}

/* ---- Strings and formatting ---- */

/* The rows of a call that reports a length for a buffer (GetCurrentDirectory, GetShortPathName): room to
   spare, exactly the size, one short and none, with what each gives for a text of `length` characters. */
struct SizeRow {
    const char *name;
    DWORD capacity;
    DWORD result;
};
const int SIZE_ROWS = 4;

void MakeSizeRows(SizeRow *rows, DWORD length)
{
    rows[0] = {"room to spare", MAX_PATH, length};
    rows[1] = {"exactly the size", length + 1, length};
    rows[2] = {"one short gives the size with the NUL", length, length + 1};
    rows[3] = {"none gives the size with the NUL", 0, length + 1};
}

/* The size rows of a call that gives a folder's path into a buffer of the capacity it is told. */
void WidePathSizeRows(DWORD(WINAPI *call)(DWORD, LPWSTR), const WCHAR *expected)
{
    int length = WLen(expected);
    WCHAR got[MAX_PATH + 8];
    SizeRow rows[SIZE_ROWS];
    MakeSizeRows(rows, (DWORD)length);
    for (auto &row : rows) {
        BeginRow(row.name);
        Fill(got, sizeof got);
        DWORD result = call(row.capacity, row.capacity ? got : NULL);
        ok(result == row.result, "got %lu, expected %lu", (unsigned long)result, (unsigned long)row.result);
        if (row.result == (DWORD)length)
            ok(WSame(got, expected), "got %s, expected %s", Units(got), Units(expected));
        ok(IntactW(got, row.capacity, MAX_PATH + 8), "nothing past the capacity");
    }
}

void TestStrings()
{
    BeginTable("lstrlenA, lstrcpyA, lstrcatA");
    ok(lstrlenA(NULL) == 0, "lstrlenA(NULL): got %d, expected 0", lstrlenA(NULL));
    ok(lstrlenA("") == 0 && lstrlenA("abc") == 3, "lstrlenA(\"abc\"): got %d, expected 3", lstrlenA("abc"));
    char text[16];
    Fill(text, sizeof text);
    ok(lstrcpyA(text, "ab") == text && Same(text, "ab\0", 3) && Intact(text, 3, 16), "lstrcpyA: got %s",
       Bytes(text, 5));
    ok(lstrcatA(text, "cd") == text && Same(text, "abcd\0", 5) && Intact(text, 5, 16), "lstrcatA: got %s",
       Bytes(text, 7));

    BeginTable("wsprintfA");
    struct {
        const char *name;
        int got;
        const char *text;
        const char *expected;
    } rows[] = {
        {"two %s", 0, NULL, "Could not start x.exe y"},
        {"%d %u %x %X %c %%", 0, NULL, "-5 4294967295 ff FF q %"},
        {"%lu and %hd", 0, NULL, "7 and -2"},
    };
    char outputs[3][64];
    rows[0].got = wsprintfA(outputs[0], "Could not %s %s", "start", "x.exe y");
    rows[1].got = wsprintfA(outputs[1], "%d %u %x %X %c %%", -5, 0xffffffffu, 255u, 255u, 'q');
    rows[2].got = wsprintfA(outputs[2], "%lu and %hd", (unsigned long)7, -2);
    for (int i = 0; i < 3; i++) {
        rows[i].text = outputs[i];
        ok(rows[i].got == lstrlenA(rows[i].expected) && SameText(rows[i].text, rows[i].expected),
           "%s: got %d \"%s\", expected %d \"%s\"", rows[i].name, rows[i].got, rows[i].text,
           lstrlenA(rows[i].expected), rows[i].expected);
    }
    /* Its buffer holds at most 1024 bytes: a longer result is cut there, and nothing past it is written. */
    static char longText[1101], output[1100];
    for (int i = 0; i < 1100; i++)
        longText[i] = 'a' + i % 26;
    longText[1100] = '\0';
    Fill(output, sizeof output);
    int got = wsprintfA(output, "%s", longText);
    ok(got >= 1023 && got <= 1024, "a 1100-byte result: got %d, expected 1023 or 1024", got);
    ok(Same(output, longText, 1023), "a 1100-byte result: its first 1023 bytes");
    ok(Intact(output, 1024, sizeof output), "a 1100-byte result: no byte written past the 1024th");
}

/* ---- WideCharToMultiByte ---- */

void TestWideToAnsi()
{
    BeginTable("WideCharToMultiByte");
    const BOOL kUnset = 7;
    struct Row {
        const char *name;
        UINT codePage;
        DWORD flags;
        const WCHAR *wide;
        int count, capacity;
        bool askUsedDefault;
        int result; /* 0: fails with `error` */
        const char *bytes;
        BOOL usedDefault; /* kUnset: not asked */
        DWORD error;
        const char *wine = NULL; /* a known difference of Wine's, and what it gives instead */
        int wineResult = 0;
    } rows[] = {
        {"1252, -1 counts the NUL", 1252, 0, W("abc"), -1, 8, true, 4, "abc", FALSE, 0},
        {"1252, exactly the size", 1252, 0, W("abc"), -1, 4, true, 4, "abc", FALSE, 0},
        {"1252, one short", 1252, 0, W("abc"), -1, 3, false, 0, NULL, kUnset, ERROR_INSUFFICIENT_BUFFER},
        {"1252, a count writes no NUL", 1252, 0, W("abc"), 3, 8, false, 3, "abc", kUnset, 0},
        {"1252, capacity 0 gives the size", 1252, 0, W("abc"), -1, 0, false, 4, NULL, kUnset, 0},
        {"1252, the euro sign", 1252, 0, W("\u20ac"), -1, 8, true, 2, "\x80", FALSE, 0},
        {"1252, best fit for L with stroke and z with acute", 1252, 0, W("\u0141\u00f3d\u017a"), -1, 8, true, 5,
         "L\xf3" "dz", FALSE, 0},
        {"1252, no best fit: the default character, and it says so", 1252, WC_NO_BEST_FIT_CHARS,
         W("\u0141\u00f3d\u017a"), -1, 8, true, 5, "?\xf3" "d?", TRUE, 0},
        {"1252, Cyrillic has no fit", 1252, 0, W("\u0414\u043e\u043c"), -1, 8, true, 4, "???", TRUE, 0},
        {"932, a character whose second byte is the backslash", 932, 0, W("\u30bd"), -1, 8, true, 3, "\x83\x5c",
         FALSE, 0},
        {"932, katakana", 932, WC_NO_BEST_FIT_CHARS, W("\u30bd\u30d5\u30c8"), -1, 8, true, 7,
         "\x83\x5c\x83\x74\x83\x67", FALSE, 0},
        {"932, half-width katakana", 932, 0, W("\uff71"), -1, 8, true, 2, "\xb1", FALSE, 0},
        {"932, L with stroke, no best fit", 932, WC_NO_BEST_FIT_CHARS, W("\u0141"), -1, 8, true, 2, "?", TRUE, 0},
        {"932, one short ends inside a character", 932, 0, W("a\u30bd"), -1, 3, false, 0, NULL, kUnset,
         ERROR_INSUFFICIENT_BUFFER},
        {"65001, every name", 65001, 0, W("\u0141\u00f3d\u017a"), -1, 16, false, 8, "\xc5\x81\xc3\xb3" "d\xc5\xba",
         kUnset, 0},
        {"65001, an unpaired surrogate becomes U+FFFD", 65001, 0, W("\xd800"), 1, 16, false, 3, "\xef\xbf\xbd",
         kUnset, 0},
        {"65001 refuses the best-fit flag", 65001, WC_NO_BEST_FIT_CHARS, W("abc"), -1, 16, false, 0, NULL, kUnset,
         ERROR_INVALID_FLAGS, WINE_UTF8_TAKES_FLAGS, 4},
        {"65001 refuses the used-default question", 65001, 0, W("abc"), -1, 16, true, 0, NULL, kUnset,
         ERROR_INVALID_PARAMETER, WINE_UTF8_TAKES_USED_DEFAULT, 4},
        {"a negative capacity", 1252, 0, W("abc"), -1, -1, false, 0, NULL, kUnset, ERROR_INVALID_PARAMETER},
        {"no text", 1252, 0, NULL, -1, 16, false, 0, NULL, kUnset, ERROR_INVALID_PARAMETER},
    };
    /* The documentation is silent on it; Wine, and hostwin with it, answer the used-default question even
       when the room runs out, and the launcher's first conversion (which has the room) does not depend on it. */
    BeginRow("1252, one short: usedDefault is answered all the same");
    platform::SetAnsiCodePage(1252);
    const BOOL befores[] = {FALSE, TRUE};
    for (BOOL before : befores) {
        char out[8];
        BOOL usedDefault = before;
        int got = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, W("\u0141\u00f3d\u017a"), -1, out, 4, NULL,
                                      &usedDefault);
        ok(got == 0 && usedDefault == TRUE, "got %d, usedDefault %d, expected 0 and 1", got, usedDefault);
    }
    for (const Row &row : rows) {
        BeginRow(row.name);
        platform::SetAnsiCodePage(row.codePage); /* hostwin converts in the ANSI code page only */
        char out[24];
        Fill(out, sizeof out);
        BOOL usedDefault = kUnset;
        SetLastError(0xdeadbeef);
        int got = WideCharToMultiByte(row.codePage, row.flags, row.wide, row.count, row.capacity > 0 ? out : NULL,
                                      row.capacity, NULL, row.askUsedDefault ? &usedDefault : NULL);
        DWORD error = GetLastError();
        if (row.wine && got == row.wineResult && wine_differs(row.wine, true))
            continue;
        ok(got == row.result, "got %d, expected %d (last error %lu)", got, row.result, (unsigned long)error);
        if (row.result == 0)
            ok(error == row.error, "last error %lu, expected %lu", (unsigned long)error, (unsigned long)row.error);
        int written = row.bytes ? row.result : 0;
        if (row.bytes)
            ok(Same(out, row.bytes, written), "got %s, expected %s", Bytes(out, written), Bytes(row.bytes, written));
        int capacity = row.capacity > 0 ? row.capacity : 0;
        ok(Intact(out, row.result > 0 && row.capacity > 0 ? row.result : capacity, sizeof out),
           "nothing past what it wrote and past the capacity %d: %s", row.capacity, Bytes(out, 12));
        if (row.askUsedDefault && row.result != 0)
            ok(usedDefault == row.usedDefault, "usedDefault %d, expected %d", usedDefault, row.usedDefault);
    }
}

/* ---- The current folder and short names, in the ANSI code page of the run ---- */

struct NamedFolder {
    UINT codePage;
    const WCHAR *name;
    const char *ansi; /* its ANSI form as GetCurrentDirectoryA gives it: best fits included */
    int lastCharacter; /* bytes of its last character, for CharPrevA */
    bool exact;        /* the ANSI form names the folder; a best fit names none (or another) */
};

const NamedFolder kFolders[] = {
    {1252, W("\u0141\u00f3d\u017a"), "L\xf3" "dz", 1, false},
    {932, W("\u30bd\u30d5\u30c8\u30bd"), "\x83\x5c\x83\x74\x83\x67\x83\x5c", 2, true},
    {65001, W("\u0141\u00f3d\u017a"), "\xc5\x81\xc3\xb3" "d\xc5\xba", 1, true},
};

void TestCurrentFolderInCodePage(UINT codePage)
{
    const NamedFolder *folder = NULL;
    for (const NamedFolder &f : kFolders)
        if (f.codePage == codePage)
            folder = &f;
    if (folder == NULL) {
        printf("no folder for code page %u: its tables are left out\n", codePage);
        return;
    }
    static char table[64];
    snprintf(table, sizeof table, "GetCurrentDirectory, code page %u", codePage);
    BeginTable(table);
    WCHAR path[MAX_PATH];
    UnderW(path, folder->name);
    platform::MakeFolder(path);
    platform::SetCurrentFolder(path);

    char expected[MAX_PATH];
    Under(expected, folder->ansi);
    int length = lstrlenA(expected);
    char got[MAX_PATH + 8];
    SizeRow rows[SIZE_ROWS];
    MakeSizeRows(rows, (DWORD)length);
    for (auto &row : rows) {
        BeginRow(row.name);
        Fill(got, sizeof got);
        DWORD result = GetCurrentDirectoryA(row.capacity, row.capacity ? got : NULL);
        ok(result == row.result, "A: got %lu, expected %lu", (unsigned long)result, (unsigned long)row.result);
        if (row.result == (DWORD)length)
            ok(Same(got, expected, length + 1), "A: got %s, expected %s", Bytes(got, length + 1),
               Bytes(expected, length + 1));
        ok(Intact(got, row.capacity, sizeof got), "A: nothing past the capacity");
    }

    BeginRow("CharPrevA from the end");
    Under(expected, folder->ansi);
    LPCSTR previous = CharPrevA(expected, expected + length);
    ok(previous == expected + length - folder->lastCharacter, "got the byte at %d, expected %d",
       (int)(previous - expected), length - folder->lastCharacter);
    ok(CharPrevA(expected, expected) == expected, "from the start: the start");

    BeginRow(folder->exact ? "GetShortPathNameA of the ANSI form reaches the folder"
                           : "GetShortPathNameA of a best fit finds no folder");
    char shortPath[MAX_PATH];
    SetLastError(0xdeadbeef);
    DWORD shortLength = GetShortPathNameA(expected, shortPath, MAX_PATH);
    if (!folder->exact) {
        ok(shortLength == 0 && GetLastError() == ERROR_FILE_NOT_FOUND, "got %lu, last error %lu",
           (unsigned long)shortLength, (unsigned long)GetLastError());
    } else if (ok(shortLength > 0 && shortLength < MAX_PATH && lstrlenA(shortPath) == (int)shortLength,
                  "got %lu, last error %lu", (unsigned long)shortLength, (unsigned long)GetLastError())) {
        lstrcatA(shortPath, "\\probe.txt");
        HANDLE file = CreateFileA(shortPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        ok(file != INVALID_HANDLE_VALUE, "a file made through the short path: error %lu",
           (unsigned long)GetLastError());
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        ok(DeleteFileA("probe.txt"), "and found in the folder: error %lu", (unsigned long)GetLastError());
    }

    BeginRow("GetCurrentDirectoryW gives the name itself");
    WCHAR wide[MAX_PATH + 8];
    DWORD result = GetCurrentDirectoryW(MAX_PATH, wide);
    ok(result == (DWORD)WLen(path) && WSame(wide, path), "got %lu %s, expected %d %s", (unsigned long)result,
       Units(wide), WLen(path), Units(path));
    platform::SetCurrentFolder(g_baseW);
}

void TestCurrentFolder()
{
    BeginTable("GetCurrentDirectoryW");
    WCHAR path[MAX_PATH];
    UnderW(path, W("Cardwick Setup"));
    platform::MakeFolder(path);
    platform::SetCurrentFolder(path);
    WidePathSizeRows(GetCurrentDirectoryW, path);

    BeginRow("the root keeps its backslash");
    platform::SetCurrentFolder(W("C:\\"));
    char root[8];
    Fill(root, sizeof root);
    DWORD result = GetCurrentDirectoryA(sizeof root, root);
    ok(result == 3 && Same(root, "C:\\\0", 4), "got %lu %s", (unsigned long)result, Bytes(root, 4));
    platform::SetCurrentFolder(g_baseW);
}

bool IsShortName(const WCHAR *path)
{
    /* Each name after the drive: at most 8 and 3 characters, plain ASCII, no blank. */
    int base = 0, extension = -1;
    for (const WCHAR *at = path + 3;; at++) {
        if (*at == '\\' || *at == 0) {
            if (base == 0 && extension <= 0)
                return false;
            if (*at == 0)
                return true;
            base = 0, extension = -1;
            continue;
        }
        if (*at >= 0x80 || *at == ' ')
            return false;
        if (*at == '.') {
            if (extension >= 0)
                return false;
            extension = 0;
        } else if (extension >= 0 && ++extension > 3) {
            return false;
        } else if (extension < 0 && ++base > 8) {
            return false;
        }
    }
}

void TestShortNames()
{
    BeginTable("GetShortPathNameW");
    WCHAR folder[MAX_PATH], file[MAX_PATH];
    UnderW(folder, W("Cardwick Setup"));
    platform::MakeFolder(folder);
    char ansiFile[MAX_PATH];
    Under(ansiFile, "Cardwick Setup\\cardwick_ostra.jar");
    platform::PutFile(ansiFile, "x");
    WCopy(file, folder);
    WAppend(file, W("\\cardwick_ostra.jar"));

    WCHAR shortPath[MAX_PATH + 8];
    DWORD length = GetShortPathNameW(file, shortPath, MAX_PATH);
    ok(length > 0 && length < MAX_PATH && (int)length == WLen(shortPath), "got %lu for %s", (unsigned long)length,
       Units(shortPath));
    if (!(length > 0 && length < MAX_PATH))
        return;
    ok(IsShortName(shortPath), "8.3 names all the way: %s", Units(shortPath));
    SizeRow rows[SIZE_ROWS];
    MakeSizeRows(rows, (DWORD)length);
    for (auto &row : rows) {
        BeginRow(row.name);
        WCHAR got[MAX_PATH + 8];
        Fill(got, sizeof got);
        DWORD result = GetShortPathNameW(file, row.capacity ? got : NULL, row.capacity);
        ok(result == row.result, "got %lu, expected %lu", (unsigned long)result, (unsigned long)row.result);
        if (result == length)
            ok(WSame(got, shortPath), "got %s, expected %s", Units(got), Units(shortPath));
        ok(IntactW(got, row.capacity, MAX_PATH + 8), "nothing past the capacity");
    }

    BeginRow("in place");
    WCHAR inPlace[MAX_PATH];
    WCopy(inPlace, file);
    DWORD result = GetShortPathNameW(inPlace, inPlace, MAX_PATH);
    ok(result == length && WSame(inPlace, shortPath), "got %lu %s, expected %lu %s", (unsigned long)result,
       Units(inPlace), (unsigned long)length, Units(shortPath));

    BeginRow("a short path is its own short path");
    WCHAR again[MAX_PATH];
    result = GetShortPathNameW(shortPath, again, MAX_PATH);
    ok(result == length && WSame(again, shortPath), "got %lu %s", (unsigned long)result, Units(again));

    BeginRow("the ANSI form reaches the same file");
    char ansiShort[MAX_PATH];
    result = GetShortPathNameA(ansiFile, ansiShort, MAX_PATH);
    ok(result == length, "GetShortPathNameA: got %lu, expected %lu", (unsigned long)result, (unsigned long)length);
    HANDLE opened = CreateFileA(ansiShort, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ok(opened != INVALID_HANDLE_VALUE, "opening %s: error %lu", ansiShort, (unsigned long)GetLastError());
    if (opened != INVALID_HANDLE_VALUE)
        CloseHandle(opened);

    BeginRow("a name outside the code page gets a plain ASCII one");
    WCHAR cyrillic[MAX_PATH];
    UnderW(cyrillic, W("\u0417\u0430\u0433\u0440\u0443\u0437\u043a\u0438"));
    platform::MakeFolder(cyrillic);
    WCHAR got[MAX_PATH];
    result = GetShortPathNameW(cyrillic, got, MAX_PATH);
    ok(result > 0 && result < MAX_PATH && IsShortName(got), "got %lu %s", (unsigned long)result,
       Units(got));

    BeginRow("no buffer: a file that is not there gives 0, one that is its size");
    WCHAR none[MAX_PATH];
    UnderW(none, W("Cardwick Setup\\none.jar"));
    DWORD sizes[2] = {GetShortPathNameW(none, NULL, 0), GetShortPathNameW(file, NULL, 0)};
    ok(sizes[0] == 0 && sizes[1] == length + 1, "got %lu and %lu, expected 0 and %lu", (unsigned long)sizes[0],
       (unsigned long)sizes[1], (unsigned long)length + 1);

    struct {
        const char *name;
        const char *path;
        DWORD error;
    } missing[] = {
        {"a file that does not exist", "Cardwick Setup\\none.jar", ERROR_FILE_NOT_FOUND},
        /* The documentation names no code: Wine gives ERROR_FILE_NOT_FOUND here too, and so does hostwin. */
        {"a folder that does not exist", "None\\none.jar", ERROR_FILE_NOT_FOUND},
    };
    for (auto &row : missing) {
        BeginRow(row.name);
        char path[MAX_PATH], out[MAX_PATH];
        Under(path, row.path);
        SetLastError(0xdeadbeef);
        DWORD got = GetShortPathNameA(path, out, MAX_PATH);
        DWORD error = GetLastError();
        ok(got == 0 && error == row.error, "got %lu, last error %lu, expected 0, %lu",
           (unsigned long)got, (unsigned long)error, (unsigned long)row.error);
    }
}

/* ---- ExpandEnvironmentStringsA ---- */

void TestEnvironment()
{
    BeginTable("ExpandEnvironmentStringsA");
    platform::SetVariable("CARDWICK_SUITE", "C:\\Phone Suite");
    struct {
        const char *name;
        const char *source;
        const char *expected;
    } rows[] = {
        {"a variable", "\"%CARDWICK_SUITE%\\install.exe\" \"%1\"", "\"C:\\Phone Suite\\install.exe\" \"%1\""},
        {"its name in any case", "%cardwick_suite%", "C:\\Phone Suite"},
        {"a variable not set stays", "%CARDWICK_NONE%\\x", "%CARDWICK_NONE%\\x"},
        {"a lone percent sign stays", "100% %", "100% %"},
        {"two in a row", "%CARDWICK_SUITE%%CARDWICK_SUITE%", "C:\\Phone SuiteC:\\Phone Suite"},
        {"nothing to expand", "", ""},
    };
    for (auto &row : rows) {
        BeginRow(row.name);
        int length = lstrlenA(row.expected);
        char out[128];
        Fill(out, sizeof out);
        DWORD got = ExpandEnvironmentStringsA(row.source, out, sizeof out);
        ok(got == (DWORD)length + 1 && SameText(out, row.expected), "got %lu \"%s\", expected %d \"%s\"",
           (unsigned long)got, got <= sizeof out ? out : "", length + 1, row.expected);
        Fill(out, sizeof out);
        got = ExpandEnvironmentStringsA(row.source, out, (DWORD)length + 1);
        ok(got == (DWORD)length + 1 && SameText(out, row.expected), "exactly the size: got %lu \"%.*s\"",
           (unsigned long)got, length + 1, out);
        ok(Intact(out, length + 1, sizeof out), "exactly the size: nothing past it");
        if (length == 0)
            continue;
        Fill(out, sizeof out);
        got = ExpandEnvironmentStringsA(row.source, out, (DWORD)length);
        ok(got == (DWORD)length + 1, "one short: got %lu, expected the size %d", (unsigned long)got, length + 1);
        ok(Intact(out, length, sizeof out), "one short: nothing past the capacity: %s", Bytes(out + length, 4));
        got = ExpandEnvironmentStringsA(row.source, NULL, 0);
        ok(got == (DWORD)length + 1, "no buffer: got %lu, expected the size %d", (unsigned long)got, length + 1);
    }
}

/* ---- Files ---- */

HANDLE Open(const char *path, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileA(path, access, share, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
}

void TestFiles()
{
    BeginTable("CreateFileA, ReadFile, WriteFile, CloseHandle");
    WCHAR folderW[MAX_PATH];
    UnderW(folderW, W("files"));
    platform::MakeFolder(folderW);
    char path[MAX_PATH], folder[MAX_PATH];
    Under(path, "files\\a.bin");
    Under(folder, "files");

    BeginRow("CREATE_ALWAYS makes a new file, last error 0");
    SetLastError(0xdeadbeef);
    HANDLE file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ok(file != INVALID_HANDLE_VALUE && GetLastError() == 0, "got %s, last error %lu",
       file == INVALID_HANDLE_VALUE ? "INVALID_HANDLE_VALUE" : "a handle", (unsigned long)GetLastError());
    DWORD count = 99;
    ok(WriteFile(file, "hello", 5, &count, NULL) && count == 5, "WriteFile: %lu written", (unsigned long)count);
    count = 99;
    ok(WriteFile(file, "", 0, &count, NULL) && count == 0, "WriteFile of nothing: %lu written", (unsigned long)count);
    BeginRow("a handle without read access");
    char buffer[16];
    count = 99;
    SetLastError(0xdeadbeef);
    ok(!ReadFile(file, buffer, sizeof buffer, &count, NULL) && GetLastError() == ERROR_ACCESS_DENIED && count == 0,
       "ReadFile: last error %lu, %lu read", (unsigned long)GetLastError(), (unsigned long)count);
    ok(CloseHandle(file), "CloseHandle");

    BeginRow("reading to the end");
    file = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    Fill(buffer, sizeof buffer);
    count = 99;
    ok(ReadFile(file, buffer, sizeof buffer, &count, NULL) && count == 5 && Same(buffer, "hello", 5),
       "got %lu %s", (unsigned long)count, Bytes(buffer, 6));
    count = 99;
    ok(ReadFile(file, buffer, sizeof buffer, &count, NULL) && count == 0, "at the end: %lu read", (unsigned long)count);
    BeginRow("a handle without write access");
    count = 99;
    SetLastError(0xdeadbeef);
    ok(!WriteFile(file, "x", 1, &count, NULL) && GetLastError() == ERROR_ACCESS_DENIED && count == 0,
       "WriteFile: last error %lu, %lu written", (unsigned long)GetLastError(), (unsigned long)count);
    CloseHandle(file);

    BeginRow("CREATE_ALWAYS over a file: ERROR_ALREADY_EXISTS, and emptied");
    SetLastError(0xdeadbeef);
    file = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ok(file != INVALID_HANDLE_VALUE && GetLastError() == ERROR_ALREADY_EXISTS, "last error %lu",
       (unsigned long)GetLastError());
    count = 99;
    ok(ReadFile(file, buffer, sizeof buffer, &count, NULL) && count == 0, "%lu bytes left in it", (unsigned long)count);
    ok(WriteFile(file, "hello", 5, &count, NULL), "WriteFile");
    CloseHandle(file);

    struct {
        const char *name;
        const char *path;
        DWORD access, disposition, error;
    } refused[] = {
        {"OPEN_EXISTING, no such file", "files\\none.bin", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"no such folder", "none\\a.bin", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"a folder", "files", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        {"an empty path", "", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
    };
    for (auto &row : refused) {
        BeginRow(row.name);
        char target[MAX_PATH];
        if (*row.path)
            Under(target, row.path);
        else
            target[0] = '\0';
        SetLastError(0xdeadbeef);
        HANDLE got = Open(target, row.access, 0, row.disposition);
        DWORD error = GetLastError();
        ok(got == INVALID_HANDLE_VALUE && error == row.error, "got %s, last error %lu, expected %lu",
           got == INVALID_HANDLE_VALUE ? "INVALID_HANDLE_VALUE" : "a handle", (unsigned long)error,
           (unsigned long)row.error);
        if (got != INVALID_HANDLE_VALUE)
            CloseHandle(got);
    }

    BeginTable("CreateFileA sharing");
    const DWORD R = GENERIC_READ, Wr = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    struct {
        const char *name;
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool opens;
    } sharing[] = {
        {"held sharing nothing, then read", R, 0, R, SR | SW, false},
        {"read sharing read, then read", R, SR, R, SR, true},
        {"read sharing read, then write", R, SR, Wr, SR | SW, false},
        {"read sharing both, then write", R, SR | SW, Wr, SR | SW, true},
        {"write, then read that shares no writing", Wr, SR, R, SR, false},
        {"write sharing read, then read sharing writing", Wr, SR, R, SR | SW, true},
        {"read, then write that shares no reading", R, SR | SW, Wr, SW, false},
        {"write sharing everything, then read that shares reading only", Wr, SR | SW | FILE_SHARE_DELETE, R, SR, false},
    };
    for (auto &row : sharing) {
        BeginRow(row.name);
        HANDLE first = Open(path, row.firstAccess, row.firstShare, OPEN_EXISTING);
        SetLastError(0xdeadbeef);
        HANDLE second = Open(path, row.secondAccess, row.secondShare, OPEN_EXISTING);
        DWORD error = GetLastError();
        ok((second != INVALID_HANDLE_VALUE) == row.opens && (row.opens || error == ERROR_SHARING_VIOLATION),
           "second open %s, last error %lu", second != INVALID_HANDLE_VALUE ? "opened" : "refused",
           (unsigned long)error);
        if (second != INVALID_HANDLE_VALUE)
            CloseHandle(second);
        if (first != INVALID_HANDLE_VALUE)
            CloseHandle(first);
    }

    BeginTable("a read-only file");
    char readOnly[MAX_PATH];
    Under(readOnly, "files\\readonly.bin");
    platform::PutFile(readOnly, "old");
    platform::SetReadOnly(readOnly, true);
    BeginRow("CREATE_ALWAYS for writing");
    SetLastError(0xdeadbeef);
    file = Open(readOnly, GENERIC_WRITE, 0, CREATE_ALWAYS);
    DWORD error = GetLastError();
    ok((file == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED) ||
           wine_differs(WINE_ROOT_WRITES_READ_ONLY, file != INVALID_HANDLE_VALUE && error == ERROR_ALREADY_EXISTS),
       "got %s, last error %lu", file == INVALID_HANDLE_VALUE ? "INVALID_HANDLE_VALUE" : "a handle",
       (unsigned long)error);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    BeginRow("opened for reading");
    file = Open(readOnly, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ok(file != INVALID_HANDLE_VALUE, "last error %lu", (unsigned long)GetLastError());
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    BeginRow("DeleteFileA");
    SetLastError(0xdeadbeef);
    ok(!DeleteFileA(readOnly) && GetLastError() == ERROR_ACCESS_DENIED, "last error %lu",
       (unsigned long)GetLastError());
    file = Open(readOnly, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ok(file != INVALID_HANDLE_VALUE, "it is still there");
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    platform::SetReadOnly(readOnly, false);
    ok(DeleteFileA(readOnly), "deleted once writable: error %lu", (unsigned long)GetLastError());

    BeginTable("DeleteFileA");
    struct {
        const char *name;
        DWORD share; /* of a handle held open on it */
        bool deletes;
        DWORD error;
    } held[] = {
        {"held open without FILE_SHARE_DELETE", FILE_SHARE_READ | FILE_SHARE_WRITE, false, ERROR_SHARING_VIOLATION},
        {"held open with FILE_SHARE_DELETE", FILE_SHARE_READ | FILE_SHARE_DELETE, true, 0},
    };
    for (auto &row : held) {
        BeginRow(row.name);
        platform::PutFile(path, "held");
        HANDLE holder = Open(path, GENERIC_READ, row.share, OPEN_EXISTING);
        SetLastError(0xdeadbeef);
        BOOL deleted = DeleteFileA(path);
        DWORD error = GetLastError();
        ok((deleted != 0) == row.deletes && (row.deletes || error == row.error), "got %d, last error %lu",
           deleted, (unsigned long)error);
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
        HANDLE after = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        ok((after == INVALID_HANDLE_VALUE) == row.deletes, "once closed, the file is %s",
           after == INVALID_HANDLE_VALUE ? "gone" : "there");
        if (after != INVALID_HANDLE_VALUE)
            CloseHandle(after);
    }
    DeleteFileA(path);
    struct {
        const char *name;
        const char *path;
        DWORD error;
    } missing[] = {
        {"no such file", "files\\none.bin", ERROR_FILE_NOT_FOUND},
        {"no such folder", "none\\a.bin", ERROR_PATH_NOT_FOUND},
        {"a folder", "files", ERROR_ACCESS_DENIED},
    };
    for (auto &row : missing) {
        BeginRow(row.name);
        char target[MAX_PATH];
        Under(target, row.path);
        SetLastError(0xdeadbeef);
        BOOL deleted = DeleteFileA(target);
        DWORD error = GetLastError();
        ok(!deleted && error == row.error, "got %d, last error %lu, expected %lu", deleted, (unsigned long)error,
           (unsigned long)row.error);
    }

    /* A delete that every handle on the file shares waits for the last of them to close: the name stays
       meanwhile, and the folder is not empty. */
    BeginTable("DeleteFileA pending");
    char pendingFolder[MAX_PATH], pending[MAX_PATH];
    Under(pendingFolder, "pending");
    Under(pending, "pending\\a.jar");
    WCHAR pendingFolderW[MAX_PATH];
    UnderW(pendingFolderW, W("pending"));
    platform::MakeFolder(pendingFolderW);
    platform::PutFile(pending, "PK");
    HANDLE sharer = Open(pending, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
    ok(sharer != INVALID_HANDLE_VALUE, "set-up: held sharing the delete");
    BeginRow("the delete");
    ok(DeleteFileA(pending), "last error %lu", (unsigned long)GetLastError());
    struct {
        const char *name;
        int call; /* 0 RemoveDirectoryA of its folder, 1 DeleteFileA, 2 CreateFileA */
        DWORD error;
    } whilePending[] = {
        {"its folder removed", 0, ERROR_DIR_NOT_EMPTY},
        {"deleted again", 1, ERROR_ACCESS_DENIED},
        {"opened", 2, ERROR_ACCESS_DENIED},
    };
    for (auto &row : whilePending) {
        BeginRow(row.name);
        SetLastError(0xdeadbeef);
        HANDLE opened = INVALID_HANDLE_VALUE;
        bool failed = row.call == 0   ? !RemoveDirectoryA(pendingFolder)
                      : row.call == 1 ? !DeleteFileA(pending)
                                      : (opened = Open(pending, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                                       OPEN_EXISTING)) == INVALID_HANDLE_VALUE;
        DWORD error = GetLastError();
        ok((failed && error == row.error) || (row.call != 0 && wine_differs(WINE_OPENS_PENDING_DELETE, !failed)),
           "failed %d, last error %lu, expected %lu", failed, (unsigned long)error, (unsigned long)row.error);
        if (opened != INVALID_HANDLE_VALUE)
            CloseHandle(opened);
    }
    BeginRow("the last handle closed");
    if (sharer != INVALID_HANDLE_VALUE)
        CloseHandle(sharer);
    SetLastError(0xdeadbeef);
    DWORD gone = GetFileAttributesA(pending);
    ok(gone == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND, "got %#lx, last error %lu",
       (unsigned long)gone, (unsigned long)GetLastError());
    ok(RemoveDirectoryA(pendingFolder), "the folder goes: last error %lu", (unsigned long)GetLastError());

    BeginTable("GetFileAttributesA, SetFileAttributesA");
    char attributed[MAX_PATH];
    Under(attributed, "files\\attributed.jar");
    platform::PutFile(attributed, "PK");
    BeginRow("a file");
    DWORD attributes = GetFileAttributesA(attributed);
    ok(attributes != INVALID_FILE_ATTRIBUTES && !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)),
       "got %#lx", (unsigned long)attributes);
    BeginRow("a folder");
    attributes = GetFileAttributesA(pendingFolder);
    ok(attributes == INVALID_FILE_ATTRIBUTES, "removed above: got %#lx", (unsigned long)attributes);
    attributes = GetFileAttributesA(folder);
    ok(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY), "got %#lx",
       (unsigned long)attributes);
    BeginRow("made read-only");
    ok(SetFileAttributesA(attributed, FILE_ATTRIBUTE_READONLY), "last error %lu", (unsigned long)GetLastError());
    attributes = GetFileAttributesA(attributed);
    ok(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY), "got %#lx",
       (unsigned long)attributes);
    SetLastError(0xdeadbeef);
    ok(!DeleteFileA(attributed) && GetLastError() == ERROR_ACCESS_DENIED, "DeleteFileA refused: last error %lu",
       (unsigned long)GetLastError());
    /* Attributes are no part of sharing: the delete's retry clears them while another program reads. */
    BeginRow("FILE_ATTRIBUTE_NORMAL while held open sharing reading only");
    HANDLE reader = Open(attributed, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ok(SetFileAttributesA(attributed, FILE_ATTRIBUTE_NORMAL), "last error %lu", (unsigned long)GetLastError());
    attributes = GetFileAttributesA(attributed);
    ok(attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY), "got %#lx",
       (unsigned long)attributes);
    SetLastError(0xdeadbeef);
    ok(!DeleteFileA(attributed) && GetLastError() == ERROR_SHARING_VIOLATION, "still held: last error %lu",
       (unsigned long)GetLastError());
    if (reader != INVALID_HANDLE_VALUE)
        CloseHandle(reader);
    ok(DeleteFileA(attributed), "deleted once let go: last error %lu", (unsigned long)GetLastError());
    struct {
        const char *name;
        const char *path;
        DWORD error;
    } absent[] = {
        {"no such file", "files\\none.jar", ERROR_FILE_NOT_FOUND},
        {"no such folder", "none\\a.jar", ERROR_PATH_NOT_FOUND},
    };
    for (auto &row : absent) {
        BeginRow(row.name);
        char target[MAX_PATH];
        Under(target, row.path);
        SetLastError(0xdeadbeef);
        attributes = GetFileAttributesA(target);
        DWORD error = GetLastError();
        ok(attributes == INVALID_FILE_ATTRIBUTES && error == row.error, "GetFileAttributesA: got %#lx, last error %lu",
           (unsigned long)attributes, (unsigned long)error);
        SetLastError(0xdeadbeef);
        BOOL set = SetFileAttributesA(target, FILE_ATTRIBUTE_NORMAL);
        error = GetLastError();
        ok(!set && error == row.error, "SetFileAttributesA: got %d, last error %lu", set, (unsigned long)error);
    }
    (void)folder;
}

/* ---- What a file is beyond its bytes, renaming, and a file held open for reading ---- */

unsigned long long TimeValue(const FILETIME &time)
{
    return (unsigned long long)time.dwHighDateTime << 32 | time.dwLowDateTime;
}

bool SameTime(const FILETIME &a, const FILETIME &b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

/* The volume, the index, the size, the links and the last-write time: what tells one file, as it was
   left, from another. */
bool SameFile(const BY_HANDLE_FILE_INFORMATION &a, const BY_HANDLE_FILE_INFORMATION &b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow && a.nFileSizeHigh == b.nFileSizeHigh &&
           a.nFileSizeLow == b.nFileSizeLow && a.nNumberOfLinks == b.nNumberOfLinks &&
           SameTime(a.ftLastWriteTime, b.ftLastWriteTime);
}

const char *Facts(const BY_HANDLE_FILE_INFORMATION &info)
{
    static char texts[2][160];
    static int next;
    char *text = texts[next++ % 2];
    snprintf(text, 160, "volume %08lx index %08lx:%08lx size %lu:%lu links %lu written %08lx:%08lx",
             (unsigned long)info.dwVolumeSerialNumber, (unsigned long)info.nFileIndexHigh,
             (unsigned long)info.nFileIndexLow, (unsigned long)info.nFileSizeHigh, (unsigned long)info.nFileSizeLow,
             (unsigned long)info.nNumberOfLinks, (unsigned long)info.ftLastWriteTime.dwHighDateTime,
             (unsigned long)info.ftLastWriteTime.dwLowDateTime);
    return text;
}

/* What a handle's file is, the structure filled with sentinel bytes first. */
bool InfoOf(HANDLE file, BY_HANDLE_FILE_INFORMATION *info)
{
    Fill(info, sizeof *info);
    return GetFileInformationByHandle(file, info) != 0;
}

bool ReadsAs(HANDLE file, const char *expected)
{
    char buffer[64];
    Fill(buffer, sizeof buffer);
    DWORD count = 99;
    return ReadFile(file, buffer, sizeof buffer, &count, NULL) && count == (DWORD)lstrlenA(expected) &&
           Same(buffer, expected, lstrlenA(expected)) && Intact(buffer, lstrlenA(expected), sizeof buffer);
}

void TestFileFacts(const char *path, const char *other)
{
    BeginTable("GetFileInformationByHandle, SetFileTime");
    BeginRow("the writer's file");
    HANDLE writer = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    DWORD count = 0;
    ok(writer != INVALID_HANDLE_VALUE && WriteFile(writer, "hello", 5, &count, NULL), "set-up: written");
    BY_HANDLE_FILE_INFORMATION written, held, another;
    ok(InfoOf(writer, &written), "last error %lu", (unsigned long)GetLastError());
    ok(written.nFileSizeHigh == 0 && written.nFileSizeLow == 5 && written.nNumberOfLinks == 1,
       "got %s, expected size 0:5 and one link", Facts(written));
    /* 2024-06-01 12:00:00 UTC: whole seconds, even ones, which every file system can keep. */
    const FILETIME chosen = {0x3A88A000u, 0x01DAB41Bu};
    BeginRow("a last-write time set through the writer");
    ok(SetFileTime(writer, NULL, NULL, &chosen), "last error %lu", (unsigned long)GetLastError());
    ok(InfoOf(writer, &written) && SameTime(written.ftLastWriteTime, chosen), "got %s, expected written %08lx:%08lx",
       Facts(written), (unsigned long)chosen.dwHighDateTime, (unsigned long)chosen.dwLowDateTime);
    ok(CloseHandle(writer), "CloseHandle");
    BeginRow("reopened for reading once the writer closed: the same file, as the writer left it");
    HANDLE reader = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ok(InfoOf(reader, &held) && SameFile(written, held), "got %s, expected %s", Facts(held), Facts(written));
    BeginRow("written again without setting the time: a reader sees no earlier time than the writer had");
    CloseHandle(reader);
    writer = Open(path, GENERIC_WRITE, 0, OPEN_EXISTING);
    ok(WriteFile(writer, "HELLO", 5, &count, NULL) && InfoOf(writer, &written), "set-up: written again");
    CloseHandle(writer);
    reader = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ok(InfoOf(reader, &held) && TimeValue(held.ftLastWriteTime) >= TimeValue(written.ftLastWriteTime) &&
           !SameTime(held.ftLastWriteTime, chosen),
       "got %s, the writer had %s", Facts(held), Facts(written));
    BeginRow("a second handle on it");
    HANDLE second = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ok(InfoOf(second, &another) && SameFile(held, another), "got %s, expected %s", Facts(another), Facts(held));
    CloseHandle(second);
    BeginRow("another file beside it");
    platform::PutFile(other, "hello!");
    second = Open(other, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ok(InfoOf(second, &another) && another.dwVolumeSerialNumber == held.dwVolumeSerialNumber &&
           (another.nFileIndexLow != held.nFileIndexLow || another.nFileIndexHigh != held.nFileIndexHigh),
       "got %s beside %s: the same volume, another index", Facts(another), Facts(held));
    CloseHandle(second);
    DeleteFileA(other);
    BeginRow("SetFileTime through a handle that only reads");
    SetLastError(0xdeadbeef);
    BOOL set = SetFileTime(reader, NULL, NULL, &chosen);
    DWORD error = GetLastError();
    ok((!set && error == ERROR_ACCESS_DENIED) || wine_differs(WINE_SETS_TIME_WHILE_READING, set != 0),
       "got %d, last error %lu", set, (unsigned long)error);
    CloseHandle(reader);
}

void TestRenames(const char *path, const char *other)
{
    BeginTable("MoveFileA");
    char missing[MAX_PATH], free[MAX_PATH], noFolder[MAX_PATH];
    Under(missing, "files\\none.bin");
    Under(free, "files\\free.bin");
    Under(noFolder, "none\\b.bin");
    BeginRow("to a free name");
    platform::PutFile(path, "moved");
    ok(MoveFileA(path, other), "last error %lu", (unsigned long)GetLastError());
    HANDLE file = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ok(file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND, "the old name: last error %lu",
       (unsigned long)GetLastError());
    file = Open(other, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ok(file != INVALID_HANDLE_VALUE && ReadsAs(file, "moved"), "the new name holds it");
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    platform::PutFile(path, "stays");
    struct {
        const char *name;
        const char *from, *to;
        DWORD error;
    } refused[] = {
        {"to a name that is taken", path, other, ERROR_ALREADY_EXISTS},
        {"no such file", missing, free, ERROR_FILE_NOT_FOUND},
        {"into no such folder", path, noFolder, ERROR_PATH_NOT_FOUND},
    };
    for (auto &row : refused) {
        BeginRow(row.name);
        SetLastError(0xdeadbeef);
        BOOL moved = MoveFileA(row.from, row.to);
        DWORD error = GetLastError();
        ok(!moved && error == row.error, "got %d, last error %lu, expected %lu", moved, (unsigned long)error,
           (unsigned long)row.error);
    }
    DeleteFileA(other);
    struct {
        const char *name;
        DWORD share; /* of a handle held open on it */
        bool moves;
    } held[] = {
        {"held open without FILE_SHARE_DELETE", FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"held open with FILE_SHARE_DELETE", FILE_SHARE_READ | FILE_SHARE_DELETE, true},
    };
    for (auto &row : held) {
        BeginRow(row.name);
        platform::PutFile(path, "held");
        HANDLE holder = Open(path, GENERIC_READ, row.share, OPEN_EXISTING);
        SetLastError(0xdeadbeef);
        BOOL moved = MoveFileA(path, other);
        DWORD error = GetLastError();
        ok((moved != 0) == row.moves && (row.moves || error == ERROR_SHARING_VIOLATION), "got %d, last error %lu",
           moved, (unsigned long)error);
        ok(ReadsAs(holder, "held"), "the holder reads its file still");
        CloseHandle(holder);
        DeleteFileA(row.moves ? other : path);
    }
}

/* A holder that reads and shares reading only: others may read beside it, and nobody may write, cut,
   rename or delete the file. */
void TestReadOnlyHolder(const char *path, const char *other)
{
    BeginTable("beside a holder that reads, sharing reading");
    const DWORD R = GENERIC_READ, Wr = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE,
                SD = FILE_SHARE_DELETE;
    platform::PutFile(path, "held bytes");
    HANDLE holder = Open(path, R, SR, OPEN_EXISTING);
    ok(holder != INVALID_HANDLE_VALUE, "set-up: held, last error %lu", (unsigned long)GetLastError());
    struct {
        const char *name;
        DWORD access, share, disposition;
        bool opens;
    } opens[] = {
        {"a reader sharing reading", R, SR, OPEN_EXISTING, true},
        {"a reader sharing reading and writing", R, SR | SW | SD, OPEN_EXISTING, true},
        {"a reader sharing nothing", R, 0, OPEN_EXISTING, false},
        {"a writer sharing everything", Wr, SR | SW | SD, OPEN_EXISTING, false},
        {"a reader and writer", R | Wr, SR | SW, OPEN_EXISTING, false},
        {"CREATE_ALWAYS sharing nothing", Wr, 0, CREATE_ALWAYS, false},
        {"CREATE_ALWAYS sharing everything", Wr, SR | SW | SD, CREATE_ALWAYS, false},
    };
    for (auto &row : opens) {
        BeginRow(row.name);
        SetLastError(0xdeadbeef);
        HANDLE file = Open(path, row.access, row.share, row.disposition);
        DWORD error = GetLastError();
        ok((file != INVALID_HANDLE_VALUE) == row.opens && (row.opens || error == ERROR_SHARING_VIOLATION),
           "%s, last error %lu", file != INVALID_HANDLE_VALUE ? "opened" : "refused", (unsigned long)error);
        if (row.opens && file != INVALID_HANDLE_VALUE)
            ok(ReadsAs(file, "held bytes"), "it reads the file whole");
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    BeginRow("DeleteFileA");
    SetLastError(0xdeadbeef);
    BOOL done = DeleteFileA(path);
    ok(!done && GetLastError() == ERROR_SHARING_VIOLATION, "got %d, last error %lu", done,
       (unsigned long)GetLastError());
    BeginRow("MoveFileA");
    SetLastError(0xdeadbeef);
    done = MoveFileA(path, other);
    ok(!done && GetLastError() == ERROR_SHARING_VIOLATION, "got %d, last error %lu", done,
       (unsigned long)GetLastError());
    BeginRow("after all of them");
    ok(ReadsAs(holder, "held bytes"), "the holder reads its file as it was");
    HANDLE file = Open(path, R, SR, OPEN_EXISTING);
    ok(file != INVALID_HANDLE_VALUE && ReadsAs(file, "held bytes"), "and so does a new reader, under its name");
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    CloseHandle(holder);
    BeginRow("once the holder has closed");
    ok(DeleteFileA(path), "DeleteFileA: last error %lu", (unsigned long)GetLastError());
}

void TestHolding()
{
    char path[MAX_PATH], other[MAX_PATH];
    Under(path, "files\\held.jar");
    Under(other, "files\\other.jar");
    TestFileFacts(path, other);
    TestRenames(path, other);
    TestReadOnlyHolder(path, other);
}

/* ---- The temp folder, folders, flushing ---- */

void TestFoldersAndTemp()
{
    BeginTable("GetTempPathW");
    WCHAR temp[MAX_PATH], expected[MAX_PATH];
    UnderW(temp, W("temp folder"));
    platform::MakeFolder(temp);
    platform::SetTempFolder(temp); /* named without its backslash: the call gives it one */
    WCopy(expected, temp);
    WAppend(expected, W("\\"));
    WidePathSizeRows(GetTempPathW, expected);
    int length = WLen(expected);
    WCHAR got[MAX_PATH + 8];
    BeginRow("named with its backslash");
    platform::SetTempFolder(expected);
    Fill(got, sizeof got);
    DWORD result = GetTempPathW(MAX_PATH, got);
    ok(result == (DWORD)length && WSame(got, expected), "got %lu %s, expected %d %s", (unsigned long)result, Units(got),
       length, Units(expected));
    /* A folder need not be there to be the temp folder: one as long as the buffer takes, and one longer. */
    WCHAR deep[MAX_PATH + 8];
    WCopy(deep, W("C:"));
    for (int at = 2; at < MAX_PATH - 2; at++)
        deep[at] = at % 100 == 2 ? '\\' : 't';
    deep[MAX_PATH - 2] = 0;
    const struct {
        const char *name;
        DWORD result;
    } deepRows[] = {
        {"a path of 259 characters with its backslash fills the buffer", MAX_PATH - 1},
        {"one of 260 gives the size with the NUL", MAX_PATH + 1},
    };
    for (auto &row : deepRows) {
        BeginRow(row.name);
        platform::SetTempFolder(deep);
        Fill(got, sizeof got);
        result = GetTempPathW(MAX_PATH, got);
        ok(result == row.result ||
               (row.result > MAX_PATH && wine_differs(WINE_LONG_TEMP_PATH_FAILS, result == 0)),
           "got %lu, expected %lu", (unsigned long)result, (unsigned long)row.result);
        if (row.result < MAX_PATH)
            ok(got[MAX_PATH - 2] == '\\' && got[MAX_PATH - 1] == 0 && Same((const char *)got, (const char *)deep,
                                                                            (MAX_PATH - 2) * (int)sizeof(WCHAR)),
               "got %s", Units(got + 200));
        ok(IntactW(got, MAX_PATH, MAX_PATH + 8), "nothing past the buffer");
        WAppend(deep, W("t"));
    }
    platform::SetTempFolder(temp);

    BeginTable("CreateDirectoryA, RemoveDirectoryA");
    char folder[MAX_PATH], inside[MAX_PATH], file[MAX_PATH], missing[MAX_PATH];
    Under(folder, "temp folder\\own.0");
    Under(inside, "temp folder\\own.0\\a.jar");
    Under(file, "temp folder\\a file");
    Under(missing, "temp folder\\none\\own.0");
    platform::PutFile(file, "x");
    BeginRow("a new folder");
    ok(CreateDirectoryA(folder, NULL), "last error %lu", (unsigned long)GetLastError());
    struct {
        const char *name;
        const char *path;
        DWORD error;
    } refused[] = {
        {"a folder that exists", folder, ERROR_ALREADY_EXISTS},
        {"a file of that name", file, ERROR_ALREADY_EXISTS},
        {"in a folder that is not there", missing, ERROR_PATH_NOT_FOUND},
    };
    for (auto &row : refused) {
        BeginRow(row.name);
        SetLastError(0xdeadbeef);
        BOOL made = CreateDirectoryA(row.path, NULL);
        DWORD error = GetLastError();
        ok(!made && error == row.error, "got %d, last error %lu, expected %lu", made, (unsigned long)error,
           (unsigned long)row.error);
    }
    platform::PutFile(inside, "PK");
    struct {
        const char *name;
        const char *path;
        DWORD error;
    } kept[] = {
        {"a folder that is not empty", folder, ERROR_DIR_NOT_EMPTY},
        {"a file", file, ERROR_DIRECTORY},
        {"a folder that is not there", missing + 0, ERROR_PATH_NOT_FOUND},
    };
    for (auto &row : kept) {
        BeginRow(row.name);
        SetLastError(0xdeadbeef);
        BOOL removed = RemoveDirectoryA(row.path);
        DWORD error = GetLastError();
        ok(!removed && error == row.error, "got %d, last error %lu, expected %lu", removed, (unsigned long)error,
           (unsigned long)row.error);
    }
    BeginRow("an empty folder");
    ok(DeleteFileA(inside), "set-up: the file inside is deleted");
    ok(RemoveDirectoryA(folder), "last error %lu", (unsigned long)GetLastError());
    SetLastError(0xdeadbeef);
    BOOL removed = RemoveDirectoryA(folder);
    ok(!removed && GetLastError() == ERROR_FILE_NOT_FOUND, "once more: got %d, last error %lu", removed,
       (unsigned long)GetLastError());
    ok(CreateDirectoryA(folder, NULL) && RemoveDirectoryA(folder), "the name is free again: last error %lu",
       (unsigned long)GetLastError());
    DeleteFileA(file);

    BeginTable("FlushFileBuffers");
    BeginRow("a file opened for writing");
    Under(inside, "temp folder\\flushed.jar");
    HANDLE written = CreateFileA(inside, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD count = 0;
    ok(written != INVALID_HANDLE_VALUE && WriteFile(written, "PK", 2, &count, NULL), "set-up: written");
    ok(FlushFileBuffers(written), "last error %lu", (unsigned long)GetLastError());
    ok(CloseHandle(written), "CloseHandle after the flush");
    BeginRow("a file opened for reading only");
    HANDLE read = CreateFileA(inside, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    SetLastError(0xdeadbeef);
    BOOL flushed = FlushFileBuffers(read);
    ok(!flushed && GetLastError() == ERROR_ACCESS_DENIED, "got %d, last error %lu", flushed,
       (unsigned long)GetLastError());
    CloseHandle(read);
    DeleteFileA(inside);

    BeginTable("GetCurrentProcessId");
    DWORD id = GetCurrentProcessId();
    ok(id != 0 && id == GetCurrentProcessId(), "got %lu, then %lu", (unsigned long)id,
       (unsigned long)GetCurrentProcessId());
}

/* ---- Resources ---- */

void TestResources()
{
    BeginTable("FindResourceA, SizeofResource, LoadResource, LockResource, FreeResource");
    HINSTANCE self = platform::Instance();
    struct {
        const char *name;
        HMODULE module;
        int id;
        const char *type;
        DWORD size;
        const char *starts;
    } found[] = {
        {"the licence", self, IDR_LICENSE_TEXT, "LIC", CARDWICK_LICENSE_SIZE, NULL},
        {"the archive, from the exe's NULL", NULL, IDR_PACKAGE, "SIS", CARDWICK_ARCHIVE_SIZE, "PK\x03\x04"},
        {"a type name in any case", self, IDR_LICENSE_TEXT, "lic", CARDWICK_LICENSE_SIZE, NULL},
    };
    for (auto &row : found) {
        BeginRow(row.name);
        HRSRC resource = FindResourceA(row.module, MAKEINTRESOURCEA(row.id), row.type);
        ok(resource != NULL, "FindResourceA: last error %lu", (unsigned long)GetLastError());
        if (resource == NULL)
            continue;
        DWORD size = SizeofResource(row.module, resource);
        ok(size == row.size, "SizeofResource: got %lu, expected %lu", (unsigned long)size, (unsigned long)row.size);
        HGLOBAL loaded = LoadResource(row.module, resource);
        const char *bytes = loaded ? (const char *)LockResource(loaded) : NULL;
        ok(bytes != NULL, "LoadResource and LockResource");
        if (bytes && row.starts)
            ok(Same(bytes, row.starts, lstrlenA(row.starts)), "its bytes begin %s", Bytes(bytes, 4));
        ok(!loaded || !FreeResource(loaded), "FreeResource gives FALSE");
    }
    struct {
        const char *name;
        int id;
        const char *type;
        DWORD error;
    } missing[] = {
        {"no such name", 4242, "LIC", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"no such type", IDR_LICENSE_TEXT, "NONE", ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (auto &row : missing) {
        BeginRow(row.name);
        SetLastError(0xdeadbeef);
        HRSRC resource = FindResourceA(self, MAKEINTRESOURCEA(row.id), row.type);
        DWORD error = GetLastError();
        ok(resource == NULL && error == row.error, "got %s, last error %lu, expected %lu", resource ? "one" : "NULL",
           (unsigned long)error, (unsigned long)row.error);
    }
}

/* ---- Registry ---- */

const char *kKey = "Software\\Cardwick Conformance";

LSTATUS Query(HKEY key, const char *name, DWORD *type, char *data, DWORD *size)
{
    return RegQueryValueExA(key, name, NULL, type, (LPBYTE)data, size);
}

void TestRegistry()
{
    BeginTable("RegCreateKeyExA, RegOpenKeyExA, RegCloseKey");
    platform::RemoveKey(HKEY_CURRENT_USER, kKey);
    HKEY key = NULL;
    DWORD disposition = 0;
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, NULL, REG_OPTION_NON_VOLATILE,
                                     KEY_WRITE | KEY_QUERY_VALUE, NULL, &key, &disposition);
    ok(status == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY, "new: got %ld, disposition %lu", (long)status,
       (unsigned long)disposition);
    HKEY again = NULL;
    status = RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE, NULL, &again,
                             &disposition);
    ok(status == ERROR_SUCCESS && disposition == REG_OPENED_EXISTING_KEY, "again: got %ld, disposition %lu",
       (long)status, (unsigned long)disposition);
    ok(RegCloseKey(again) == ERROR_SUCCESS, "RegCloseKey");

    struct {
        const char *name;
        HKEY root;
        const char *subkey;
        LSTATUS status;
    } opens[] = {
        {"the key", HKEY_CURRENT_USER, kKey, ERROR_SUCCESS},
        {"no such key", HKEY_CURRENT_USER, "Software\\Cardwick Conformance\\None", ERROR_FILE_NOT_FOUND},
        {"the key itself, NULL", key, NULL, ERROR_SUCCESS},
        {"the key itself, empty", key, "", ERROR_SUCCESS},
        {"a name in any case", HKEY_CURRENT_USER, "software\\CARDWICK CONFORMANCE", ERROR_SUCCESS},
    };
    for (auto &row : opens) {
        BeginRow(row.name);
        HKEY opened = NULL;
        SetLastError(0xdeadbeef);
        status = RegOpenKeyExA(row.root, row.subkey, 0, KEY_QUERY_VALUE, &opened);
        ok(status == row.status, "got %ld, expected %ld", (long)status, (long)row.status);
        ok(GetLastError() == 0xdeadbeef, "the thread's last error is left alone: %lu", (unsigned long)GetLastError());
        if (status == ERROR_SUCCESS) {
            ok(opened != NULL && opened != row.root, "a new handle");
            RegCloseKey(opened);
        }
    }

    BeginTable("RegSetValueExA, RegQueryValueExA");
    const BYTE dword[4] = {0x78, 0x56, 0x34, 0x12};
    struct {
        const char *name;
        const char *value;
        DWORD type;
        const char *data;
        DWORD size;
    } values[] = {
        {"a string with its NUL", "Installed Version", REG_SZ, "5.00\0", 5},
        {"a string stored without its NUL (by another program)", "No Nul", REG_SZ, "abc", 3},
        {"an expandable string stays unexpanded", "Command", REG_EXPAND_SZ, "%CARDWICK_SUITE%\\i.exe\0", 23},
        {"a DWORD", "Count", REG_DWORD, (const char *)dword, 4},
        {"empty binary", "Empty", REG_BINARY, "", 0},
        {"the default value", NULL, REG_SZ, "PhoneSuite.sis\0", 15},
    };
    for (auto &row : values) {
        BeginRow(row.name);
        bool string = row.type == REG_SZ || row.type == REG_EXPAND_SZ;
        bool nulStored = row.size > 0 && row.data[row.size - 1] == '\0';
        /* RegSetValueExA adds the NUL under Wine, which Windows' documentation leaves open: such a value comes
           from a program that wrote UTF-16 without one. */
        if (string && !nulStored)
            status = platform::PutStringWithoutNul(key, row.value, row.data);
        else
            status = RegSetValueExA(key, row.value, 0, row.type, (const BYTE *)row.data, row.size);
        ok(status == ERROR_SUCCESS, "set: got %ld", (long)status);
        char data[32];
        Fill(data, sizeof data);
        DWORD type = 99, size = sizeof data;
        status = Query(key, row.value, &type, data, &size);
        if (string && !nulStored) {
            /* The documentation warns that such a string may come back without its NUL, and leaves open
               whether the size counts one: Wine's counts and stores it; hostwin's does neither, the case
               that a reader must terminate itself. */
            bool bare = size == row.size, terminated = size == row.size + 1 && data[row.size] == '\0';
            ok(status == ERROR_SUCCESS && type == row.type && (bare || terminated), "got %ld, type %lu, size %lu %s",
               (long)status, (unsigned long)type, (unsigned long)size, Bytes(data, (int)row.size + 1));
            ok(Same(data, row.data, (int)row.size), "got %s, expected %s", Bytes(data, (int)row.size),
               Bytes(row.data, (int)row.size));
            ok(Intact(data, (int)row.size + 1, sizeof data), "nothing past a NUL: %s", Bytes(data + row.size, 2));
            continue;
        }
        ok(status == ERROR_SUCCESS && type == row.type && size == row.size, "got %ld, type %lu, size %lu",
           (long)status, (unsigned long)type, (unsigned long)size);
        ok(Same(data, row.data, (int)row.size), "got %s, expected %s", Bytes(data, (int)row.size),
           Bytes(row.data, (int)row.size));
        ok(Intact(data, (int)row.size, sizeof data), "nothing past the value: %s", Bytes(data + row.size, 2));

        size = 0;
        status = Query(key, row.value, NULL, NULL, &size);
        ok(status == ERROR_SUCCESS && size == row.size, "no buffer: got %ld, size %lu", (long)status,
           (unsigned long)size);
        if (row.size < 2)
            continue;
        Fill(data, sizeof data);
        size = row.size - 1;
        status = Query(key, row.value, &type, data, &size);
        ok(status == ERROR_MORE_DATA && size == row.size, "one short: got %ld, size %lu", (long)status,
           (unsigned long)size);
        ok(Intact(data, (int)row.size - 1, sizeof data), "one short: nothing past the capacity");
        Fill(data, sizeof data);
        size = row.size;
        status = Query(key, row.value, &type, data, &size);
        ok(status == ERROR_SUCCESS && size == row.size && Intact(data, (int)row.size, sizeof data),
           "exactly the size: got %ld, size %lu, after it %s", (long)status, (unsigned long)size,
           Bytes(data + row.size, 1));
    }

    struct {
        const char *name;
        const char *value;
        LSTATUS status;
    } names[] = {
        {"a value name in any case", "installed VERSION", ERROR_SUCCESS},
        {"the default value by the empty name", "", ERROR_SUCCESS},
        {"no such value", "None", ERROR_FILE_NOT_FOUND},
    };
    for (auto &row : names) {
        BeginRow(row.name);
        char data[32];
        DWORD type, size = sizeof data;
        SetLastError(0xdeadbeef);
        status = Query(key, row.value, &type, data, &size);
        ok(status == row.status, "got %ld, expected %ld", (long)status, (long)row.status);
        ok(GetLastError() == 0xdeadbeef, "the thread's last error is left alone: %lu", (unsigned long)GetLastError());
    }

    BeginTable("registry access rights");
    struct {
        const char *name;
        REGSAM access;
        bool query;
        LSTATUS status;
    } rights[] = {
        {"query on a key opened to set", KEY_SET_VALUE, true, ERROR_ACCESS_DENIED},
        {"set on a key opened to query", KEY_QUERY_VALUE, false, ERROR_ACCESS_DENIED},
        {"query on a key opened to query", KEY_QUERY_VALUE, true, ERROR_SUCCESS},
    };
    for (auto &row : rights) {
        BeginRow(row.name);
        HKEY opened = NULL;
        ok(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, row.access, &opened) == ERROR_SUCCESS, "RegOpenKeyExA");
        char data[32];
        DWORD type, size = sizeof data;
        status = row.query ? Query(opened, "Installed Version", &type, data, &size)
                           : RegSetValueExA(opened, "Other", 0, REG_SZ, (const BYTE *)"x", 2);
        ok(status == row.status, "got %ld, expected %ld", (long)status, (long)row.status);
        RegCloseKey(opened);
    }
    RegCloseKey(key);
    platform::RemoveKey(HKEY_CURRENT_USER, kKey);
}

/* ---- Text in UTF-16: registry values and the environment ---- */

/* Cyrillic, which code page 1252 cannot hold, and 932 neither. */
#define CYRILLIC "\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b"

void TestWideText()
{
    BeginTable("RegQueryValueExW");
    platform::RemoveKey(HKEY_CURRENT_USER, kKey);
    HKEY key = NULL;
    ok(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, NULL, 0, KEY_WRITE | KEY_QUERY_VALUE, NULL, &key, NULL) ==
           ERROR_SUCCESS, "set-up: RegCreateKeyExA");
    RegSetValueExA(key, NULL, 0, REG_SZ, (const BYTE *)"5.00", 5);
    RegSetValueExA(key, "Count", 0, REG_DWORD, (const BYTE *)"\x78\x56\x34\x12", 4);
    platform::PutWideString(kKey, "Command", W("C:\\" CYRILLIC "\\i.exe"));
    struct {
        const char *name;
        const WCHAR *value;
        DWORD type;
        const WCHAR *text; /* NULL: the bytes below */
        const char *bytes;
        DWORD size;
    } rows[] = {
        {"an ANSI string, read in UTF-16 with its NUL", NULL, REG_SZ, W("5.00"), NULL, 10},
        {"a string written in UTF-16, outside the code page", W("Command"), REG_SZ, W("C:\\" CYRILLIC "\\i.exe"), NULL, 38},
        {"a DWORD, as stored", W("Count"), REG_DWORD, NULL, "\x78\x56\x34\x12", 4},
    };
    for (auto &row : rows) {
        BeginRow(row.name);
        BYTE data[64];
        Fill(data, sizeof data);
        DWORD type = 99, size = sizeof data;
        SetLastError(0xdeadbeef);
        LSTATUS status = RegQueryValueExW(key, row.value, NULL, &type, data, &size);
        ok(status == ERROR_SUCCESS && type == row.type && size == row.size, "got %ld, type %lu, size %lu, expected %lu",
           (long)status, (unsigned long)type, (unsigned long)size, (unsigned long)row.size);
        ok(GetLastError() == 0xdeadbeef, "the thread's last error is left alone: %lu", (unsigned long)GetLastError());
        if (row.text)
            ok(size == row.size && WSame((const WCHAR *)data, row.text), "got %s", Units((const WCHAR *)data));
        else
            ok(Same((const char *)data, row.bytes, (int)row.size), "got %s", Bytes(data, (int)row.size));
        ok(Intact((const char *)data, (int)row.size, sizeof data), "nothing past the value: %s", Bytes(data + row.size, 2));
        size = row.size - 2;
        Fill(data, sizeof data);
        status = RegQueryValueExW(key, row.value, NULL, &type, data, &size);
        ok(status == ERROR_MORE_DATA && size == row.size, "one WCHAR short: got %ld, size %lu", (long)status,
           (unsigned long)size);
        ok(Intact((const char *)data, (int)row.size - 2, sizeof data), "one WCHAR short: nothing past the capacity");
        size = 0;
        status = RegQueryValueExW(key, row.value, NULL, NULL, NULL, &size);
        ok(status == ERROR_SUCCESS && size == row.size, "no buffer: got %ld, size %lu", (long)status, (unsigned long)size);
    }
    BeginRow("no such value");
    DWORD size = 8;
    BYTE data[8];
    ok(RegQueryValueExW(key, W("None"), NULL, NULL, data, &size) == ERROR_FILE_NOT_FOUND, "a missing value");

    BeginTable("RegQueryValueExA of a string written in UTF-16");
    BeginRow("what the code page cannot hold comes as \"?\"");
    char ansi[64];
    Fill(ansi, sizeof ansi);
    DWORD type = 0;
    size = sizeof ansi;
    LSTATUS status = RegQueryValueExA(key, "Command", NULL, &type, (LPBYTE)ansi, &size);
    ok(status == ERROR_SUCCESS && size == 19 && SameText(ansi, "C:\\?????????\\i.exe"), "got %ld, size %lu \"%s\"",
       (long)status, (unsigned long)size, status == ERROR_SUCCESS ? ansi : "");
    RegCloseKey(key);
    platform::RemoveKey(HKEY_CURRENT_USER, kKey);

    BeginTable("ExpandEnvironmentStringsW");
    platform::SetVariableW("CARDWICK_WIDE", W("C:\\" CYRILLIC));
    struct {
        const char *name;
        const WCHAR *source, *expected;
    } expansions[] = {
        {"a value outside the code page, whole", W("%CARDWICK_WIDE%\\i.exe"), W("C:\\" CYRILLIC "\\i.exe")},
        {"its name in any case", W("%cardwick_wide%"), W("C:\\" CYRILLIC)},
        {"a variable not set stays", W("%CARDWICK_NONE%\\x"), W("%CARDWICK_NONE%\\x")},
    };
    for (auto &row : expansions) {
        BeginRow(row.name);
        int length = WLen(row.expected);
        WCHAR out[64];
        Fill(out, sizeof out);
        DWORD got = ExpandEnvironmentStringsW(row.source, out, 64);
        ok(got == (DWORD)length + 1 && WSame(out, row.expected), "got %lu %s", (unsigned long)got, Units(out));
        Fill(out, sizeof out);
        got = ExpandEnvironmentStringsW(row.source, out, (DWORD)length + 1);
        ok(got == (DWORD)length + 1 && WSame(out, row.expected) && IntactW(out, length + 1, 64),
           "exactly the size: got %lu", (unsigned long)got);
        got = ExpandEnvironmentStringsW(row.source, NULL, 0);
        ok(got == (DWORD)length + 1, "no buffer: got %lu, expected the size %d", (unsigned long)got, length + 1);
    }
    BeginRow("the ANSI form gives \"?\" for what the code page cannot hold");
    char out[64];
    DWORD got = ExpandEnvironmentStringsA("%CARDWICK_WIDE%", out, sizeof out);
    ok(got == 13 && SameText(out, "C:\\?????????"), "got %lu \"%s\"", (unsigned long)got, got <= sizeof out ? out : "");
}

/* ---- Modules ---- */

void TestModules()
{
    BeginTable("LoadLibraryA, GetProcAddress, FreeLibrary");
    HMODULE shell = LoadLibraryA("SHELL32");
    ok(shell != NULL, "SHELL32: last error %lu", (unsigned long)GetLastError());
    HMODULE again = LoadLibraryA("shell32.dll");
    ok(again == shell, "shell32.dll again: the same module");
    ok(GetProcAddress(shell, "ShellExecuteExA") != NULL, "ShellExecuteExA");
    SetLastError(0xdeadbeef);
    ok(GetProcAddress(shell, "shellexecuteexa") == NULL && GetLastError() == ERROR_PROC_NOT_FOUND,
       "an export's name is matched with its case: last error %lu", (unsigned long)GetLastError());
    ok(FreeLibrary(again) && FreeLibrary(shell), "FreeLibrary, once for each load");
    SetLastError(0xdeadbeef);
    ok(LoadLibraryA("cardwick-none.dll") == NULL && GetLastError() == ERROR_MOD_NOT_FOUND,
       "no such module: last error %lu", (unsigned long)GetLastError());
}

/* ---- Dialogs and the message queue ---- */

struct DialogRun {
    WPARAM focus;
    LPARAM initParam;
    int sentSeen;
    WPARAM sentParam;
    int painted;
};
DialogRun g_run;

/* The message a peek gave, or 0 for none. */
UINT Peek(UINT first, UINT last, UINT flags, MSG *message)
{
    message->message = 0;
    return PeekMessageA(message, NULL, first, last, flags) ? message->message : 0;
}

/* Paints every window that waits for it: invalidating the dialog invalidates its controls too. */
int PaintAll()
{
    MSG message;
    int count = 0;
    while (count < 50 && Peek(WM_PAINT, WM_PAINT, PM_REMOVE, &message) == WM_PAINT) {
        DispatchMessageA(&message);
        count++;
    }
    return count;
}

void TestQueue(HWND dialog)
{
    BeginTable("PeekMessageA, DispatchMessageA, MsgWaitForMultipleObjects");
    platform::ShowNow(dialog);
    platform::DrainQueue();
    MSG message;
    UINT got;
    const UINT kPosted = WM_APP + 1, kSent = WM_APP + 2;

    BeginRow("PM_NOREMOVE keeps a posted message, PM_REMOVE takes it");
    platform::Post(dialog, kPosted, 5);
    got = Peek(0, 0, PM_NOREMOVE, &message);
    ok(got == kPosted && message.hwnd == dialog && message.wParam == 5, "first peek: got %#x, expected %#x", got,
       kPosted);
    got = Peek(0, 0, PM_REMOVE, &message);
    ok(got == kPosted, "second peek: got %#x, expected %#x", got, kPosted);
    got = Peek(0, 0, PM_REMOVE, &message);
    ok(got == 0, "third peek: got %#x, expected nothing", got);

    BeginRow("a filter that leaves it out");
    platform::Post(dialog, kPosted, 6);
    got = Peek(WM_PAINT, WM_PAINT, PM_REMOVE, &message);
    ok(got == 0, "WM_PAINT only: got %#x", got);
    got = Peek(0, 0, PM_REMOVE | PM_QS_SENDMESSAGE, &message);
    ok(got == 0, "PM_QS_SENDMESSAGE: got %#x", got);
    got = Peek(kPosted, kPosted, PM_REMOVE, &message);
    ok(got == kPosted && message.wParam == 6, "its own range: got %#x", got);

    BeginRow("WM_PAINT stays until the window is validated");
    platform::Invalidate(dialog);
    got = Peek(WM_PAINT, WM_PAINT, PM_REMOVE, &message);
    ok(got == WM_PAINT && message.hwnd == dialog, "first peek: got %#x", got);
    got = Peek(WM_PAINT, WM_PAINT, PM_REMOVE, &message);
    ok(got == WM_PAINT && message.hwnd == dialog, "PM_REMOVE did not take it: got %#x", got);
    g_run.painted = 0;
    DispatchMessageA(&message);
    ok(g_run.painted == 1, "the procedure got it: %d times", g_run.painted);
    int painted = PaintAll();
    ok(painted < 50 && g_run.painted == 1, "each window validated by its painting: %d more, the dialog's %d times",
       painted, g_run.painted);

    BeginRow("a posted message comes before WM_PAINT");
    platform::Invalidate(dialog);
    platform::Post(dialog, kPosted, 7);
    got = Peek(0, 0, PM_REMOVE, &message);
    ok(got == kPosted, "first: got %#x, expected %#x", got, kPosted);
    got = Peek(0, 0, PM_NOREMOVE, &message);
    ok(got == WM_PAINT, "then: got %#x, expected WM_PAINT", got);
    PaintAll();

    BeginRow("a new paint request wakes a QS_PAINT wait; once seen, it wakes none");
    platform::Invalidate(dialog);
    DWORD woke = MsgWaitForMultipleObjects(0, NULL, FALSE, 1000, QS_PAINT);
    ok(woke == WAIT_OBJECT_0, "new: got %#lx", (unsigned long)woke);
    got = Peek(WM_PAINT, WM_PAINT, PM_NOREMOVE, &message);
    ok(got == WM_PAINT, "a peek sees it: got %#x", got);
    woke = MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_PAINT);
    ok(woke == WAIT_TIMEOUT, "seen: got %#lx", (unsigned long)woke);
    ok(PaintAll() > 0, "it was still there");

    BeginRow("a posted message wakes no wait for sent messages and paint");
    platform::Post(dialog, kPosted, 8);
    woke = MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_SENDMESSAGE | QS_PAINT);
    ok(woke == WAIT_TIMEOUT, "got %#lx", (unsigned long)woke);
    got = Peek(kPosted, kPosted, PM_REMOVE, &message);
    ok(got == kPosted, "it is still queued: got %#x", got);

    BeginRow("a sent message wakes a QS_SENDMESSAGE wait, and a peek of any filter delivers it");
    g_run.sentSeen = 0;
    platform::SendFromAnotherThread(dialog, kSent, 9);
    woke = MsgWaitForMultipleObjects(0, NULL, FALSE, 5000, QS_SENDMESSAGE | QS_PAINT);
    ok(woke == WAIT_OBJECT_0, "got %#lx", (unsigned long)woke);
    got = Peek(WM_PAINT, WM_PAINT, PM_REMOVE, &message);
    ok(got == 0, "the peek gives no message: got %#x", got);
    ok(g_run.sentSeen == 1 && g_run.sentParam == 9, "the procedure got it during the peek: %d times", g_run.sentSeen);
    platform::JoinSender();

    BeginRow("nothing: the wait times out");
    woke = MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_SENDMESSAGE | QS_PAINT);
    ok(woke == WAIT_TIMEOUT, "got %#lx", (unsigned long)woke);
}

void TestDialogItems(HWND dialog)
{
    BeginTable("DialogBoxParamA, GetDlgItem, GetWindowTextA, SetWindowTextA");
    BeginRow("WM_INITDIALOG");
    ok(g_run.focus == (WPARAM)GetDlgItem(dialog, IDC_INSTALL), "wParam is the first control with a tab stop");
    ok(g_run.initParam == 0x1234, "lParam is the dialog's init parameter: %#lx", (unsigned long)g_run.initParam);

    BeginRow("no such control");
    SetLastError(0xdeadbeef);
    HWND none = GetDlgItem(dialog, 4242);
    DWORD error = GetLastError();
    ok(none == NULL, "got a window");
    ok(error == ERROR_CONTROL_ID_NOT_FOUND || wine_differs(WINE_NO_CONTROL_ERROR, error == 0xdeadbeef),
       "last error %lu, expected %lu", (unsigned long)error, (unsigned long)ERROR_CONTROL_ID_NOT_FOUND);

    HWND exit = GetDlgItem(dialog, IDC_EXIT);
    struct {
        const char *name;
        int capacity, result;
        const char *text;
    } rows[] = {
        {"room to spare", 16, 4, "Exit"},
        {"exactly the size", 5, 4, "Exit"},
        {"one short: cut, with its NUL", 4, 3, "Exi"},
        {"room for the NUL alone", 1, 0, ""},
    };
    for (auto &row : rows) {
        BeginRow(row.name);
        char text[24];
        Fill(text, sizeof text);
        int got = GetWindowTextA(exit, text, row.capacity);
        ok(got == row.result && Same(text, row.text, row.result + 1), "got %d %s, expected %d \"%s\"", got,
           Bytes(text, row.result + 1), row.result, row.text);
        ok(Intact(text, row.capacity, sizeof text), "nothing past the capacity");
    }
    BeginRow("SetWindowTextA");
    ok(SetWindowTextA(exit, "Quit"), "SetWindowTextA");
    char text[8];
    ok(GetWindowTextA(exit, text, sizeof text) == 4 && SameText(text, "Quit"), "got \"%s\"", text);
}

INT_PTR CALLBACK ConformanceDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        g_run.focus = wParam;
        g_run.initParam = lParam;
        TestDialogItems(dialog);
        TestQueue(dialog);
        EndDialog(dialog, 77);
        return TRUE;
    case WM_PAINT:
        g_run.painted++;
        return FALSE; /* the dialog's own painting validates it */
    case WM_APP + 2:
        g_run.sentSeen++;
        g_run.sentParam = wParam;
        return TRUE;
    }
    return FALSE;
}

void TestDialogs()
{
    INT_PTR result = DialogBoxParamA(platform::Instance(), MAKEINTRESOURCEA(IDD_MAIN), NULL, ConformanceDialog, 0x1234);
    BeginTable("DialogBoxParamA");
    BeginRow("EndDialog's result");
    ok(result == 77, "got %ld, expected 77", (long)result);
    BeginRow("no such template");
    result = DialogBoxParamA(platform::Instance(), MAKEINTRESOURCEA(4242), NULL, ConformanceDialog, 0);
    ok(result == -1, "got %ld, expected -1", (long)result);
}

/* ---- A dialog whose buttons are disabled while it is busy, and the input given meanwhile ---- */

struct CommandLog {
    int count;
    WPARAM wParam;
    LPARAM lParam;
};
CommandLog g_commands;

/* A turn of the modal loop: what has arrived, through the dialog keyboard interface. */
void PumpDialog(HWND dialog)
{
    MSG message;
    for (int i = 0; i < 50 && PeekMessageA(&message, NULL, 0, 0, PM_REMOVE); i++)
        if (!IsDialogMessageA(dialog, &message))
            DispatchMessageA(&message);
}

/* The messages that a peek of that range with PM_REMOVE takes, in order, up to `capacity`. */
int TakeRange(UINT first, UINT last, UINT *taken, int capacity)
{
    MSG message;
    int count = 0;
    while (count < capacity && PeekMessageA(&message, NULL, first, last, PM_REMOVE))
        taken[count++] = message.message;
    return count;
}

void TestBusyDialog(HWND dialog)
{
    BeginTable("EnableWindow, IsWindowEnabled, SetFocus, IsDialogMessageA, PeekMessageA by range");
    platform::ShowNow(dialog);
    platform::DrainQueue();
    HWND install = GetDlgItem(dialog, IDC_INSTALL);

    BeginRow("EnableWindow gives whether the window was disabled");
    struct {
        BOOL enable, wasDisabled, enabled;
    } steps[] = {{FALSE, FALSE, FALSE}, {FALSE, TRUE, FALSE}, {TRUE, TRUE, TRUE}, {TRUE, FALSE, TRUE}};
    for (auto &step : steps) {
        BOOL got = EnableWindow(install, step.enable);
        BOOL enabled = IsWindowEnabled(install);
        ok((got != 0) == (step.wasDisabled != 0) && (enabled != 0) == (step.enabled != 0),
           "EnableWindow(%d): got %d, then enabled %d; expected %d, %d", step.enable, got, enabled,
           step.wasDisabled, step.enabled);
    }
    EnableWindow(install, FALSE);
    ok(IsWindowEnabled(dialog) != 0, "the dialog stays enabled while a control of it is disabled");
    EnableWindow(install, TRUE);

    BeginRow("a disabled control loses the keyboard focus, and SetFocus gives it back");
    SetFocus(install);
    ok(GetFocus() == install, "set-up: the focus is on Install");
    EnableWindow(install, FALSE);
    ok(GetFocus() == NULL, "disabled: the focus is on %p, expected none", (void *)GetFocus());
    EnableWindow(install, TRUE);
    ok(GetFocus() == NULL, "enabled again: the focus is on %p, expected none", (void *)GetFocus());
    HWND previous = SetFocus(install);
    ok(previous == NULL && GetFocus() == install, "SetFocus: previous %p, then %p", (void *)previous,
       (void *)GetFocus());

    struct {
        const char *name;
        BOOL enabled;
        bool posted; /* else BM_CLICK */
        int commands;
    } clicks[] = {
        {"a click, posted", TRUE, true, 1},
        {"a click posted to a disabled button: no BN_CLICKED", FALSE, true, 0},
        {"BM_CLICK", TRUE, false, 1},
        {"BM_CLICK to a disabled button: no BN_CLICKED", FALSE, false, 0},
    };
    for (auto &row : clicks) {
        BeginRow(row.name);
        EnableWindow(install, row.enabled);
        g_commands = {};
        if (row.posted) {
            PostMessageA(install, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            PostMessageA(install, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        } else {
            SendMessageA(install, BM_CLICK, 0, 0);
        }
        PumpDialog(dialog);
        ok(g_commands.count == row.commands ||
               wine_differs(WINE_DISABLED_BUTTON_CLICKS, !row.enabled && g_commands.count == 1),
           "%d commands, expected %d", g_commands.count, row.commands);
        if (row.commands != 0)
            ok(g_commands.wParam == MAKEWPARAM(IDC_INSTALL, BN_CLICKED) && g_commands.lParam == (LPARAM)install,
               "WM_COMMAND %#lx from %p", (unsigned long)g_commands.wParam, (void *)g_commands.lParam);
    }
    EnableWindow(install, TRUE);

    BeginRow("DM_GETDEFID names the default push button");
    LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    ok(defaultId == MAKELONG(IDC_INSTALL, DC_HASDEFID), "got %#lx", (unsigned long)defaultId);
    struct {
        const char *name;
        BOOL enabled;
        int commands;
    } enters[] = {
        {"Enter presses the default push button", TRUE, 1},
        {"Enter with the default push button disabled: nothing, not even IDOK", FALSE, 0},
    };
    for (auto &row : enters) {
        BeginRow(row.name);
        EnableWindow(install, row.enabled);
        SetFocus(row.enabled ? install : NULL);
        g_commands = {};
        PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 1);
        PumpDialog(dialog);
        ok(g_commands.count == row.commands, "%d commands (the last %#lx), expected %d", g_commands.count,
           (unsigned long)g_commands.wParam, row.commands);
        if (row.commands != 0)
            ok(g_commands.wParam == MAKEWPARAM(IDC_INSTALL, BN_CLICKED), "WM_COMMAND %#lx",
               (unsigned long)g_commands.wParam);
    }
    EnableWindow(install, TRUE);

    BeginRow("PeekMessageA by range with PM_REMOVE takes the input, in order, and leaves the rest");
    const UINT kPosted = WM_APP + 3;
    PostMessageA(dialog, kPosted, 0, 0);
    PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(install, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(dialog, WM_NCMOUSEMOVE, 2 /* HTCAPTION */, 0);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_EXIT, BN_CLICKED), 0);
    PostMessageA(dialog, WM_KEYUP, VK_RETURN, 1);
    PostMessageA(install, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    struct {
        const char *name;
        UINT first, last;
        int count;
        UINT expected[2];
    } ranges[] = {
        {"keys", WM_KEYFIRST, WM_KEYLAST, 2, {WM_KEYDOWN, WM_KEYUP}},
        {"mouse", WM_MOUSEFIRST, WM_MOUSELAST, 2, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"non-client mouse", WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, 1, {WM_NCMOUSEMOVE}},
        {"what is left", 0, 0, 2, {kPosted, WM_COMMAND}},
    };
    for (auto &range : ranges) {
        UINT taken[8] = {};
        int count = TakeRange(range.first, range.last, taken, 8);
        ok(count == range.count && taken[0] == range.expected[0] && taken[1] == range.expected[1],
           "%s: %d taken (%#x, %#x), expected %d (%#x, %#x)", range.name, count, taken[0], taken[1], range.count,
           range.expected[0], range.expected[1]);
    }
}

INT_PTR CALLBACK BusyDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        TestBusyDialog(dialog);
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND:
        g_commands.count++;
        g_commands.wParam = wParam;
        g_commands.lParam = lParam;
        return TRUE;
    }
    return FALSE;
}

void TestBusyButtons() { DialogBoxParamA(platform::Instance(), MAKEINTRESOURCEA(IDD_MAIN), NULL, BusyDialog, 0); }

/* ---- Time ---- */

void TestClock()
{
    BeginTable("GetTickCount, Sleep");
    DWORD before = GetTickCount();
    Sleep(100);
    DWORD passed = GetTickCount() - before;
    /* The tick count moves in steps of up to 16 ms: a Sleep of 100 shows at least 84 of them. */
    ok(passed >= 84, "Sleep(100): %lu ms on the tick count", (unsigned long)passed);
}

#ifdef CONFORMANCE_WINDOWS
/* ---- Real processes: what the double only scripts ---- */

char g_self[MAX_PATH];

bool Start(const char *arguments, PROCESS_INFORMATION *child)
{
    char commandLine[MAX_PATH * 2];
    wsprintfA(commandLine, "\"%s\" %s", g_self, arguments);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    return CreateProcessA(NULL, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, child) != 0;
}

void TestProcesses()
{
    BeginTable("CreateProcessA, GetExitCodeProcess, WaitForSingleObject");
    PROCESS_INFORMATION child = {};
    BeginRow("a child that runs, then ends with 7");
    ok(Start("child 500 7", &child), "CreateProcessA: error %lu", (unsigned long)GetLastError());
    DWORD code = 0;
    ok(GetExitCodeProcess(child.hProcess, &code) && code == STILL_ACTIVE, "while it runs: %lu", (unsigned long)code);
    ok(WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT, "a wait of 0 times out");
    ok(WaitForSingleObject(child.hProcess, 20000) == WAIT_OBJECT_0, "then it ends");
    ok(GetExitCodeProcess(child.hProcess, &code) && code == 7, "its exit code: %lu", (unsigned long)code);
    ok(CloseHandle(child.hThread) && CloseHandle(child.hProcess), "CloseHandle of both");

    BeginRow("a child that ends with 259 itself");
    ok(Start("child 0 259", &child), "CreateProcessA: error %lu", (unsigned long)GetLastError());
    ok(WaitForSingleObject(child.hProcess, 20000) == WAIT_OBJECT_0, "it ends");
    ok(GetExitCodeProcess(child.hProcess, &code) && code == STILL_ACTIVE, "its code reads as STILL_ACTIVE: %lu",
       (unsigned long)code);
    ok(WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0, "only the handle tells it ended");
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);

    BeginRow("no such program");
    char commandLine[] = "cardwick-none-such.exe x";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    SetLastError(0xdeadbeef);
    ok(!CreateProcessA(NULL, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &child) &&
           GetLastError() == ERROR_FILE_NOT_FOUND,
       "last error %lu", (unsigned long)GetLastError());

    BeginTable("ShellExecuteExA");
    typedef BOOL(WINAPI * ShellExecuteExFunction)(LPSHELLEXECUTEINFOA);
    HMODULE shell = LoadLibraryA("SHELL32");
    ShellExecuteExFunction shellExecute =
        (ShellExecuteExFunction)(void (*)(void))GetProcAddress(shell, "ShellExecuteExA");
    struct {
        const char *name;
        const char *file;
        bool starts;
        DWORD error;
    } rows[] = {
        {"the program and its parameters, a handle to wait on", g_self, true, 0},
        {"no such program", "C:\\cardwick-none-such.exe", false, ERROR_FILE_NOT_FOUND},
    };
    for (auto &row : rows) {
        BeginRow(row.name);
        SHELLEXECUTEINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
        info.lpFile = row.file;
        info.lpParameters = "child 0 5";
        info.nShow = SW_SHOWNORMAL;
        SetLastError(0xdeadbeef);
        BOOL started = shellExecute(&info);
        DWORD error = GetLastError();
        ok((started != 0) == row.starts, "got %d, last error %lu", started, (unsigned long)error);
        if (!row.starts) {
            ok(error == row.error, "last error %lu, expected %lu", (unsigned long)error, (unsigned long)row.error);
            continue;
        }
        ok(info.hProcess != NULL && (INT_PTR)info.hInstApp > 32, "a process handle, hInstApp %ld",
           (long)(INT_PTR)info.hInstApp);
        if (info.hProcess == NULL)
            continue;
        ok(WaitForSingleObject(info.hProcess, 20000) == WAIT_OBJECT_0, "it ends");
        ok(GetExitCodeProcess(info.hProcess, &code) && code == 5, "its exit code: %lu", (unsigned long)code);
        CloseHandle(info.hProcess);
    }
    FreeLibrary(shell);
}
#endif

#ifdef CONFORMANCE_HOST
/* ---- What an injected failure looks like: as Windows reports a failure of that call ---- */

void TestInjectedFailures()
{
    BeginTable("injected failures");
    using hostwin::Call;
    char buffer[MAX_PATH];
    WCHAR wide[MAX_PATH];
    DWORD count = 99;
    HKEY key = NULL;
    struct {
        const char *name;
        Call call;
        bool registry;
        bool (*fails)(char *, WCHAR *, DWORD *, HKEY *);
    } rows[] = {
        {"GetTempPathW", Call::GetTempPath, false,
         [](char *, WCHAR *wide, DWORD *, HKEY *) { return GetTempPathW(MAX_PATH, wide) == 0; }},
        {"CreateDirectoryA", Call::CreateDirectory, false,
         [](char *, WCHAR *, DWORD *, HKEY *) { return !CreateDirectoryA("C:\\Setup\\made", NULL); }},
        {"RemoveDirectoryA", Call::RemoveDirectory, false,
         [](char *, WCHAR *, DWORD *, HKEY *) {
             CreateDirectoryA("C:\\Setup\\made", NULL);
             return !RemoveDirectoryA("C:\\Setup\\made");
         }},
        {"FlushFileBuffers", Call::FlushFileBuffers, false,
         [](char *, WCHAR *, DWORD *, HKEY *) {
             HANDLE file = CreateFileA("f", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
             bool failed = !FlushFileBuffers(file);
             CloseHandle(file);
             return failed;
         }},
        {"CloseHandle: it fails, and the handle is closed", Call::CloseHandle, false,
         [](char *, WCHAR *, DWORD *, HKEY *) {
             HANDLE file = CreateFileA("c", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
             int before = hostwin::OpenFileHandles();
             return !CloseHandle(file) && hostwin::OpenFileHandles() == before - 1;
         }},
        {"CreateFileA", Call::CreateFile, false,
         [](char *, WCHAR *, DWORD *, HKEY *) {
             return CreateFileA("x", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL) == INVALID_HANDLE_VALUE;
         }},
        {"WriteFile: nothing written", Call::WriteFile, false,
         [](char *, WCHAR *, DWORD *count, HKEY *) {
             HANDLE file = CreateFileA("w", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
             bool failed = !WriteFile(file, "abc", 3, count, NULL) && *count == 0;
             CloseHandle(file);
             return failed;
         }},
        {"GetFileInformationByHandle", Call::GetFileInformationByHandle, false,
         [](char *, WCHAR *, DWORD *, HKEY *) {
             HANDLE file = CreateFileA("i", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
             BY_HANDLE_FILE_INFORMATION info;
             bool failed = !GetFileInformationByHandle(file, &info);
             CloseHandle(file);
             return failed;
         }},
        {"SetFileTime", Call::SetFileTime, false,
         [](char *, WCHAR *, DWORD *, HKEY *) {
             HANDLE file = CreateFileA("t", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
             const FILETIME time = {0x3A88A000u, 0x01DAB41Bu};
             bool failed = !SetFileTime(file, NULL, NULL, &time);
             CloseHandle(file);
             return failed;
         }},
        {"GetCurrentDirectoryW", Call::GetCurrentDirectory, false,
         [](char *, WCHAR *wide, DWORD *, HKEY *) { return GetCurrentDirectoryW(MAX_PATH, wide) == 0; }},
        {"GetShortPathNameA", Call::GetShortPathName, false,
         [](char *buffer, WCHAR *, DWORD *, HKEY *) { return GetShortPathNameA("C:\\Setup", buffer, MAX_PATH) == 0; }},
        {"ExpandEnvironmentStringsA", Call::ExpandEnvironmentStrings, false,
         [](char *buffer, WCHAR *, DWORD *, HKEY *) { return ExpandEnvironmentStringsA("x", buffer, MAX_PATH) == 0; }},
        {"FindResourceA", Call::FindResource, false,
         [](char *, WCHAR *, DWORD *, HKEY *) {
             return FindResourceA(NULL, MAKEINTRESOURCEA(IDR_LICENSE_TEXT), "LIC") == NULL;
         }},
        {"MsgWaitForMultipleObjects", Call::MsgWaitForMultipleObjects, false,
         [](char *, WCHAR *, DWORD *, HKEY *) {
             return MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_PAINT) == WAIT_FAILED;
         }},
        {"RegCreateKeyExA: the code, the last error left alone", Call::RegCreateKeyEx, true,
         [](char *, WCHAR *, DWORD *, HKEY *key) {
             return RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\X", 0, NULL, 0, KEY_WRITE, NULL, key, NULL) ==
                    ERROR_ACCESS_DENIED;
         }},
        {"RegQueryValueExA: the code, the last error left alone", Call::RegQueryValueEx, true,
         [](char *buffer, WCHAR *, DWORD *size, HKEY *) {
             *size = MAX_PATH;
             return RegQueryValueExA(HKEY_CURRENT_USER, "v", NULL, NULL, (LPBYTE)buffer, size) == ERROR_ACCESS_DENIED;
         }},
    };
    for (auto &row : rows) {
        BeginRow(row.name);
        hostwin::FailCall(row.call, 1, ERROR_ACCESS_DENIED);
        SetLastError(0xdeadbeef);
        bool failed = row.fails(buffer, wide, &count, &key);
        DWORD error = GetLastError();
        ok(failed, "it failed as Windows' form of a failure");
        DWORD expected = row.registry ? 0xdeadbeef : (DWORD)ERROR_ACCESS_DENIED;
        ok(error == expected, "last error %lu, expected %lu", (unsigned long)error, (unsigned long)expected);
    }
}
#endif

/* ---- Finding a program as the shell would: the folders, SearchPathA, App Paths, the application named ---- */

/* ASCII letters in either case: Windows keeps a folder's name as it was made, Wine's own in lower case. */
bool SameIgnoringCase(const char *a, const char *b, int count)
{
    for (int i = 0; i < count; i++) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? (char)(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? (char)(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

/* A program searched for in the folders given: found in the first that holds it, never in the current
   folder; a full path taken as it is, one that begins with ".\" against the current folder, any other
   name searched, folders and all; ".exe" added to a name without an extension. */
void TestProgramSearch()
{
    BeginTable("ExpandEnvironmentStringsA: the folders a program is looked for in");
    char folders[MAX_PATH * 4];
    DWORD got = ExpandEnvironmentStringsA("%SystemRoot%\\System32|%SystemRoot%|%PATH%", folders, sizeof folders);
    char system[MAX_PATH], windows[MAX_PATH], expected[MAX_PATH * 2];
    platform::SystemFolders(system, windows);
    wsprintfA(expected, "%s|%s|", system, windows);
    BeginRow("SystemRoot\\System32 is the system folder, SystemRoot the Windows folder, PATH is set");
    ok(got > 0 && got <= sizeof folders && SameIgnoringCase(folders, expected, lstrlenA(expected)),
       "got \"%s\", expected it to begin \"%s\"", folders, expected);
    ok(got > 0 && got <= sizeof folders && folders[lstrlenA(expected)] != '%' && folders[lstrlenA(expected)] != '\0',
       "PATH: \"%s\"", folders + lstrlenA(expected));

    BeginTable("SearchPathA");
    WCHAR folderW[MAX_PATH];
    UnderW(folderW, W("search"));
    platform::MakeFolder(folderW);
    UnderW(folderW, W("search\\one"));
    platform::MakeFolder(folderW);
    UnderW(folderW, W("search\\two"));
    platform::MakeFolder(folderW);
    char one[MAX_PATH], two[MAX_PATH], here[MAX_PATH], list[MAX_PATH * 2], path[MAX_PATH];
    Under(one, "search\\one");
    Under(two, "search\\two");
    Under(here, "search");
    wsprintfA(list, "%s;%s", one, two);
    UnderW(folderW, W("search\\two\\sub"));
    platform::MakeFolder(folderW);
    UnderW(folderW, W("search\\sub"));
    platform::MakeFolder(folderW);
    const char *files[] = {"two\\x.exe", "one\\y.exe", "two\\y.exe", "one\\z.dat.exe", "one\\t.txt", "c.exe",
                           "two\\sub\\r.exe", "sub\\r.exe", "sub\\s.exe"};
    for (const char *file : files) {
        wsprintfA(path, "%s\\%s", here, file);
        platform::PutFile(path, "MZ");
    }
    char cFull[MAX_PATH], cBare[MAX_PATH], cMissing[MAX_PATH];
    wsprintfA(cFull, "%s\\c.exe", here);
    wsprintfA(cBare, "%s\\c", here);
    wsprintfA(cMissing, "%s\\none.exe", here);
    struct {
        const char *name;
        const char *fileName;
        const char *extension;
        const char *folder; /* where it is found; NULL: not found */
        const char *found;
    } rows[] = {
        {"in the second folder", "x.exe", ".exe", two, "x.exe"},
        {"in both: the first folder's", "y.exe", ".exe", one, "y.exe"},
        {"no extension: the one given is added", "x", ".exe", two, "x.exe"},
        {"an extension of its own: none added", "z.dat", ".exe", NULL, NULL},
        {"an extension of its own: found as it is", "t.txt", ".exe", one, "t.txt"},
        {"in the current folder only: not found", "c.exe", ".exe", NULL, NULL},
        {"a folder of no drive: in the folders, not the current one", "sub\\r.exe", ".exe", two, "sub\\r.exe"},
        {"a folder of no drive, only in the current one: not found", "sub\\s.exe", ".exe", NULL, NULL},
        {"a name that begins with .\\: in the current folder", ".\\c.exe", ".exe", here, "c.exe"},
        {"a full path, in none of the folders: taken as it is", cFull, ".exe", here, "c.exe"},
        {"a full path without an extension gets it", cBare, ".exe", here, "c.exe"},
        {"a full path that is not there", cMissing, ".exe", NULL, NULL},
    };
    UnderW(folderW, W("search"));
    platform::SetCurrentFolder(folderW);
    for (auto &row : rows) {
        BeginRow(row.name);
        char out[MAX_PATH + 16];
        Fill(out, sizeof out);
        SetLastError(0xdeadbeef);
        got = SearchPathA(list, row.fileName, row.extension, MAX_PATH, out, NULL);
        DWORD error = GetLastError();
        if (row.folder == NULL) {
            ok(got == 0 && error == ERROR_FILE_NOT_FOUND, "got %lu \"%s\", last error %lu", (unsigned long)got,
               got > 0 && got < MAX_PATH ? out : "", (unsigned long)error);
            continue;
        }
        wsprintfA(expected, "%s\\%s", row.folder, row.found);
        int length = lstrlenA(expected);
        ok(got == (DWORD)length && SameIgnoringCase(out, expected, length + 1),
           "got %lu \"%s\", expected %d \"%s\"", (unsigned long)got, got < MAX_PATH ? out : "", length, expected);
        Fill(out, sizeof out);
        got = SearchPathA(list, row.fileName, row.extension, (DWORD)length + 1, out, NULL);
        ok(got == (DWORD)length && out[length] == '\0' && Intact(out, length + 1, sizeof out),
           "exactly the size: got %lu", (unsigned long)got);
        Fill(out, sizeof out);
        got = SearchPathA(list, row.fileName, row.extension, (DWORD)length, out, NULL);
        ok(got == (DWORD)length + 1 && Intact(out, length, sizeof out), "one short: got %lu, expected the size %d",
           (unsigned long)got, length + 1);
        got = SearchPathA(list, row.fileName, row.extension, 0, NULL, NULL);
        ok(got == (DWORD)length + 1, "no buffer: got %lu, expected the size %d", (unsigned long)got, length + 1);
    }
    platform::SetCurrentFolder(g_baseW);

    BeginTable("RegOpenKeyExA: App Paths under HKEY_LOCAL_MACHINE");
    struct {
        const char *name;
        const char *subkey;
        LSTATUS status;
    } opens[] = {
        {"the App Paths key is there to read", "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths", ERROR_SUCCESS},
        {"with a backslash after it", "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\", ERROR_SUCCESS},
        {"a program not registered",
         "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\cardwick-none-such.exe", ERROR_FILE_NOT_FOUND},
        {"a path as the name: no key", "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\C:\\Program",
         ERROR_FILE_NOT_FOUND},
    };
    for (auto &row : opens) {
        BeginRow(row.name);
        HKEY key = NULL;
        SetLastError(0xdeadbeef);
        LSTATUS status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, row.subkey, 0, KEY_QUERY_VALUE, &key);
        ok(status == row.status, "got %ld, expected %ld", (long)status, (long)row.status);
        ok(GetLastError() == 0xdeadbeef, "the thread's last error is left alone: %lu", (unsigned long)GetLastError());
        if (status == ERROR_SUCCESS)
            RegCloseKey(key);
    }

    BeginTable("CreateProcessA: the application named");
    BeginRow("an application that is not there: no search, whatever the command line");
    char commandLine[MAX_PATH * 2];
    wsprintfA(commandLine, "c.exe x");
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    SetLastError(0xdeadbeef);
    BOOL started = CreateProcessA(cMissing, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &child);
    ok(!started && GetLastError() == ERROR_FILE_NOT_FOUND, "got %d, last error %lu", started,
       (unsigned long)GetLastError());
#ifdef CONFORMANCE_WINDOWS
    BeginRow("the application named runs, not the command line's first word");
    wsprintfA(commandLine, "cardwick-none-such.exe child 0 9");
    started = CreateProcessA(g_self, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &child);
    ok(started, "CreateProcessA: error %lu", (unsigned long)GetLastError());
    if (started) {
        DWORD code = 0;
        ok(WaitForSingleObject(child.hProcess, 20000) == WAIT_OBJECT_0, "it ends");
        ok(GetExitCodeProcess(child.hProcess, &code) && code == 9, "its exit code: %lu", (unsigned long)code);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
#endif
}

/* ---- The 64-bit side as a 32-bit program sees it, and the drives ---- */

typedef BOOL(WINAPI *IsWow64ProcessFunction)(HANDLE, PBOOL);

/* A key of HKLM\Software that a 64-bit program made: a 32-bit one opens it only when it asks for the
   64-bit view, under WoW64; on 32-bit Windows there is one view, and the flag is ignored. */
void TestRegistryViews(bool wow64)
{
    static const char subkey[] = "Software\\CardwickConformanceView";
    BeginTable("RegOpenKeyExA: HKLM\\Software in the 64-bit view and in a 32-bit program's own");
    platform::RemoveMachineKey64(subkey);
    platform::RemoveKey(HKEY_LOCAL_MACHINE, subkey);
    BeginRow("made in the 64-bit view");
    HKEY key;
    LSTATUS status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, NULL, 0, KEY_WRITE | KEY_WOW64_64KEY, NULL, &key, NULL);
    ok(status == ERROR_SUCCESS, "got %ld", (long)status);
    if (status == ERROR_SUCCESS)
        RegCloseKey(key);
    struct {
        const char *name;
        REGSAM view;
        LSTATUS expected;
    } rows[] = {
        {"opened in the 64-bit view", KEY_WOW64_64KEY, ERROR_SUCCESS},
        {"opened in the program's own view", 0, (LSTATUS)(wow64 ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS)},
    };
    for (auto &row : rows) {
        BeginRow(row.name);
        key = NULL;
        status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, KEY_QUERY_VALUE | row.view, &key);
        ok(status == row.expected, "got %ld, expected %ld", (long)status, (long)row.expected);
        if (status == ERROR_SUCCESS)
            RegCloseKey(key);
    }
    platform::RemoveMachineKey64(subkey);
}

/* wow64: what the machine is, as the run was told (on the host, each kind in turn). */
void TestWow64(bool wow64)
{
    BeginTable(wow64 ? "IsWow64Process, under WoW64" : "IsWow64Process, on 32-bit Windows");
    HMODULE kernel = GetModuleHandleA("KERNEL32");
    ok(kernel != NULL, "GetModuleHandleA(\"KERNEL32\"): last error %lu", (unsigned long)GetLastError());
    BeginRow("the calling process's pseudo handle");
    ok(GetCurrentProcess() == (HANDLE)(LONG_PTR)-1, "got %p", GetCurrentProcess());
    BeginRow("looked up by name, it answers for the process");
    IsWow64ProcessFunction isWow64 = (IsWow64ProcessFunction)(void (*)(void))GetProcAddress(kernel, "IsWow64Process");
    BOOL answer = 99;
    ok(isWow64 != NULL && isWow64(GetCurrentProcess(), &answer) && answer == (BOOL)wow64, "got %d, expected %d", answer,
       (int)wow64);
    BeginRow("an export that KERNEL32 lacks");
    SetLastError(0xdeadbeef);
    FARPROC none = GetProcAddress(kernel, "IsWow64Processes");
    ok(none == NULL && GetLastError() == ERROR_PROC_NOT_FOUND, "got %p, last error %lu", (void *)none,
       (unsigned long)GetLastError());

    BeginTable("ExpandEnvironmentStringsA: the program folders as a 32-bit program sees them");
    struct {
        const char *source, *expected;
    } folders[] = {
        {"%ProgramFiles%", wow64 ? "C:\\Program Files (x86)" : "C:\\Program Files"},
        {"%ProgramW6432%", wow64 ? "C:\\Program Files" : "%ProgramW6432%"},
        {"%ProgramFiles(x86)%", wow64 ? "C:\\Program Files (x86)" : "%ProgramFiles(x86)%"},
        {"%CommonProgramFiles%", wow64 ? "C:\\Program Files (x86)\\Common Files" : "C:\\Program Files\\Common Files"},
        {"%CommonProgramW6432%", wow64 ? "C:\\Program Files\\Common Files" : "%CommonProgramW6432%"},
    };
    for (auto &row : folders) {
        BeginRow(row.source);
        char out[MAX_PATH];
        DWORD got = ExpandEnvironmentStringsA(row.source, out, MAX_PATH);
        int length = lstrlenA(row.expected);
        ok(got == (DWORD)length + 1 && SameIgnoringCase(out, row.expected, length + 1), "got %lu \"%s\", expected \"%s\"",
           (unsigned long)got, got <= MAX_PATH ? out : "", row.expected);
    }

    BeginTable("SearchPathA: the 64-bit system folder by its alias Sysnative");
    char system[MAX_PATH], windows[MAX_PATH], native[MAX_PATH], found[MAX_PATH], expected[MAX_PATH];
    platform::SystemFolders(system, windows);
    wsprintfA(native, "%s\\Sysnative", windows);
    BeginRow("KERNEL32 in the 64-bit system folder, under WoW64 alone");
    SetLastError(0xdeadbeef);
    DWORD got = SearchPathA(native, "kernel32.dll", NULL, MAX_PATH, found, NULL);
    wsprintfA(expected, "%s\\kernel32.dll", native);
    if (wow64)
        ok(got == (DWORD)lstrlenA(expected) && SameIgnoringCase(found, expected, lstrlenA(expected) + 1),
           "got %lu \"%s\", expected \"%s\"", (unsigned long)got, got < MAX_PATH ? found : "", expected);
    else
        ok(got == 0, "got %lu \"%s\": no such folder on 32-bit Windows", (unsigned long)got, got < MAX_PATH ? found : "");
    BeginRow("and in the system folder, which GetSystemDirectoryA names");
    got = SearchPathA(system, "kernel32.dll", NULL, MAX_PATH, found, NULL);
    ok(got > 0 && got < MAX_PATH, "got %lu", (unsigned long)got);

    TestRegistryViews(wow64);
}

void TestDrives()
{
    BeginTable("GetDriveTypeA");
    struct {
        const char *name;
        const char *root;
        UINT type;
    } rows[] = {
        {"the current folder's drive", NULL, DRIVE_FIXED},
        {"drive C", "C:\\", DRIVE_FIXED},
        {"a drive that is not there", "Q:\\", DRIVE_NO_ROOT_DIR},
    };
    for (auto &row : rows) {
        BeginRow(row.name);
        UINT got = GetDriveTypeA(row.root);
        ok(got == row.type, "got %u, expected %u", got, row.type);
    }
}

void RunCodePageTables(UINT codePage)
{
    platform::SetAnsiCodePage(codePage);
    TestCurrentFolderInCodePage(codePage);
    platform::SetAnsiCodePage(codePage);
}

}

int main(int argc, char **argv)
{
#ifdef CONFORMANCE_WINDOWS
    if (argc == 4 && SameText(argv[1], "child")) {
        Sleep((DWORD)atoi(argv[2]));
        ExitProcess((UINT)atoi(argv[3]));
    }
    GetModuleFileNameA(NULL, g_self, MAX_PATH);
#endif
    bool codePageOnly = argc == 2 && SameText(argv[1], "codepage");
    /* The prefix kind is the runner's to say: "win64" where the tables run under WoW64. */
    bool wow64 = argc == 2 && SameText(argv[1], "win64");
    (void)wow64;
    platform::Start();
    DWORD baseLength = GetCurrentDirectoryA(MAX_PATH, g_base);
    GetCurrentDirectoryW(MAX_PATH, g_baseW);
    if (baseLength == 0 || baseLength >= MAX_PATH - 100) {
        printf("the current folder is too long for the tables\n");
        return 100;
    }
    if (g_base[baseLength - 1] == '\\')
        g_base[baseLength - 1] = '\0', g_baseW[baseLength - 1] = 0;
#ifdef CONFORMANCE_HOST
    const char *platformName = "hostwin";
#else
    const char *platformName = g_harness.underWine ? "Wine" : "Windows";
#endif
    printf("conformance tables on %s, ANSI code page %u\n", platformName, platform::AnsiCodePage());

#ifdef CONFORMANCE_HOST
    for (UINT codePage : {1252u, 932u, 65001u})
        RunCodePageTables(codePage);
    platform::SetAnsiCodePage(1252);
#else
    RunCodePageTables(platform::AnsiCodePage());
#endif
    if (!codePageOnly) {
        TestStrings();
        TestWideToAnsi();
        platform::SetAnsiCodePage(1252);
        TestCurrentFolder();
        TestShortNames();
        TestEnvironment();
        TestFiles();
        TestHolding();
        TestFoldersAndTemp();
        TestResources();
        TestRegistry();
        TestWideText();
        TestModules();
        TestDialogs();
        TestBusyButtons();
        TestClock();
        TestProgramSearch();
        TestDrives();
#ifdef CONFORMANCE_WINDOWS
        TestProcesses();
        TestWow64(wow64);
#else
        TestInjectedFailures();
        /* Last: the 64-bit kind stays set once it has run. */
        for (bool kind : {false, true}) {
            platform::SetWow64(kind);
            TestWow64(kind);
        }
#endif
    }
    printf("%d checks, %d failed, %d known Wine differences met\n", g_harness.checks, g_harness.failures,
           g_harness.wineDifferences);
    return g_harness.failures > 100 ? 100 : g_harness.failures;
}

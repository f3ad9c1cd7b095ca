/* The ANSI code page: which bytes start a double-byte character, for CharPrevA, and how ANSI text and
   UTF-16 map to each other, for file names and WideCharToMultiByte. File names live in UTF-16 (held as
   UTF-8 here); the ANSI calls see them through the code page, as Windows' do. */
#include "internal.h"

#include <algorithm>
#include <cstring>

namespace hostwin {
namespace {

UINT g_codePage = 1252;

/* Code page 1252's bytes 0x80 to 0x9F; the five that it leaves undefined map to the C1 controls. */
const char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D,
    0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
    0x0153, 0x009D, 0x017E, 0x0178};

/* Best fits of code page 1252 for letters that it lacks: the Polish ones (U+0104 to U+017C). */
char BestFit1252(char16_t c)
{
    const struct {
        char16_t from;
        char to;
    } fits[] = {{0x0104, 'A'}, {0x0105, 'a'}, {0x0106, 'C'}, {0x0107, 'c'}, {0x0118, 'E'}, {0x0119, 'e'},
                {0x0141, 'L'}, {0x0142, 'l'}, {0x0143, 'N'}, {0x0144, 'n'}, {0x015A, 'S'}, {0x015B, 's'},
                {0x0179, 'Z'}, {0x017A, 'z'}, {0x017B, 'Z'}, {0x017C, 'z'}};
    for (auto &fit : fits)
        if (fit.from == c)
            return fit.to;
    return 0;
}

/* hostwin's code page 932 keeps its double-byte characters apart without Unicode's whole table: each maps
   to a stand-in code point from U+4E00 on (a lead byte at the end of a text, with a second byte of 0). The
   full-width katakana alone are Unicode's, 0x8340-0x837E and 0x8380-0x8396 for U+30A1-U+30F6, so that a
   name such as U+30BD (0x83 0x5C) means the same on Windows. */
const char16_t kDoubleByteBase = 0x4E00;
const char16_t kKatakanaFirst = 0x30A1, kKatakanaLast = 0x30F6;

char16_t DoubleByte(unsigned char lead, unsigned char trail)
{
    if (lead == 0x83 && trail >= 0x40 && trail <= 0x96 && trail != 0x7F)
        return (char16_t)(kKatakanaFirst + trail - 0x40 - (trail > 0x7F));
    return (char16_t)(kDoubleByteBase + (lead - 0x80) * 0x100 + trail);
}

/* The five single bytes that code page 932 leaves undefined, 0x80, 0xA0 and 0xFD to 0xFF, stand for code
   points of their own and come back as themselves, as Windows maps them (U+0080, U+F8F0 to U+F8F3). */
char16_t Undefined932(unsigned char b) { return b == 0x80 ? 0x0080 : (char16_t)(b == 0xA0 ? 0xF8F0 : 0xF8F1 + b - 0xFD); }

/* The second byte of a full-width katakana after its lead byte 0x83. */
unsigned char KatakanaTrail(char16_t c)
{
    unsigned trail = 0x40u + (unsigned)(c - kKatakanaFirst);
    return (unsigned char)(trail >= 0x7F ? trail + 1 : trail);
}

void PutUtf8(std::string &out, uint32_t c)
{
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | c >> 6);
        out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += (char)(0xE0 | c >> 12);
        out += (char)(0x80 | (c >> 6 & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xF0 | c >> 18);
        out += (char)(0x80 | (c >> 12 & 0x3F));
        out += (char)(0x80 | (c >> 6 & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

/* One character of code page 1252 or 932 in ANSI bytes; false when the code page has none for it. */
bool AnsiChar(char16_t c, bool bestFit, std::string &out)
{
    if (c < 0x80) {
        out += (char)c;
        return true;
    }
    if (g_codePage == 932) {
        if (c >= 0xFF61 && c <= 0xFF9F) {
            out += (char)(c - 0xFF61 + 0xA1);
            return true;
        }
        for (unsigned char b : {0x80, 0xA0, 0xFD, 0xFE, 0xFF})
            if (Undefined932(b) == c) {
                out += (char)b;
                return true;
            }
        if (c >= kKatakanaFirst && c <= kKatakanaLast) {
            out += '\x83';
            out += (char)KatakanaTrail(c);
            return true;
        }
        unsigned code = (unsigned)c - kDoubleByteBase + 0x8000;
        if (c >= kDoubleByteBase && code <= 0xFFFF && IsLeadByte((char)(code >> 8))) {
            out += (char)(code >> 8);
            if (code & 0xFF)
                out += (char)(code & 0xFF);
            return true;
        }
        return false;
    }
    if (c >= 0xA0 && c <= 0xFF) {
        out += (char)c;
        return true;
    }
    for (int i = 0; i < 32; i++)
        if (kHigh1252[i] == c) {
            out += (char)(0x80 + i);
            return true;
        }
    char fit = bestFit ? BestFit1252(c) : 0;
    if (fit != 0)
        out += fit;
    return fit != 0;
}

}

void ResetCodePage() { g_codePage = 1252; }

void SetAnsiCodePage(UINT codePage)
{
    if (codePage != 1252 && codePage != 932 && codePage != CP_UTF8) {
        hostwin::Fail("code page " + std::to_string(codePage) + " is not one that hostwin knows");
        return;
    }
    g_codePage = codePage;
}

UINT AnsiCodePage() { return g_codePage; }

bool IsLeadByte(char c)
{
    unsigned char byte = (unsigned char)c;
    return g_codePage == 932 && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

std::string Utf8(const std::u16string &wide)
{
    std::string out;
    for (size_t i = 0; i < wide.size(); i++) {
        uint32_t c = wide[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; /* an unpaired surrogate */
        PutUtf8(out, c);
    }
    return out;
}

std::u16string FromUtf8(const std::string &text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char b = (unsigned char)text[i];
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        uint32_t c = extra ? b & (0x3F >> extra) : b;
        size_t k = 1;
        for (; k <= (size_t)extra && i + k < text.size() && ((unsigned char)text[i + k] & 0xC0) == 0x80; k++)
            c = c << 6 | ((unsigned char)text[i + k] & 0x3F);
        if (k != (size_t)extra + 1 || (b >= 0x80 && b < 0xC0))
            c = 0xFFFD, k = 1;
        i += k;
        if (c >= 0x10000) {
            out += (char16_t)(0xD800 + ((c - 0x10000) >> 10));
            out += (char16_t)(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += (char16_t)c;
        }
    }
    return out;
}

std::u16string Wide(const std::string &ansi)
{
    if (g_codePage == CP_UTF8)
        return FromUtf8(ansi);
    std::u16string out;
    for (size_t i = 0; i < ansi.size(); i++) {
        unsigned char b = (unsigned char)ansi[i];
        if (IsLeadByte(ansi[i]))
            out += DoubleByte(b, i + 1 < ansi.size() ? (unsigned char)ansi[++i] : 0);
        else if (g_codePage == 932 && b >= 0xA1 && b <= 0xDF)
            out += (char16_t)(b - 0xA1 + 0xFF61);
        else if (g_codePage == 932 && b >= 0x80)
            out += Undefined932(b);
        else if (g_codePage == 1252 && b >= 0x80 && b < 0xA0)
            out += kHigh1252[b - 0x80];
        else
            out += (char16_t)b;
    }
    return out;
}

std::string Ansi(const std::u16string &wide, bool bestFit, bool *usedDefault)
{
    *usedDefault = false;
    if (g_codePage == CP_UTF8)
        return Utf8(wide);
    std::string out;
    for (char16_t c : wide)
        if (!AnsiChar(c, bestFit, out)) {
            out += '?';
            *usedDefault = true;
        }
    return out;
}

}

using namespace hostwin;

LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR current)
{
    LPCSTR previous = start;
    for (LPCSTR at = start; at < current && *at != '\0';) {
        previous = at;
        at += IsLeadByte(*at) && at[1] != '\0' ? 2 : 1;
    }
    return (LPSTR)previous;
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int count, LPSTR ansi, int capacity,
                               LPCSTR defaultChar, LPBOOL usedDefault)
{
    if (codePage != CP_ACP && codePage != g_codePage) {
        Fail("WideCharToMultiByte: code page " + std::to_string(codePage) + " is not the ANSI one");
        return 0;
    }
    /* As Windows documents it: UTF-8 takes no best-fit flag (ERROR_INVALID_FLAGS), and neither a default
       character nor the question whether one was used (ERROR_INVALID_PARAMETER). */
    bool utf8 = g_codePage == CP_UTF8;
    if (wide == nullptr || capacity < 0 || (utf8 && (defaultChar != nullptr || usedDefault != nullptr))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((flags & ~(DWORD)WC_NO_BEST_FIT_CHARS) != 0 || (utf8 && flags != 0)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (defaultChar != nullptr) {
        Fail("WideCharToMultiByte: hostwin knows no default character but \"?\"");
        return 0;
    }
    std::u16string text = count < 0 ? std::u16string(wide) : std::u16string(wide, (size_t)count);
    bool defaulted;
    std::string out = Ansi(text, !(flags & WC_NO_BEST_FIT_CHARS), &defaulted);
    if (count < 0)
        out += '\0';
    if (usedDefault != nullptr)
        *usedDefault = defaulted;
    if (capacity == 0)
        return (int)out.size();
    /* Windows fills the buffer as far as it goes before it reports that the rest does not fit. */
    std::memcpy(ansi, out.data(), std::min(out.size(), (size_t)capacity));
    if (out.size() > (size_t)capacity) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return (int)out.size();
}

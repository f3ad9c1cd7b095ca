/* The ANSI code page: which bytes start a double-byte character, for CharPrevA and for file paths,
   where a second byte of 0x5C is part of a character and no folder separator. */
#include "internal.h"

namespace hostwin {
namespace {

UINT g_codePage = 1252;

}

void ResetCodePage() { g_codePage = 1252; }

void SetAnsiCodePage(UINT codePage)
{
    if (codePage != 1252 && codePage != 932) {
        hostwin::Fail("code page " + std::to_string(codePage) + " is not one that hostwin knows");
        return;
    }
    g_codePage = codePage;
}

bool IsLeadByte(char c)
{
    unsigned char byte = (unsigned char)c;
    return g_codePage == 932 && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

size_t NextChar(const std::string &text, size_t at)
{
    return IsLeadByte(text[at]) && at + 1 < text.size() ? at + 2 : at + 1;
}

size_t FindBackslash(const std::string &text, size_t from)
{
    for (size_t at = from; at < text.size(); at = NextChar(text, at))
        if (text[at] == '\\')
            return at;
    return std::string::npos;
}

size_t LastBackslash(const std::string &text)
{
    size_t last = std::string::npos;
    for (size_t at = FindBackslash(text, 0); at != std::string::npos; at = FindBackslash(text, at + 1))
        last = at;
    return last;
}

bool EndsInBackslash(const std::string &text)
{
    size_t last = LastBackslash(text);
    return last != std::string::npos && last + 1 == text.size();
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

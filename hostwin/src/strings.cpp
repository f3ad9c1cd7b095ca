/* Strings and formatting: the lstr calls, wsprintfA, and the case folding that names are compared in. */
#include "internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace hostwin {

std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return text;
}

}

using namespace hostwin;

int WINAPI lstrlenA(LPCSTR text) { return text ? (int)std::strlen(text) : 0; }
LPSTR WINAPI lstrcpyA(LPSTR target, LPCSTR source) { return std::strcpy(target, source); }
LPSTR WINAPI lstrcatA(LPSTR target, LPCSTR source) { return std::strcat(target, source); }

/* The subset of wsprintfA's directives that the product may meet: %s %c %d %i %u %x %X %%, with an
   optional 'l' or 'h'. Like Windows, it writes at most 1024 bytes, the NUL included. */
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    const int limit = 1024;
    std::string out;
    va_list args;
    va_start(args, format);
    for (const char *p = format; *p; p++) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        p++;
        if (*p == 'l' || *p == 'h')
            p++;
        char number[32];
        switch (*p) {
        case 's': { const char *s = va_arg(args, const char *); out += s ? s : "(null)"; break; }
        case 'c': out += (char)va_arg(args, int); break;
        case 'd': case 'i': std::snprintf(number, sizeof number, "%d", va_arg(args, int)); out += number; break;
        case 'u': std::snprintf(number, sizeof number, "%u", va_arg(args, unsigned)); out += number; break;
        case 'x': std::snprintf(number, sizeof number, "%x", va_arg(args, unsigned)); out += number; break;
        case 'X': std::snprintf(number, sizeof number, "%X", va_arg(args, unsigned)); out += number; break;
        case '\0': p--; break;
        default: out += *p; break;
        }
    }
    va_end(args);
    if ((int)out.size() > limit - 1)
        out.resize(limit - 1);
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return (int)out.size();
}

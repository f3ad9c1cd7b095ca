/* The environment that a test sets, and its expansion. Values are kept in UTF-16, as Windows keeps them:
   the ANSI expansion gives them through the code page. */
#include "internal.h"

#include <cstring>

namespace hostwin {
namespace {

std::map<std::string, std::u16string> g_environment;
std::vector<Expansion> g_expansions;

const std::u16string *Variable(const std::u16string &name)
{
    auto found = g_environment.find(Lower(Utf8(name)));
    return found == g_environment.end() ? nullptr : &found->second;
}

/* Each %NAME% of a variable that is set replaced by its value; anything else kept. */
std::u16string Expanded(const std::u16string &source)
{
    std::u16string out;
    for (size_t at = 0; at < source.size();) {
        size_t close = source[at] == u'%' ? source.find(u'%', at + 1) : std::u16string::npos;
        const std::u16string *value =
            close != std::u16string::npos ? Variable(source.substr(at + 1, close - at - 1)) : nullptr;
        if (value) {
            out += *value;
            at = close + 1;
        } else {
            out += source[at++];
        }
    }
    return out;
}

}

void ResetEnvironment()
{
    g_environment.clear();
    g_expansions.clear();
    SetEnvironment("SystemRoot", kWindowsFolder);
    SetEnvironment("PATH", std::string(kSystemFolder) + ";" + kWindowsFolder);
    SetEnvironment("ProgramFiles", kProgramFiles);
    SetEnvironment("CommonProgramFiles", std::string(kProgramFiles) + "\\Common Files");
}
void SetEnvironment(const std::string &name, const std::string &value) { SetEnvironment(name, Wide(value)); }
void SetEnvironment(const std::string &name, const std::u16string &value) { g_environment[Lower(name)] = value; }
const std::vector<Expansion> &Expansions() { return g_expansions; }

}

using namespace hostwin;

DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR source, LPSTR target, DWORD capacity)
{
    DWORD result;
    if (Injected(Call::ExpandEnvironmentStrings, &result))
        return result;
    bool defaulted;
    std::string out = Ansi(Expanded(Wide(source)), true, &defaulted);
    DWORD needed = (DWORD)out.size() + 1;
    g_expansions.push_back({source, needed});
    if (needed <= capacity)
        std::memcpy(target, out.c_str(), needed);
    return needed;
}

/* Counted with the ANSI form as one call. */
DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR target, DWORD capacity)
{
    DWORD result;
    if (Injected(Call::ExpandEnvironmentStrings, &result))
        return result;
    std::u16string out = Expanded(source);
    DWORD needed = (DWORD)out.size() + 1;
    if (needed <= capacity)
        std::memcpy(target, out.c_str(), needed * sizeof(WCHAR));
    return needed;
}

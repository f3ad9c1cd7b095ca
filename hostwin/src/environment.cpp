/* The environment that a test sets, and its expansion. */
#include "internal.h"

#include <cstring>

namespace hostwin {
namespace {

std::map<std::string, std::string> g_environment;
std::vector<Expansion> g_expansions;

const std::string *Variable(const std::string &name)
{
    auto found = g_environment.find(Lower(name));
    return found == g_environment.end() ? nullptr : &found->second;
}

}

void ResetEnvironment()
{
    g_environment.clear();
    g_expansions.clear();
    SetEnvironment("SystemRoot", kWindowsFolder);
    SetEnvironment("PATH", std::string(kSystemFolder) + ";" + kWindowsFolder);
}
void SetEnvironment(const std::string &name, const std::string &value) { g_environment[Lower(name)] = value; }
const std::vector<Expansion> &Expansions() { return g_expansions; }

}

using namespace hostwin;

DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR source, LPSTR target, DWORD capacity)
{
    DWORD result;
    if (Injected(Call::ExpandEnvironmentStrings, &result))
        return result;
    std::string out;
    for (const char *p = source; *p;) {
        const char *close = *p == '%' ? std::strchr(p + 1, '%') : nullptr;
        const std::string *value = close ? Variable(std::string(p + 1, close)) : nullptr;
        if (value) {
            out += *value;
            p = close + 1;
        } else {
            out += *p++;
        }
    }
    DWORD needed = (DWORD)out.size() + 1;
    g_expansions.push_back({source, needed});
    if (needed <= capacity)
        std::memcpy(target, out.c_str(), needed);
    return needed;
}

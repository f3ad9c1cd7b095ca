/* Last error, strings, formatting, debug output, sleeping, failure injection and handles. */
#include "internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hostwin {
namespace {

struct Pending {
    int at;
    DWORD error;
    DWORD result;
};

thread_local DWORD t_lastError;
int g_counts[(int)Call::Count];
std::vector<Pending> g_pending[(int)Call::Count];
std::vector<std::unique_ptr<Object>> g_objects;
std::vector<std::string> g_debug;
std::vector<uint64_t> g_debugTimes;
std::vector<DWORD> g_sleeps;
std::map<std::string, std::string> g_environment;
std::function<void(const std::string &)> g_report;

}

void ResetCore()
{
    t_lastError = 0;
    for (int i = 0; i < (int)Call::Count; i++) {
        g_counts[i] = 0;
        g_pending[i].clear();
    }
    g_objects.clear();
    g_debug.clear();
    g_debugTimes.clear();
    g_sleeps.clear();
    g_environment.clear();
}

void Reset()
{
    ResetFiles(); /* closes its handles before the handle table goes */
    ResetCore();
    ResetResources();
    ResetDialogs();
    ResetRegistry();
    ResetProcesses();
    ResetCodePage();
    ResetMessages();
    ResetModules();
}

void SetFailureReporter(std::function<void(const std::string &)> report) { g_report = std::move(report); }

void Fail(const std::string &message)
{
    if (g_report) {
        g_report(message);
        return;
    }
    std::fprintf(stderr, "hostwin: %s\n", message.c_str());
    RemoveSandbox(); /* abort runs no exit handlers */
    std::abort();
}

void FailCall(Call call, int nth, DWORD error, DWORD result)
{
    g_pending[(int)call].push_back({g_counts[(int)call] + nth, error, result});
}

bool Injected(Call call, DWORD *result, DWORD *error)
{
    int count = ++g_counts[(int)call];
    for (const Pending &pending : g_pending[(int)call]) {
        if (pending.at != count)
            continue;
        bool registry = call >= Call::RegOpenKeyEx && call <= Call::RegSetValueEx;
        if (!registry) /* registry calls report through their result alone */
            t_lastError = pending.error;
        if (result)
            *result = pending.result;
        if (error)
            *error = pending.error;
        return true;
    }
    return false;
}

std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return text;
}

HANDLE Register(std::unique_ptr<Object> object)
{
    g_objects.push_back(std::move(object));
    return g_objects.back().get();
}

static Object *Issued(HANDLE handle)
{
    for (auto &object : g_objects)
        if (object.get() == handle)
            return object.get();
    return nullptr;
}

static const char *KindName(Kind kind)
{
    switch (kind) {
    case Kind::File: return "a file";
    case Kind::Process: return "a process";
    case Kind::Thread: return "a thread";
    case Kind::LoadedResource: return "a loaded resource";
    }
    return "?";
}

std::string HandleText(const void *handle)
{
    if (handle == nullptr)
        return "NULL";
    if (handle == INVALID_HANDLE_VALUE)
        return "INVALID_HANDLE_VALUE";
    char text[32];
    std::snprintf(text, sizeof text, "%p", handle);
    return text;
}

/* NULL and INVALID_HANDLE_VALUE are told apart from a stray value: the first is a handle never set, the
   second the result of a failed open used as if it had succeeded. */
static std::string Misuse(HANDLE handle, const Object *object, const char *wanted)
{
    std::string text = "handle " + HandleText(handle);
    if (handle == nullptr)
        return text + " is no handle: one never set, or a failed call's result";
    if (handle == INVALID_HANDLE_VALUE)
        return text + " is what a failed open gives";
    if (object == nullptr)
        return text + " was never issued";
    if (!object->open)
        return text + " was closed";
    return text + " is " + KindName(object->kind) + ", not " + wanted;
}

Object *Use(const char *call, HANDLE handle, Kind kind)
{
    Object *object = Issued(handle);
    if (object != nullptr && object->open && object->kind == kind)
        return object;
    SetLastError(ERROR_INVALID_HANDLE);
    Fail(std::string(call) + ": " + Misuse(handle, object, KindName(kind)));
    return nullptr;
}

bool IsHandleOpen(HANDLE handle)
{
    for (auto &object : g_objects)
        if (object.get() == handle)
            return object->open;
    return false;
}

const std::vector<std::string> &DebugOutput() { return g_debug; }
const std::vector<uint64_t> &DebugTimes() { return g_debugTimes; }
const std::vector<DWORD> &Sleeps() { return g_sleeps; }
void SetEnvironment(const std::string &name, const std::string &value) { g_environment[Lower(name)] = value; }

/* Exposed for ExpandEnvironmentStringsA below. */
static const std::string *Variable(const std::string &name)
{
    auto found = g_environment.find(Lower(name));
    return found == g_environment.end() ? nullptr : &found->second;
}

}

using namespace hostwin;

DWORD WINAPI GetLastError(void) { return t_lastError; }
void WINAPI SetLastError(DWORD code) { t_lastError = code; }

int WINAPI lstrlenA(LPCSTR text) { return text ? (int)std::strlen(text) : 0; }
LPSTR WINAPI lstrcpyA(LPSTR target, LPCSTR source) { return std::strcpy(target, source); }
LPSTR WINAPI lstrcatA(LPSTR target, LPCSTR source) { return std::strcat(target, source); }

void WINAPI OutputDebugStringA(LPCSTR text)
{
    g_debug.push_back(text ? text : "");
    g_debugTimes.push_back(Now());
}

void WINAPI Sleep(DWORD milliseconds)
{
    g_sleeps.push_back(milliseconds);
    AdvanceClock(milliseconds);
}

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
    if (needed <= capacity)
        std::memcpy(target, out.c_str(), needed);
    return needed;
}

BOOL WINAPI CloseHandle(HANDLE handle)
{
    Object *object = Issued(handle);
    if (object == nullptr || !object->open || object->kind == Kind::LoadedResource) {
        SetLastError(ERROR_INVALID_HANDLE);
        Fail("CloseHandle: " + Misuse(handle, object, "a file, process or thread"));
        return FALSE;
    }
    object->open = false;
    object->Close();
    return TRUE;
}

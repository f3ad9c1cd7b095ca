/* The reset to a fresh machine, the report of a misuse, the last error, debug output and sleeping. */
#include "internal.h"

#include <cstdio>
#include <cstdlib>

namespace hostwin {
namespace {

thread_local DWORD t_lastError;
std::vector<std::string> g_debug;
std::vector<uint64_t> g_debugTimes;
std::vector<DWORD> g_sleeps;
std::function<void(const std::string &)> g_report;

}

void ResetCore()
{
    t_lastError = 0;
    g_debug.clear();
    g_debugTimes.clear();
    g_sleeps.clear();
}

void Reset()
{
    ResetFiles(); /* closes its handles before the handle book and the sandbox go */
    ResetFolders();
    ResetShortNames();
    ResetWow64(); /* before the sandbox makes the system folder */
    ResetSandbox();
    ResetHandles();
    ResetCore();
    ResetFailures();
    ResetEnvironment();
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

const std::vector<std::string> &DebugOutput() { return g_debug; }
const std::vector<uint64_t> &DebugTimes() { return g_debugTimes; }
const std::vector<DWORD> &Sleeps() { return g_sleeps; }

}

using namespace hostwin;

DWORD WINAPI GetLastError(void) { return t_lastError; }
void WINAPI SetLastError(DWORD code) { t_lastError = code; }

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

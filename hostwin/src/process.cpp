/* Scripted child processes: what CreateProcessA and the shell's start were given, and exit-code answers a
   test chose. */
#include "internal.h"

#include <deque>

namespace hostwin {
namespace {

struct ProcessObject : Object {
    ChildScript script;
    int queries = 0;
    std::vector<uint64_t> queryTimes;
    ProcessObject() : Object(Kind::Process) {}
    bool Ended() const { return queries > script.runningQueries; }
};

struct ThreadObject : Object {
    ThreadObject() : Object(Kind::Thread) {}
};

std::deque<ChildScript> g_scripts;
std::vector<StartRecord> g_starts;
std::vector<ShellStartRecord> g_shellStarts;
std::vector<ProcessObject *> g_processes;
DWORD g_nextId;
DWORD g_processId;
std::function<void()> g_startHook;
const int kQueryLimit = 100000;

int LeadingStillActive(const std::vector<DWORD> &codes)
{
    int count = 0;
    while (count < (int)codes.size() && codes[count] == STILL_ACTIVE)
        count++;
    return count;
}

ChildScript NextScript()
{
    ChildScript script;
    if (!g_scripts.empty()) {
        script = g_scripts.front();
        g_scripts.pop_front();
    }
    if (script.runningQueries < 0)
        script.runningQueries = LeadingStillActive(script.exitCodes);
    return script;
}

HANDLE NewProcess(const ChildScript &script)
{
    auto process = std::make_unique<ProcessObject>();
    process->script = script;
    g_processes.push_back(process.get());
    return Register(std::move(process));
}

std::string TextOf(LPCSTR text) { return text ? text : ""; }

}

void ResetProcesses()
{
    g_scripts.clear();
    g_starts.clear();
    g_shellStarts.clear();
    g_processes.clear();
    g_nextId = 1000;
    g_processId = HOSTWIN_PROCESS_ID;
    g_startHook = nullptr;
}

void ScriptChild(const ChildScript &script) { g_scripts.push_back(script); }
void SetProcessId(DWORD id) { g_processId = id; }
const std::vector<StartRecord> &Starts() { return g_starts; }
const std::vector<ShellStartRecord> &ShellStarts() { return g_shellStarts; }
void SetStartHook(std::function<void()> hook) { g_startHook = std::move(hook); }

int ExitCodeQueries(HANDLE process)
{
    for (ProcessObject *object : g_processes)
        if (object == process)
            return object->queries;
    return -1;
}

std::vector<uint64_t> ExitCodeQueryTimes(HANDLE process)
{
    for (ProcessObject *object : g_processes)
        if (object == process)
            return object->queryTimes;
    return {};
}

BOOL WINAPI ShellExecuteExA(LPSHELLEXECUTEINFOA info)
{
    if (!IsShellLoaded())
        Fail("ShellExecuteExA: called through an address from a SHELL32 that is freed");
    if (info->cbSize != sizeof *info) {
        Fail("ShellExecuteExA: cbSize is " + std::to_string(info->cbSize) + ", not " + std::to_string(sizeof *info));
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ChildScript script = NextScript();
    ShellStartRecord record{info->cbSize, info->fMask, info->hwnd, info->lpVerb != nullptr, info->lpFile != nullptr,
                            info->lpParameters != nullptr, info->lpDirectory != nullptr, TextOf(info->lpVerb),
                            TextOf(info->lpFile), TextOf(info->lpParameters), TextOf(info->lpDirectory),
                            info->nShow, nullptr};
    if (script.startError != 0) {
        g_shellStarts.push_back(record);
        SetLastError(script.startError);
        return FALSE;
    }
    /* Without SEE_MASK_NOCLOSEPROCESS the shell closes the handle itself: nothing to wait on. */
    if (!script.noProcess && (info->fMask & SEE_MASK_NOCLOSEPROCESS))
        record.process = NewProcess(script);
    g_shellStarts.push_back(record);
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS)
        info->hProcess = record.process;
    info->hInstApp = (HINSTANCE)(ULONG_PTR)42; /* above 32: success */
    if (g_startHook)
        g_startHook();
    return TRUE;
}

}

using namespace hostwin;

BOOL WINAPI CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                           LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                           LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                           LPPROCESS_INFORMATION processInformation)
{
    StartRecord record{applicationName != nullptr, TextOf(applicationName), commandLine ? commandLine : "",
                       processAttributes != nullptr, threadAttributes != nullptr, inheritHandles, creationFlags,
                       environment != nullptr, currentDirectory != nullptr, *startupInfo, nullptr, nullptr,
                       TextOf(currentDirectory)};
    /* The application named is the file started, without a search; the command line is only its text. */
    if (applicationName != nullptr && !IsFile(HostOf(Named(applicationName)))) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        g_starts.push_back(record);
        return FALSE;
    }
    ChildScript script = NextScript();
    if (Injected(Call::CreateProcess) || script.startError != 0) {
        if (script.startError != 0)
            SetLastError(script.startError);
        g_starts.push_back(record);
        return FALSE;
    }
    record.process = NewProcess(script);
    record.thread = Register(std::make_unique<ThreadObject>());
    g_starts.push_back(record);
    processInformation->hProcess = record.process;
    processInformation->hThread = record.thread;
    processInformation->dwProcessId = g_nextId++;
    processInformation->dwThreadId = g_nextId++;
    if (g_startHook)
        g_startHook();
    return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE handle, LPDWORD exitCode)
{
    auto *process = static_cast<ProcessObject *>(Use("GetExitCodeProcess", handle, Kind::Process));
    if (process == nullptr)
        return FALSE;
    int query = ++process->queries;
    process->queryTimes.push_back(Now());
    if (Injected(Call::GetExitCodeProcess))
        return FALSE;
    if (query == process->script.failQueryAt) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (query > kQueryLimit) {
        Fail("the child's exit code was queried " + std::to_string(kQueryLimit) + " times: a wait that never ends");
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const std::vector<DWORD> &codes = process->script.exitCodes;
    *exitCode = codes.empty() ? 0 : codes[(size_t)query - 1 < codes.size() ? (size_t)query - 1 : codes.size() - 1];
    return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    DWORD result;
    if (Injected(Call::WaitForSingleObject, &result))
        return WAIT_FAILED;
    auto *process = static_cast<ProcessObject *>(Use("WaitForSingleObject", handle, Kind::Process));
    if (process == nullptr)
        return WAIT_FAILED;
    if (process->Ended())
        return WAIT_OBJECT_0;
    if (milliseconds == INFINITE) {
        process->queries = process->script.runningQueries + 1;
        return WAIT_OBJECT_0;
    }
    return WAIT_TIMEOUT;
}

DWORD WINAPI GetCurrentProcessId(void) { return g_processId; }

void WINAPI ExitProcess(UINT exitCode)
{
    CloseOwnFiles();
    throw ProcessExit{exitCode, Now()};
}

/* The 64-bit side of Windows as a 32-bit program sees it under WoW64: IsWow64Process, the two system
   folders (System32 is SysWOW64's files, Sysnative the 64-bit folder's) and the variables that name the
   64-bit program folders. On 32-bit Windows there is none of it. */
#include "internal.h"

namespace hostwin {
namespace {

bool g_wow64;
bool g_hasIsWow64Process;

/* Whether path is folder itself or lies in it, its name in any case. */
bool Under(const std::string &path, const std::string &folder)
{
    return path.size() >= folder.size() && Lower(path.substr(0, folder.size())) == Lower(folder) &&
           (path.size() == folder.size() || path[folder.size()] == '\\');
}

}

void ResetWow64()
{
    g_wow64 = false;
    g_hasIsWow64Process = true;
}

void SetWow64(bool wow64, bool hasIsWow64Process)
{
    g_wow64 = wow64;
    g_hasIsWow64Process = hasIsWow64Process || wow64;
    if (!wow64)
        return;
    MakeFolder(kWow64Folder);
    /* What a 32-bit program's environment holds there: its own folders, and the 64-bit ones by the names
       that only WoW64 defines. */
    SetEnvironment("ProgramFiles", kProgramFilesX86);
    SetEnvironment("ProgramFiles(x86)", kProgramFilesX86);
    SetEnvironment("ProgramW6432", kProgramFiles);
    SetEnvironment("CommonProgramFiles", std::string(kProgramFilesX86) + "\\Common Files");
    SetEnvironment("CommonProgramFiles(x86)", std::string(kProgramFilesX86) + "\\Common Files");
    SetEnvironment("CommonProgramW6432", std::string(kProgramFiles) + "\\Common Files");
}

bool HasIsWow64Process() { return g_hasIsWow64Process; }

/* The folder a 32-bit program's path names: under WoW64, System32 is redirected to SysWOW64, and
   Sysnative, which no listing shows, is the 64-bit System32. */
std::string Wow64View(const std::string &absolute)
{
    static const std::string system = kSystemFolder, native = kNativeSystemFolder, wow64 = kWow64Folder;
    if (!g_wow64)
        return absolute;
    if (Under(absolute, system))
        return wow64 + absolute.substr(system.size());
    if (Under(absolute, native))
        return system + absolute.substr(native.size());
    return absolute;
}

std::string RegistryView(const std::string &path, REGSAM access)
{
    static const std::string software = "hklm\\software", classes = software + "\\classes",
                             node = software + "\\wow6432node";
    if (!g_wow64 || (access & KEY_WOW64_64KEY) || !Under(path, software) || path.size() == software.size() ||
        Under(path, classes) || Under(path, node))
        return path;
    return node + path.substr(software.size());
}

BOOL WINAPI IsWow64Process(HANDLE process, PBOOL wow64)
{
    if (process != GetCurrentProcess()) {
        Fail("IsWow64Process: hostwin knows its own process alone, not " + HandleText(process));
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *wow64 = g_wow64;
    return TRUE;
}

}

/* The pseudo handle that stands for the calling process wherever a process handle is taken. */
HANDLE WINAPI GetCurrentProcess(void) { return (HANDLE)(LONG_PTR)-1; }

/* Modules: the exe itself, KERNEL32 (whose IsWow64Process is looked up by name, since early XP lacks it),
   and those loaded at run time: SHELL32 alone, exporting the shell's start of a program. */
#include "internal.h"

struct HostModule : hostwin::Object {
    explicit HostModule(hostwin::Kind kind) : Object(kind) {}
};

namespace hostwin {
namespace {

/* Only their addresses matter: module handles that no other call hands out. */
HostModule g_exe(Kind::Exe), g_shell32(Kind::Library), g_kernel32(Kind::Library);
int g_shellLoads;
std::vector<std::string> g_libraryCalls;

HMODULE Shell32() { return &g_shell32; }

bool Names(LPCSTR name, const char *module)
{
    std::string lower = Lower(name);
    return lower == module || lower == std::string(module) + ".dll";
}
bool NamesShell32(LPCSTR name) { return Names(name, "shell32"); }

/* An export by its exact name, case included; else ERROR_PROC_NOT_FOUND. */
FARPROC Export(LPCSTR name, const char *exported, bool there, void (*address)(void))
{
    if (IS_INTRESOURCE(name) || std::string(name) != exported || !there) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(address);
}

}

void ResetModules()
{
    g_shellLoads = 0;
    g_shell32.open = false;
    Enter(&g_exe);
    Enter(&g_shell32);
    Enter(&g_kernel32);
    g_libraryCalls.clear();
}

HINSTANCE Module() { return &g_exe; }

bool IsShellLoaded() { return g_shellLoads > 0; }
const std::vector<std::string> &LibraryCalls() { return g_libraryCalls; }
int LoadedLibraries() { return g_shellLoads; }

}

using namespace hostwin;

HMODULE WINAPI LoadLibraryA(LPCSTR name)
{
    g_libraryCalls.push_back(std::string("LoadLibraryA ") + (name ? name : "NULL"));
    if (Injected(Call::LoadLibrary))
        return nullptr;
    if (name == nullptr || !NamesShell32(name)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    g_shellLoads++;
    g_shell32.open = true;
    return Shell32();
}

BOOL WINAPI FreeLibrary(HMODULE module)
{
    if (module != Shell32() || g_shellLoads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        Fail("FreeLibrary: module " + HandleText(module) + (module == Shell32() ? " is freed already" : " was never loaded"));
        return FALSE;
    }
    g_libraryCalls.push_back("FreeLibrary SHELL32");
    g_shell32.open = --g_shellLoads > 0;
    return TRUE;
}

/* KERNEL32 alone, which every process has loaded. */
HMODULE WINAPI GetModuleHandleA(LPCSTR name)
{
    if (name != nullptr && Names(name, "kernel32"))
        return &g_kernel32;
    Fail(std::string("GetModuleHandleA: hostwin knows KERNEL32 alone, not ") + (name ? name : "NULL"));
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name)
{
    if (Injected(Call::GetProcAddress))
        return nullptr;
    if (module == &g_kernel32)
        return Export(name, "IsWow64Process", HasIsWow64Process(),
                      reinterpret_cast<void (*)(void)>(&hostwin::IsWow64Process));
    if (module != Shell32() || g_shellLoads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        Fail("GetProcAddress: module " + HandleText(module) + " is not loaded");
        return nullptr;
    }
    return Export(name, "ShellExecuteExA", true, reinterpret_cast<void (*)(void)>(&hostwin::ShellExecuteExA));
}

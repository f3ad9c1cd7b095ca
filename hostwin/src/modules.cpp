/* Modules: the exe itself, and those loaded at run time: SHELL32 alone, exporting the shell's start of a
   program. */
#include "internal.h"

struct HostModule : hostwin::Object {
    explicit HostModule(hostwin::Kind kind) : Object(kind) {}
};

namespace hostwin {
namespace {

/* Only their addresses matter: module handles that no other call hands out. */
HostModule g_exe(Kind::Exe), g_shell32(Kind::Library);
int g_shellLoads;
std::vector<std::string> g_libraryCalls;

HMODULE Shell32() { return &g_shell32; }

bool NamesShell32(LPCSTR name)
{
    std::string lower = Lower(name);
    return lower == "shell32" || lower == "shell32.dll";
}

}

void ResetModules()
{
    g_shellLoads = 0;
    g_shell32.open = false;
    Enter(&g_exe);
    Enter(&g_shell32);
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

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name)
{
    if (Injected(Call::GetProcAddress))
        return nullptr;
    if (module != Shell32() || g_shellLoads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        Fail("GetProcAddress: module " + HandleText(module) + " is not loaded");
        return nullptr;
    }
    /* Export names are matched exactly, case included. */
    if (IS_INTRESOURCE(name) || std::string(name) != "ShellExecuteExA") {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(&hostwin::ShellExecuteExA));
}

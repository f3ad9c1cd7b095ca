/* The host side of the tables' set-up: hostwin's test controls. */
#include "platform.h"

#include "harness.h"
#include "hostwin.h"

#include <string>

namespace platform {
namespace {

std::u16string g_current = u"C:\\Setup";

std::u16string Text(const WCHAR *path) { return std::u16string(path); }

}

void Start()
{
    hostwin::Reset();
    /* hostwin's report of a misuse is a failed check of the row that made it. */
    hostwin::SetFailureReporter([](const std::string &message) { OkAt(0, false, "hostwin: %s", message.c_str()); });
}

static UINT g_codePage = 1252;
UINT AnsiCodePage() { return g_codePage; }
void SetAnsiCodePage(UINT codePage)
{
    g_codePage = codePage;
    hostwin::SetAnsiCodePage(codePage);
}
HINSTANCE Instance() { return hostwin::Module(); }

void MakeFolder(const WCHAR *path)
{
    hostwin::SetCurrentDirectory(Text(path), true);
    hostwin::SetCurrentDirectory(g_current, false);
}

void SetCurrentFolder(const WCHAR *path)
{
    g_current = Text(path);
    hostwin::SetCurrentDirectory(g_current, false);
}

void PutFile(const char *path, const char *bytes) { hostwin::PutFile(std::string(path), std::string(bytes)); }
void SetReadOnly(const char *path, bool readOnly) { hostwin::SetReadOnly(path, readOnly); }
void SetVariable(const char *name, const char *value) { hostwin::SetEnvironment(name, value); }
void SetVariableW(const char *name, const WCHAR *value) { hostwin::SetEnvironment(name, Text(value)); }
void PutWideString(const char *subkey, const char *name, const WCHAR *text)
{
    hostwin::RegPutWide(std::string("HKCU\\") + subkey, name, Text(text));
}
void SetWow64(bool wow64)
{
    hostwin::SetWow64(wow64);
    hostwin::PutFile(std::string(hostwin::kSystemFolder) + "\\kernel32.dll", "MZ");
    if (wow64)
        hostwin::PutFile(std::string(hostwin::kNativeSystemFolder) + "\\kernel32.dll", "MZ");
}
void SetTempFolder(const WCHAR *path) { hostwin::SetTempFolder(Text(path), false); }
void SystemFolders(char *system, char *windows)
{
    lstrcpyA(system, hostwin::kSystemFolder);
    lstrcpyA(windows, hostwin::kWindowsFolder);
}
void RemoveKey(HKEY, const char *) {}
void RemoveMachineKey64(const char *) {}
/* hostwin keeps a value's bytes as they were given. */
LSTATUS PutStringWithoutNul(HKEY key, const char *name, const char *text)
{
    return RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)text, (DWORD)lstrlenA(text));
}

void ShowNow(HWND) {}
void DrainQueue() {}
void Post(HWND window, UINT message, WPARAM wParam) { hostwin::PostAt(hostwin::Now(), window, message, wParam); }
void Invalidate(HWND window) { hostwin::InvalidateAt(hostwin::Now(), window); }
void SendFromAnotherThread(HWND window, UINT message, WPARAM wParam)
{
    hostwin::SendAt(hostwin::Now(), window, message, wParam);
}
void JoinSender() {}

}

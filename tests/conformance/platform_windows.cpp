/* The Windows side of the tables' set-up: the real calls. */
#include "platform.h"

#include "harness.h"

namespace platform {

void Start()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    g_harness.underWine = ntdll != NULL && GetProcAddress(ntdll, "wine_get_version") != NULL;
}

UINT AnsiCodePage() { return GetACP(); }
void SetAnsiCodePage(UINT) {}
HINSTANCE Instance() { return GetModuleHandleA(NULL); }

void MakeFolder(const WCHAR *path) { CreateDirectoryW(path, NULL); }
void SetCurrentFolder(const WCHAR *path) { ok(SetCurrentDirectoryW(path) != 0, "set-up: SetCurrentDirectoryW failed"); }

void PutFile(const char *path, const char *bytes)
{
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD written = 0;
    ok(file != INVALID_HANDLE_VALUE && WriteFile(file, bytes, (DWORD)lstrlenA(bytes), &written, NULL),
       "set-up: cannot write %s", path);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

void SetReadOnly(const char *path, bool readOnly)
{
    SetFileAttributesA(path, readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

void SetVariable(const char *name, const char *value) { SetEnvironmentVariableA(name, value); }
void SetVariableW(const char *name, const WCHAR *value)
{
    WCHAR wideName[64];
    for (int i = 0; i <= lstrlenA(name) && i < 63; i++)
        wideName[i] = (WCHAR)(unsigned char)name[i];
    SetEnvironmentVariableW(wideName, value);
}
void PutWideString(const char *subkey, const char *name, const WCHAR *text)
{
    HKEY key;
    WCHAR wideName[64];
    for (int i = 0; i <= lstrlenA(name) && i < 63; i++)
        wideName[i] = (WCHAR)(unsigned char)name[i];
    int length = 0;
    while (text[length] != 0)
        length++;
    ok(RegCreateKeyExA(HKEY_CURRENT_USER, subkey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) == ERROR_SUCCESS,
       "set-up: RegCreateKeyExA");
    RegSetValueExW(key, wideName, 0, REG_SZ, (const BYTE *)text, (DWORD)((length + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
}
void SetTempFolder(const WCHAR *path) { SetEnvironmentVariableW(L"TMP", (LPCWSTR)path); }
void SystemFolders(char *system, char *windows)
{
    GetSystemDirectoryA(system, MAX_PATH);
    GetWindowsDirectoryA(windows, MAX_PATH);
}
void RemoveKey(HKEY root, const char *subkey) { RegDeleteTreeA(root, subkey), RegDeleteKeyA(root, subkey); }
void RemoveMachineKey64(const char *subkey) { RegDeleteKeyExA(HKEY_LOCAL_MACHINE, subkey, KEY_WOW64_64KEY, 0); }

LSTATUS PutStringWithoutNul(HKEY key, const char *name, const char *text)
{
    WCHAR wideName[64], wide[64];
    int length = lstrlenA(text);
    for (int i = 0; i <= lstrlenA(name) && i < 63; i++)
        wideName[i] = (WCHAR)(unsigned char)name[i];
    for (int i = 0; i < length && i < 64; i++)
        wide[i] = (WCHAR)(unsigned char)text[i];
    return RegSetValueExW(key, wideName, 0, REG_SZ, (const BYTE *)wide, (DWORD)(length * sizeof(WCHAR)));
}

void ShowNow(HWND dialog)
{
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
}

/* Until the queue has stayed quiet for a while: the display's own events (exposures, activation) arrive
   a little after the window is shown, and must not be taken for a row's. */
void DrainQueue()
{
    for (int round = 0; round < 20; round++) {
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        if (MsgWaitForMultipleObjects(0, NULL, FALSE, 200, QS_ALLINPUT) == WAIT_TIMEOUT)
            return;
    }
}

void Post(HWND window, UINT message, WPARAM wParam) { PostMessageA(window, message, wParam, 0); }
void Invalidate(HWND window) { InvalidateRect(window, NULL, TRUE); }

struct Sending {
    HWND window;
    UINT message;
    WPARAM wParam;
};
static Sending g_sending;
static HANDLE g_sender;

static DWORD WINAPI Sender(LPVOID)
{
    SendMessageA(g_sending.window, g_sending.message, g_sending.wParam, 0);
    return 0;
}

void SendFromAnotherThread(HWND window, UINT message, WPARAM wParam)
{
    g_sending = {window, message, wParam};
    g_sender = CreateThread(NULL, 0, Sender, NULL, 0, NULL);
}

void JoinSender()
{
    if (g_sender == NULL)
        return;
    ok(WaitForSingleObject(g_sender, 10000) == WAIT_OBJECT_0, "set-up: the sending thread did not end");
    CloseHandle(g_sender);
    g_sender = NULL;
}

}

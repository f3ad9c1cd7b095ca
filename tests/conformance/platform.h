/* What a table sets up or looks at outside the calls under test: hostwin's test controls on the host, the
   real calls on Windows. The rows themselves use only calls that hostwin's windows.h declares. */
#ifndef CONFORMANCE_PLATFORM_H
#define CONFORMANCE_PLATFORM_H

#ifdef _WIN32
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#endif
#endif
#include <windows.h>

#ifdef _WIN32
#define CONFORMANCE_WINDOWS 1
#else
#define CONFORMANCE_HOST 1
#endif

/* UTF-16 literals as the API takes them (char16_t on the host, wchar_t on Windows). */
#define W(text) ((const WCHAR *)u"" text)

#ifndef WM_APP
#define WM_APP 0x8000u
#endif
#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif

namespace platform {

/* Called once before the tables: under Wine, say whether it is; on the host, a fresh hostwin. */
void Start();
/* The ANSI code page the code-page tables run under: GetACP() on Windows; the host runs them under each
   of 1252, 932 and 65001 in turn, set here. */
UINT AnsiCodePage();
void SetAnsiCodePage(UINT codePage);
HINSTANCE Instance();

void MakeFolder(const WCHAR *path);
void SetCurrentFolder(const WCHAR *path);
void PutFile(const char *path, const char *bytes);
void SetReadOnly(const char *path, bool readOnly);
void SetVariable(const char *name, const char *value);
void SetVariableW(const char *name, const WCHAR *value);
/* A REG_SZ value written in UTF-16, under HKEY_CURRENT_USER's subkey. */
void PutWideString(const char *subkey, const char *name, const WCHAR *text);
/* The folder that GetTempPathW gives: TMP on Windows, which it reads first. */
void SetTempFolder(const WCHAR *path);
/* The system folder and the Windows folder (MAX_PATH bytes each), as GetSystemDirectoryA and
   GetWindowsDirectoryA give them. */
void SystemFolders(char *system, char *windows);
/* The host only: 64-bit Windows under WoW64 or 32-bit Windows, each system folder holding KERNEL32 as on
   Windows. */
void SetWow64(bool wow64);
/* A REG_SZ value of ASCII text stored without its NUL, as a program that writes UTF-16 may leave it. */
LSTATUS PutStringWithoutNul(HKEY key, const char *name, const char *text);
/* Removes the key and all below it; the host's registry is fresh at Start. */
void RemoveKey(HKEY root, const char *subkey);
/* The same for a key of HKEY_LOCAL_MACHINE in the 64-bit view, which a 32-bit program under WoW64 does not
   open by default; on 32-bit Windows the one view. */
void RemoveMachineKey64(const char *subkey);

/* The message queue of this thread, for the dialog given. */
void ShowNow(HWND dialog);
void DrainQueue();
void Post(HWND window, UINT message, WPARAM wParam);
void Invalidate(HWND window);
/* Another thread sends the message to the window; JoinSender waits for it to have its answer. */
void SendFromAnotherThread(HWND window, UINT message, WPARAM wParam);
void JoinSender();

}

#endif

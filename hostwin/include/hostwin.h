/* hostwin's test controls: what a host test sets up, makes fail and looks at. Not part of the
   Windows API; product code never includes this header. */
#ifndef HOSTWIN_HOSTWIN_H
#define HOSTWIN_HOSTWIN_H

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hostwin {

/* Calls that a test can make fail, one at a time. */
enum class Call {
    CreateFile, ReadFile, WriteFile, DeleteFile, GetCurrentDirectory, GetShortPathName,
    FindResource, LoadResource, LockResource, ExpandEnvironmentStrings,
    CreateProcess, GetExitCodeProcess, WaitForSingleObject,
    RegOpenKeyEx, RegQueryValueEx, RegCreateKeyEx, RegSetValueEx,
    MsgWaitForMultipleObjects, /* new calls go last: the fuzz seeds name calls by their number */
    /* GetCurrentDirectory and GetShortPathName count the A and the W form alike. */
    LoadLibrary, GetProcAddress,
    /* A failed GetWindowText leaves the buffer undefined: hostwin fills it, with no NUL. */
    GetWindowText,
    /* A failed CloseHandle still closes the handle, as Windows does when a file's last bytes fail there. */
    FlushFileBuffers, CloseHandle, CreateDirectory, RemoveDirectory, GetTempPath,
    SearchPath, GetFileInformationByHandle, SetFileTime,
    Count
};

/* Back to a fresh machine: new sandbox folder (the old one removed; the last goes at exit), empty
   registry, no logs, scripts or hooks. The sandbox lies in $TMPDIR, else /tmp. */
void Reset();
/* How hostwin reports a test's misuse (a dialog that nothing ended, a wait that never ends) and the
   product's (a call given a handle that was never issued or is closed, NULL, INVALID_HANDLE_VALUE). */
void SetFailureReporter(std::function<void(const std::string &)> report);

/* The nth call of `call` from now on (1 = the next) fails with `error` as its last-error code (for the
   registry calls, its result) and returns `result` (0, FALSE or NULL unless given). */
void FailCall(Call call, int nth, DWORD error, DWORD result = 0);

/* Files: Windows paths ("C:\Setup\license.txt", or relative to the current directory) live in a sandbox.
   A path is ANSI in the code page (SetAnsiCodePage), or UTF-16 (u"C:\\Загрузки") for names that the code
   page cannot hold. Each name of a path also answers to its 8.3 name, unless short names are off. */
std::string HostPath(const std::string &windowsPath);
/* The Windows folder and the system folder, there from the start; the environment's SystemRoot and
   PATH name them. */
const char *const kWindowsFolder = "C:\\Windows";
const char *const kSystemFolder = "C:\\Windows\\System32";
/* 64-bit Windows as a 32-bit program sees it (SetWow64): the 64-bit system folder is Sysnative to it, its
   System32 the 32-bit SysWOW64; %ProgramFiles% is the folder of 32-bit programs and %ProgramW6432% (only
   there) the 64-bit one. On 32-bit Windows, the default, Sysnative is no alias and %ProgramFiles% is the
   one program folder. */
const char *const kNativeSystemFolder = "C:\\Windows\\Sysnative";
const char *const kWow64Folder = "C:\\Windows\\SysWOW64";
const char *const kProgramFiles = "C:\\Program Files";
const char *const kProgramFilesX86 = "C:\\Program Files (x86)";
/* wow64: IsWow64Process says so, with the folders and variables above. hasIsWow64Process false: a 32-bit
   Windows whose KERNEL32 lacks the call (XP before its second service pack). */
void SetWow64(bool wow64, bool hasIsWow64Process = true);
/* A drive letter that GetDriveTypeA gives as DRIVE_REMOTE, a network drive; a share's path ("\\\\server\\share")
   is always one. Other drives that have a folder are DRIVE_FIXED, those that have none DRIVE_NO_ROOT_DIR. */
void SetRemoteDrive(char letter);
void SetCurrentDirectory(const std::string &windowsPath, bool create = true);
void SetCurrentDirectory(const std::u16string &windowsPath, bool create = true);
void PutFile(const std::string &windowsPath, const std::string &bytes);
void PutFile(const std::u16string &windowsPath, const std::string &bytes);
bool FileExists(const std::string &windowsPath);
bool FileExists(const std::u16string &windowsPath);
std::string FileBytes(const std::string &windowsPath);
std::string FileBytes(const std::u16string &windowsPath);
/* The names in a folder, sorted, in UTF-8. */
std::vector<std::string> FolderEntries(const std::u16string &windowsFolder);
/* The read-only attribute, which SetFileAttributesA sets and clears too. */
void SetReadOnly(const std::string &windowsPath, bool readOnly = true);
bool IsReadOnly(const std::string &windowsPath);
/* The user's temp folder, which GetTempPathW gives with a trailing backslash: "C:\Users\User\AppData\Local\Temp"
   (HOSTWIN_TEMP_FOLDER) after Reset, made then; create: make it. GetCurrentProcessId gives HOSTWIN_PROCESS_ID
   after Reset, or the id set. */
#define HOSTWIN_TEMP_FOLDER "C:\\Users\\User\\AppData\\Local\\Temp"
#define HOSTWIN_PROCESS_ID 0x1A2Cu
void SetProcessId(DWORD id);
void SetTempFolder(const std::string &windowsPath, bool create = true);
void SetTempFolder(const std::u16string &windowsPath, bool create = true);
/* Folders by their Windows path, as the tests make them (MakeFolder: those above it too). */
void MakeFolder(const std::string &windowsPath);
void MakeFolder(const std::u16string &windowsPath);
bool FolderExists(const std::string &windowsPath);
/* A folder in which no new file or folder can be created. */
void SetNoCreate(const std::string &windowsFolder, bool noCreate = true);
/* Another process holds the file open for reading, sharing `share` (nothing unless given), until
   ReleaseFile or, when `until` is given, until the virtual clock reaches that time (the first wait or write
   that moves it there lets go). A hold that shares FILE_SHARE_DELETE lets DeleteFileA succeed with the
   delete pending: the name stays, and its folder is not empty, until the last handle on it is closed;
   meanwhile opening it, its attributes and deleting it again are refused with ERROR_ACCESS_DENIED. */
const uint64_t kForever = UINT64_MAX;
void HoldFile(const std::string &windowsPath, DWORD share = 0, uint64_t until = kForever);
void ReleaseFile(const std::string &windowsPath);
/* Whether a delete of the file waits for its last handle to close. */
bool DeletePending(const std::string &windowsPath);
/* Runs once, right after the next CloseHandle of a file: what another program does in that moment. */
void AfterNextFileClose(std::function<void()> hook);
/* false: a volume without 8.3 names, where GetShortPathName gives the long path. An 8.3 name is the
   name itself when it fits; else up to six of its characters (blanks and dots dropped, upper case, "_"
   for a character outside ASCII when the code page cannot hold the name), "~1" and the extension's first
   three: "Cardwick Setup" gives "CARDWI~1", a Cyrillic name of any length "______~1" or shorter. */
void SetShortNames(bool enabled);
int OpenFileHandles();
/* The nth WriteFile from now on (1 = the next) stores only its first `stored` bytes, as on a full disk:
   then it fails with ERROR_DISK_FULL, or with reportSuccess returns TRUE and the short count. */
void CutWrite(int nth, DWORD stored, bool reportSuccess = false);
/* A slow medium: every WriteFile from now on moves the virtual clock on by that much, after storing. */
void SetWriteTime(DWORD milliseconds);
/* Every WriteFile since Reset: when it began on the virtual clock and how many bytes it was given. */
struct FileWrite {
    uint64_t at;
    DWORD count;
};
const std::vector<FileWrite> &Writes();

/* The ANSI code page that CharPrevA, WideCharToMultiByte and the ANSI paths follow: 1252 (the
   default, one byte a character; best fits for the Polish letters, "?" for what else it lacks), 932 (lead
   bytes 0x81-0x9F and 0xE0-0xFC; the second byte may be 0x5C, the backslash; its full-width katakana are
   Unicode's, U+30BD being 0x83 0x5C, and its other double-byte characters stand for code points of
   hostwin's own; it holds nothing else beyond ASCII and the half-width katakana) or 65001 (UTF-8, which holds every name). */
void SetAnsiCodePage(UINT codePage);

/* Resources: those of the .res that windres compiles from the launcher's resource script. */
HINSTANCE Module();
void OverrideResource(LPCSTR type, int id, const std::string &bytes);
void RemoveResource(LPCSTR type, int id);
struct ResourceEntry {
    std::string type, name; /* "#5" for an integer id */
    WORD language;
    size_t size;
};
std::vector<ResourceEntry> Resources();

struct DialogItem {
    int id;
    std::string className; /* "button", "edit", "static" for the predefined atoms */
    DWORD style, exStyle;
    int x, y, cx, cy;
    std::string text;
};
struct DialogTemplate {
    DWORD style, exStyle;
    int x, y, cx, cy;
    std::string menu, className, caption, fontName;
    int pointSize;
    std::vector<DialogItem> items;
};
bool ParseDialog(int id, DialogTemplate *out);

/* Dialogs: DialogBoxParamA builds the controls, sends WM_INITDIALOG, then calls the hook as its
   modal loop; a dialog still open when the hook returns is reported and gives -1. */
using DialogHook = std::function<void(HWND dialog, int templateId)>;
void SetDialogHook(DialogHook hook);
INT_PTR SendCommand(HWND dialog, int id, WORD notification = 0);
std::string WindowText(HWND window);
int FocusId(HWND dialog);
bool IsEnabled(HWND window);
/* Whether EndDialog was called for the dialog. */
bool Ended(HWND dialog);
/* Every EnableWindow since Reset, with the time on the virtual clock (the owner that DialogBoxParamA
   disables is not among them). */
struct EnableCall {
    HWND window;
    bool enable;
    uint64_t at;
};
const std::vector<EnableCall> &EnableCalls();
HWND Owner(HWND dialog);
int DialogCount(int templateId);

struct MessageBoxCall {
    HWND owner;
    std::string text, caption;
    UINT type;
};
const std::vector<MessageBoxCall> &MessageBoxes();
void SetMessageBoxHook(std::function<void()> hook);

/* Debug output, the Sleep calls (each moves the virtual clock below on) and the environment (at first
   SystemRoot and PATH, as on Windows). */
const std::vector<std::string> &DebugOutput();
const std::vector<DWORD> &Sleeps();
void SetEnvironment(const std::string &name, const std::string &value);
void SetEnvironment(const std::string &name, const std::u16string &value);
/* Every ExpandEnvironmentStringsA since Reset that was not made to fail: the text it was given and the
   size of its expansion, the NUL included, as it reported it. */
struct Expansion {
    std::string source;
    DWORD size;
};
const std::vector<Expansion> &Expansions();

/* The virtual clock: milliseconds since Reset, moved on by the waits alone (Sleep, MsgWaitForMultipleObjects).
   GetTickCount gives it plus a base (0 unless set), wrapping at 2^32 as Windows' tick count does. */
uint64_t Now();
void SetTickCountBase(DWORD base);
/* When each line of DebugOutput was written. */
const std::vector<uint64_t> &DebugTimes();

/* Every MsgWaitForMultipleObjects: when it began and returned, what it was given and what it gave. */
struct MessageWait {
    uint64_t start, end;
    DWORD timeout, wakeMask, result;
};
const std::vector<MessageWait> &MessageWaits();

/* Messages from other threads and programs, arriving at a time on the virtual clock. A sent one wakes a
   MsgWaitForMultipleObjects that asks for QS_SENDMESSAGE and is delivered to its window's procedure from
   inside PeekMessageA, as Windows delivers sent messages. A posted one (input, commands) wakes only a wait
   that asks for more than sent messages and paint, and is dispatched by PumpMessages, the modal loop's turn
   (PeekMessageA gives it too, when its filter lets it through; PostMessageA posts one now). The loop's turn
   takes a posted message through IsDialogMessageA: Enter (WM_KEYDOWN VK_RETURN, to the dialog or one of its
   controls) presses the push button with the focus, else the default one (DM_GETDEFID), else IDOK; anything
   else goes to the window. A push button clicks, WM_COMMAND BN_CLICKED to its dialog, on WM_LBUTTONDOWN then
   WM_LBUTTONUP and on BM_CLICK, unless it is disabled; a disabled window loses the focus. */
enum class MessageState { Pending, Delivered, Removed /* taken by PeekMessageA with PM_REMOVE */ };
struct QueuedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    uint64_t at;
    bool sent;
    MessageState state;
    uint64_t deliveredAt;
    INT_PTR result; /* what the procedure returned */
};
void SendAt(uint64_t at, HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
void PostAt(uint64_t at, HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
/* All of them, in the order the test gave them, with what became of each. */
const std::vector<QueuedMessage> &Messages();
/* The modal loop's turn, for a dialog hook that has control back: delivers what was sent, dispatches
   what was posted and paints every window that needs it, of what has arrived by now; gives how many. */
int PumpMessages();

/* Paint requests: part of a window made invalid at a time on the virtual clock (a window that lay over it
   went away). While one stands, PeekMessageA gives WM_PAINT for its window (after any posted message it
   lets through; PM_REMOVE does not remove it). It wakes a wait that asks for QS_PAINT only while it is
   new: once a peek that lets paint through has looked at the queue, it wakes none, as Windows documents.
   DispatchMessageA of that WM_PAINT validates it, as BeginPaint does, unless the request says the window's
   procedure never validates it: then it stands for good and PeekMessageA gives it over and over. */
struct PaintRequest {
    HWND window;
    uint64_t at;
    bool validates;
    std::vector<uint64_t> dispatchedAt; /* each WM_PAINT dispatched for it */
    bool validated;
};
void InvalidateAt(uint64_t at, HWND window, bool validates = true);
const std::vector<PaintRequest> &PaintRequests();

/* Every PeekMessageA: when, with what filter and flags, and what it gave (message 0 when nothing). */
struct MessagePeek {
    uint64_t at;
    HWND window;
    UINT first, last, flags;
    UINT message;
};
const std::vector<MessagePeek> &MessagePeeks();

/* Registry: paths such as "HKCR\.sis" or "HKCU\Software\Cardwick". */
void RegPut(const std::string &keyPath, const char *valueName, DWORD type, const std::string &bytes);
void RegPutString(const std::string &keyPath, const char *valueName, const std::string &text, DWORD type = REG_SZ);
/* A string as a program that writes UTF-16 stores it, with its NUL: the ANSI calls read it through the
   code page ("?" for what it cannot hold), the wide ones whole. RegPut's bytes are ANSI text to both. */
void RegPutWide(const std::string &keyPath, const char *valueName, const std::u16string &text, DWORD type = REG_SZ);
void RegPutKey(const std::string &keyPath);
bool RegGet(const std::string &keyPath, const char *valueName, DWORD *type, std::string *bytes);
bool RegKeyExists(const std::string &keyPath);
std::vector<std::string> RegValueNames(const std::string &keyPath);
std::vector<std::string> RegSubkeys(const std::string &keyPath);
/* Opening or creating the key with any of these access bits is refused with ERROR_ACCESS_DENIED. */
void RegDeny(const std::string &keyPath, REGSAM access);
int OpenKeys();

/* Child processes: CreateProcessA, and SHELL32's ShellExecuteExA, take the next script (default: ends at
   once with 0). ERROR_ELEVATION_REQUIRED as the start error is a program whose manifest asks for an
   administrator; ERROR_CANCELLED for the shell's start is the user declining the elevation prompt. */
struct ChildScript {
    DWORD startError = 0;                 /* nonzero: the start fails with this code */
    std::vector<DWORD> exitCodes = {0};   /* query n gets exitCodes[n-1]; the last one repeats */
    int runningQueries = -1;              /* queries after which the process is still running; -1: leading 259s */
    int failQueryAt = 0;                  /* that query (1-based) fails */
    bool noProcess = false;               /* the shell's start succeeds with no process handle, as when a
                                             running program takes the file over */
};
void ScriptChild(const ChildScript &script);
/* What ExitProcess throws where Windows would end the process, once it has closed the product's own file
   handles (the holds of other programs stay). A test catches it around the call that ends the process. */
struct ProcessExit {
    UINT code;
    uint64_t at; /* on the virtual clock */
};
struct StartRecord {
    bool hasApplication;
    std::string application;
    std::string commandLine;
    bool processAttributes, threadAttributes;
    BOOL inheritHandles;
    DWORD creationFlags;
    bool hasEnvironment, hasCurrentDirectory;
    STARTUPINFOA startup;
    HANDLE process, thread;
    std::string currentDirectory; /* as given, when given */
};
const std::vector<StartRecord> &Starts();
/* What each ShellExecuteExA was given; the texts are copies, made during the call. */
struct ShellStartRecord {
    DWORD size;
    ULONG mask;
    HWND window;
    bool hasVerb, hasFile, hasParameters, hasDirectory;
    std::string verb, file, parameters, directory;
    int show;
    HANDLE process; /* what it gave back */
};
const std::vector<ShellStartRecord> &ShellStarts();
/* Runs inside a successful CreateProcessA or ShellExecuteExA, as the child would start: a test looks at
   the files then. */
void SetStartHook(std::function<void()> hook);
bool IsHandleOpen(HANDLE handle);
int ExitCodeQueries(HANDLE process);
/* When each exit-code query of the process was made, on the virtual clock. */
std::vector<uint64_t> ExitCodeQueryTimes(HANDLE process);

/* Modules loaded at run time: LoadLibraryA knows SHELL32 ("SHELL32" or "shell32.dll", any case) alone.
   Every LoadLibraryA and FreeLibrary in order, as "LoadLibraryA <name as given>" (also one that failed)
   and "FreeLibrary SHELL32"; and the loads not yet freed. */
const std::vector<std::string> &LibraryCalls();
int LoadedLibraries();

}

#endif

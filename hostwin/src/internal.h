/* State shared by hostwin's parts. */
#ifndef HOSTWIN_INTERNAL_H
#define HOSTWIN_INTERNAL_H

#include "hostwin.h"

#include <map>
#include <memory>
#include <set>

namespace hostwin {

/* Every kind of handle that hostwin issues. */
enum class Kind { File, Process, Thread, LoadedResource, Key, Resource, Exe, Library, Window };

struct Object {
    Kind kind;
    bool open = true;
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    virtual void Close() {}
};

/* The handle book (handles.cpp): every handle that hostwin issues is listed in it. Register hands it the
   object and gives its handle; Enter lists an object that lives elsewhere (a module); Forget drops one,
   which is then a handle never issued. */
void Adopt(std::unique_ptr<Object> object);
template <typename T> T *Register(std::unique_ptr<T> object)
{
    T *issued = object.get();
    Adopt(std::move(object));
    return issued;
}
void Enter(Object *object);
void Forget(const void *handle);
/* The open handle of that kind; otherwise null (with ERROR_INVALID_HANDLE, but for a key), and the misuse
   reported as a failure of the test that names `call`: a product path that goes on with a handle it never
   got stays silent on Windows too, so only the report shows it. */
Object *Use(const char *call, const void *handle, Kind kind);
/* "NULL", "INVALID_HANDLE_VALUE" or "0x..." */
std::string HandleText(const void *handle);

/* Failure injection (failures.cpp): counts the call; true, with the last-error set and *result filled,
   when the test made it fail. */
bool Injected(Call call, DWORD *result = nullptr, DWORD *error = nullptr);
/* The report of a misuse (core.cpp), through the test's failure reporter. */
void Fail(const std::string &message);

/* The sandbox (sandbox.cpp). Paths as hostwin keeps them: UTF-16 held in UTF-8; Named turns an ANSI path
   into one. PathKey is the absolute path in lower case, which rules on a file are kept under; HostOf the
   host path in the sandbox; Folder the absolute path of the folder that holds it. */
std::string Named(const std::string &ansiPath);
std::string PathKey(const std::string &path);
/* The path made absolute against the current directory, in its case. */
std::string FullPath(const std::string &path);
std::string Folder(const std::string &path);
std::string HostOf(const std::string &path);
bool IsFolder(const std::string &hostPath);
bool IsFile(const std::string &hostPath);
const std::string &CurrentDirectory();
const std::string &TempFolder();
/* Removes this process's sandbox folder; also done at exit. */
void RemoveSandbox();

/* 8.3 names (shortnames.cpp): the entry of the host folder that `name` names, itself or the one whose 8.3
   name it is; and the path with each of its names in 8.3 form, false when there is no such file or
   folder. */
std::string EntryNamed(const std::string &hostFolder, const std::string &name);
bool ShortPath(const std::string &path, std::string *out);
/* The case folding that names are compared in (strings.cpp). */
std::string Lower(std::string text);
/* A folder in which the test refused new entries (folders.cpp); the file calls ask it too. */
bool RefusesNewEntries(const std::string &folder);

/* The ANSI code page that the test chose (codepage.cpp). */
bool IsLeadByte(char c);
/* ANSI text to UTF-16 and back; Ansi gives "?" for a character that the code page lacks (a best fit
   first, when asked) and says whether it had to. */
std::u16string Wide(const std::string &ansi);
std::string Ansi(const std::u16string &wide, bool bestFit, bool *usedDefault);
std::string Utf8(const std::u16string &wide);
std::u16string FromUtf8(const std::string &text);

/* An open file (files.cpp): its host descriptor, the key of its path and what it was opened with. A handle
   that wrote moves the file's last-write time when it closes, unless SetFileTime set that time through it. */
struct FileObject : Object {
    int fd;
    std::string key;
    DWORD access, share;
    bool held; /* by another program, until releaseAt on the virtual clock */
    uint64_t releaseAt = kForever;
    bool wrote = false, timeSet = false;
    FileObject(int f, std::string k, DWORD a, DWORD s, bool h)
        : Object(Kind::File), fd(f), key(std::move(k)), access(a), share(s), held(h) {}
    void Close() override;
};

/* What a file is beyond its bytes (fileinfo.cpp), kept under its path key: its index, new for each file
   made, and its last-write time, moved on by each change. A file that hostwin never saw made gets both
   when first asked. */
void FileMade(const std::string &key);
void FileChanged(const std::string &key);
void FileGone(const std::string &key);
void FileMoved(const std::string &from, const std::string &to);

/* Lets go of the holds of other programs whose time has come (files.cpp): the clock calls it when it moves. */
void ReleaseDueHolds();
/* What the process's end does to its own file handles. */
void CloseOwnFiles();
/* Whether a delete of the file is pending (files.cpp), which refuses opening and asking for attributes. */
bool PendingKey(const std::string &key);
/* Whether the file is read-only (attributes.cpp); a rename takes its attributes along. */
bool ReadOnlyKey(const std::string &key);
void MoveAttributes(const std::string &from, const std::string &to);
void ResetAttributes();

void ResetFiles();
void ResetFileInfo();
void ResetFolders();
void ResetShortNames();
void ResetSandbox();
void ResetResources();
void ResetDialogs();
void ResetRegistry();
void ResetProcesses();
void ResetCore();
void ResetHandles();
void ResetFailures();
void ResetEnvironment();
void ResetCodePage();
void ResetMessages();
void ResetModules();
void ResetWow64();

/* The 64-bit side (wow64.cpp): the absolute path that a 32-bit program's path names under WoW64 (System32
   redirected, Sysnative the 64-bit folder); whether KERNEL32 exports IsWow64Process, which GetProcAddress
   hands out. */
std::string Wow64View(const std::string &absolute);
/* The key that a registry path (in lower case, "hklm\\software\\...") names for a 32-bit program opening it
   with access: under WoW64, HKLM\\Software but its Classes is the 32-bit view's, Wow6432Node, unless access
   asks for the 64-bit one. */
std::string RegistryView(const std::string &path, REGSAM access);
bool HasIsWow64Process();
BOOL WINAPI IsWow64Process(HANDLE process, PBOOL wow64);

/* SHELL32's start of a program (process.cpp), which GetProcAddress hands out; it reports a call made
   while SHELL32 is not loaded, which modules.cpp knows. */
BOOL WINAPI ShellExecuteExA(LPSHELLEXECUTEINFOA info);
bool IsShellLoaded();

/* The dialogs (dialogs.cpp): the window's procedure with the message (0 for a window that has none), as
   DispatchMessage would call it. */
INT_PTR CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* What a dialog's modal loop does with a posted message: IsDialogMessageA for the dialog that the window
   belongs to, else DispatchMessageA. */
INT_PTR DispatchPosted(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* The virtual clock (messages.cpp), which core.cpp's Sleep and files.cpp's slow writes also move on. */
void AdvanceClock(DWORD milliseconds);

}

#endif

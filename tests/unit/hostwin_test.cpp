#include "fixture.h"

#include <sys/stat.h>

#include <sstream>

namespace {

std::string Hex(const void *handle)
{
    std::ostringstream text;
    text << handle;
    return text.str();
}

/* hostwin's own checks: a misuse must reach the test as a report, or the product's slips go unseen. */
class HandleMisuseTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        hostwin::SetFailureReporter([this](const std::string &message) { reports.push_back(message); });
    }
    void TearDown() override
    {
        hostwin::SetFailureReporter([](const std::string &message) { ADD_FAILURE() << "hostwin: " << message; });
    }

    static HANDLE OpenFile()
    {
        return CreateFileA("C:\\Setup\\a.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    static PROCESS_INFORMATION Start()
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child = {};
        char commandLine[] = "child.exe";
        EXPECT_TRUE(CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));
        return child;
    }
    static HKEY OpenKey()
    {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\T", 0, nullptr, 0, KEY_WRITE | KEY_QUERY_VALUE,
                                                 nullptr, &key, nullptr));
        return key;
    }
    static HGLOBAL Load(HRSRC *found = nullptr)
    {
        HRSRC resource = FindResourceA(g_hInstance, MAKEINTRESOURCEA(IDR_LICENSE_TEXT), "LIC");
        if (found)
            *found = resource;
        return LoadResource(g_hInstance, resource);
    }

    typedef BOOL(WINAPI *ShellExecuteExFunction)(LPSHELLEXECUTEINFOA);
    static ShellExecuteExFunction Export(HMODULE shell)
    {
        FARPROC found = GetProcAddress(shell, "ShellExecuteExA");
        EXPECT_NE(nullptr, found);
        return reinterpret_cast<ShellExecuteExFunction>(reinterpret_cast<void (*)(void)>(found));
    }

    std::vector<std::string> reports;
};

TEST_F(HandleMisuseTest, IsReportedNamingTheCall)
{
    char buffer[8];
    DWORD count, code;
    BYTE data[8];
    DWORD size = sizeof data;
    HKEY key;
    /* Each row makes one misused call, checks that it fails as on Windows, and gives the report it expects. */
    struct {
        const char *name;
        std::function<std::string()> misuse;
    } cases[] = {
        {"ReadFile, a closed file",
         [&] {
             HANDLE file = OpenFile();
             CloseHandle(file);
             EXPECT_FALSE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
             return "ReadFile: handle " + Hex(file) + " was closed";
         }},
        {"ReadFile, a handle never issued",
         [&] {
             EXPECT_FALSE(ReadFile((HANDLE)0x1234, buffer, sizeof buffer, &count, nullptr));
             return std::string("ReadFile: handle 0x1234 was never issued");
         }},
        {"ReadFile, a failed open's result",
         [&] {
             EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, sizeof buffer, &count, nullptr));
             return std::string("ReadFile: handle INVALID_HANDLE_VALUE is what a failed open gives");
         }},
        {"WriteFile, a process",
         [&] {
             HANDLE process = Start().hProcess;
             EXPECT_FALSE(WriteFile(process, "x", 1, &count, nullptr));
             return "WriteFile: handle " + Hex(process) + " is a process, not a file";
         }},
        {"CloseHandle, a file closed before",
         [&] {
             HANDLE file = OpenFile();
             CloseHandle(file);
             EXPECT_FALSE(CloseHandle(file));
             return "CloseHandle: handle " + Hex(file) + " was closed";
         }},
        {"CloseHandle, NULL",
         [&] {
             EXPECT_FALSE(CloseHandle(nullptr));
             return std::string("CloseHandle: handle NULL is no handle: one never set, or a failed call's result");
         }},
        {"CloseHandle, INVALID_HANDLE_VALUE",
         [&] {
             EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
             return std::string("CloseHandle: handle INVALID_HANDLE_VALUE is what a failed open gives");
         }},
        {"CloseHandle, a thread closed before",
         [&] {
             HANDLE thread = Start().hThread;
             CloseHandle(thread);
             EXPECT_FALSE(CloseHandle(thread));
             return "CloseHandle: handle " + Hex(thread) + " was closed";
         }},
        {"CloseHandle, a loaded resource",
         [&] {
             HGLOBAL loaded = Load();
             EXPECT_FALSE(CloseHandle(loaded));
             return "CloseHandle: handle " + Hex(loaded) + " is a loaded resource, not a file, process or thread";
         }},
        {"GetExitCodeProcess, a closed process",
         [&] {
             HANDLE process = Start().hProcess;
             CloseHandle(process);
             EXPECT_FALSE(GetExitCodeProcess(process, &code));
             return "GetExitCodeProcess: handle " + Hex(process) + " was closed";
         }},
        {"GetExitCodeProcess, a thread",
         [&] {
             HANDLE thread = Start().hThread;
             EXPECT_FALSE(GetExitCodeProcess(thread, &code));
             return "GetExitCodeProcess: handle " + Hex(thread) + " is a thread, not a process";
         }},
        {"WaitForSingleObject, a handle never issued",
         [&] {
             EXPECT_EQ(WAIT_FAILED, WaitForSingleObject((HANDLE)0x5678, 0));
             return std::string("WaitForSingleObject: handle 0x5678 was never issued");
         }},
        {"RegQueryValueExA, a closed key",
         [&] {
             HKEY closed = OpenKey();
             RegCloseKey(closed);
             EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExA(closed, nullptr, nullptr, nullptr, data, &size));
             return "RegQueryValueExA: key " + Hex(closed) + " was closed";
         }},
        {"RegSetValueExA, a key never issued",
         [&] {
             EXPECT_EQ(ERROR_INVALID_HANDLE, RegSetValueExA((HKEY)0x4321, "v", 0, REG_SZ, (const BYTE *)"x", 2));
             return std::string("RegSetValueExA: key 0x4321 was never issued");
         }},
        {"RegCloseKey, a key closed before",
         [&] {
             HKEY closed = OpenKey();
             RegCloseKey(closed);
             EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(closed));
             return "RegCloseKey: key " + Hex(closed) + " was closed";
         }},
        {"RegOpenKeyExA, under a closed key",
         [&] {
             HKEY closed = OpenKey();
             RegCloseKey(closed);
             EXPECT_EQ(ERROR_INVALID_HANDLE, RegOpenKeyExA(closed, "", 0, KEY_QUERY_VALUE, &key));
             return "RegOpenKeyExA: key " + Hex(closed) + " was closed";
         }},
        {"RegCreateKeyExA, under NULL",
         [&] {
             EXPECT_EQ(ERROR_INVALID_HANDLE, RegCreateKeyExA(nullptr, "x", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
             return std::string("RegCreateKeyExA: key NULL was never issued");
         }},
        {"LockResource, a freed resource",
         [&] {
             HGLOBAL loaded = Load();
             FreeResource(loaded);
             EXPECT_EQ(nullptr, LockResource(loaded));
             return "LockResource: handle " + Hex(loaded) + " was closed";
         }},
        {"FreeResource, a resource freed before",
         [&] {
             HGLOBAL loaded = Load();
             FreeResource(loaded);
             FreeResource(loaded);
             return "FreeResource: handle " + Hex(loaded) + " was closed";
         }},
        {"LockResource, the found resource instead of the loaded one",
         [&] {
             HRSRC found;
             Load(&found);
             EXPECT_EQ(nullptr, LockResource(found));
             return "LockResource: handle " + Hex(found) + " was never issued";
         }},
        {"SizeofResource, what a failed FindResourceA gives",
         [&] {
             EXPECT_EQ(0u, SizeofResource(g_hInstance, nullptr));
             return std::string("SizeofResource: resource NULL is no resource: FindResourceA's failure");
         }},
        {"LoadResource, a resource never found",
         [&] {
             EXPECT_EQ(nullptr, LoadResource(g_hInstance, (HRSRC)0x2468));
             return std::string("LoadResource: resource 0x2468 was never issued");
         }},
        {"FindResourceA, a module never issued",
         [&] {
             EXPECT_EQ(nullptr, FindResourceA((HMODULE)0x1357, MAKEINTRESOURCEA(IDR_LICENSE_TEXT), "LIC"));
             return std::string("FindResourceA: module 0x1357 was never issued");
         }},
        {"FreeLibrary, SHELL32 freed before",
         [&] {
             HMODULE shell = LoadLibraryA("SHELL32");
             FreeLibrary(shell);
             EXPECT_FALSE(FreeLibrary(shell));
             return "FreeLibrary: module " + Hex(shell) + " is freed already";
         }},
        {"FreeLibrary, the exe",
         [&] {
             EXPECT_FALSE(FreeLibrary(g_hInstance));
             return "FreeLibrary: module " + Hex(g_hInstance) + " was never loaded";
         }},
        {"GetProcAddress, SHELL32 freed",
         [&] {
             HMODULE shell = LoadLibraryA("SHELL32");
             FreeLibrary(shell);
             EXPECT_EQ(nullptr, GetProcAddress(shell, "ShellExecuteExA"));
             return "GetProcAddress: module " + Hex(shell) + " is not loaded";
         }},
        {"ShellExecuteExA, called after SHELL32 was freed",
         [&] {
             HMODULE shell = LoadLibraryA("SHELL32");
             ShellExecuteExFunction shellExecute = Export(shell);
             FreeLibrary(shell);
             SHELLEXECUTEINFOA info = {};
             info.cbSize = sizeof info;
             info.lpFile = "child.exe";
             shellExecute(&info);
             return std::string("ShellExecuteExA: called through an address from a SHELL32 that is freed");
         }},
        {"ShellExecuteExA, cbSize not set",
         [&] {
             HMODULE shell = LoadLibraryA("SHELL32");
             SHELLEXECUTEINFOA info = {};
             info.lpFile = "child.exe";
             EXPECT_FALSE(Export(shell)(&info));
             FreeLibrary(shell);
             return "ShellExecuteExA: cbSize is 0, not " + std::to_string(sizeof info);
         }},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        reports.clear();
        std::string expected = c.misuse();
        EXPECT_EQ(std::vector<std::string>{expected}, reports) << c.name;
    }
}

TEST_F(HandleMisuseTest, TheRootsAndTheExeItselfAreNoMisuse)
{
    hostwin::RegPutString("HKCR\\.sis", nullptr, "cls");
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, ".sis", 0, KEY_QUERY_VALUE, &key));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    char data[8];
    DWORD size = sizeof data, type;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(HKEY_CLASSES_ROOT, "none", nullptr, &type, (LPBYTE)data, &size));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_CLASSES_ROOT));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_CURRENT_USER));
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_LICENSE_TEXT), "LIC");
    EXPECT_NE(nullptr, found);
    EXPECT_EQ(CARDWICK_LICENSE_SIZE, SizeofResource(nullptr, found));
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(HandleMisuseTest, ModulesAndExportsThatDoNotExistAreNoMisuse)
{
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, LoadLibraryA("dwmapi.dll"));
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
    HMODULE shell = LoadLibraryA("shell32.DLL");
    ASSERT_NE(nullptr, shell);
    EXPECT_EQ(shell, LoadLibraryA("SHELL32")) << "a second load gives the same module";
    EXPECT_EQ(2, hostwin::LoadedLibraries());
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, GetProcAddress(shell, "shellexecuteexa")) << "export names are matched with their case";
    EXPECT_EQ((DWORD)ERROR_PROC_NOT_FOUND, GetLastError());
    EXPECT_EQ(nullptr, GetProcAddress(shell, "ShellExecuteExW"));
    EXPECT_TRUE(FreeLibrary(shell));
    EXPECT_NE(nullptr, GetProcAddress(shell, "ShellExecuteExA")) << "still loaded once";
    EXPECT_TRUE(FreeLibrary(shell));
    EXPECT_EQ(0, hostwin::LoadedLibraries());
    EXPECT_EQ((std::vector<std::string>{"LoadLibraryA dwmapi.dll", "LoadLibraryA shell32.DLL", "LoadLibraryA SHELL32",
                                        "FreeLibrary SHELL32", "FreeLibrary SHELL32"}),
              hostwin::LibraryCalls());
    EXPECT_TRUE(reports.empty()) << reports.front();
}

/* The queue rules that the wait's tests lean on, as Windows documents them: WM_PAINT is given while a
   window stays invalid and PM_REMOVE does not take it; posted messages come first; a wait wakes only for
   what is new since the thread last looked; and peeking with the clock standing is a busy loop. */
class PaintQueueTest : public HostTest {
protected:
    /* Runs `body` with the main menu open, its procedure the product's. */
    static void WithMenu(std::function<void(HWND)> body)
    {
        hostwin::SetDialogHook([&](HWND menu, int) {
            body(menu);
            EndDialog(menu, 0);
        });
        DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDlgProc, 0);
    }
    static UINT Peek(UINT first, UINT last, UINT flags, HWND *window = nullptr)
    {
        MSG message{};
        if (!PeekMessageA(&message, nullptr, first, last, flags))
            return 0;
        if (window)
            *window = message.hwnd;
        return message.message;
    }
};

TEST_F(PaintQueueTest, WmPaintStaysUntilValidatedAndWakesOnlyWhileNew)
{
    const UINT kUser = 0x0400;
    WithMenu([=](HWND menu) {
        HWND button = GetDlgItem(menu, IDC_EXIT);
        hostwin::InvalidateAt(0, menu);
        hostwin::InvalidateAt(0, button, false);
        hostwin::PostAt(0, menu, kUser);
        EXPECT_EQ((DWORD)WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_PAINT)) << "new requests";
        EXPECT_EQ(0u, Peek(0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE)) << "sent messages alone were asked for";
        EXPECT_EQ(kUser, Peek(0, 0, PM_REMOVE)) << "a posted message comes before painting";
        EXPECT_EQ(0u, Peek(WM_COMMAND, WM_COMMAND, PM_REMOVE)) << "a range without WM_PAINT";
        HWND got = nullptr;
        EXPECT_EQ(WM_PAINT, Peek(WM_PAINT, WM_PAINT, PM_REMOVE, &got));
        EXPECT_EQ(menu, got);
        MSG paint{got, WM_PAINT, 0, 0, 0, {0, 0}};
        EXPECT_EQ(WM_PAINT, Peek(WM_PAINT, WM_PAINT, PM_REMOVE, &got)) << "PM_REMOVE did not take it";
        EXPECT_EQ(menu, got);
        DispatchMessageA(&paint);
        EXPECT_EQ(WM_PAINT, Peek(0, 0, PM_REMOVE, &got));
        EXPECT_EQ(button, got) << "the menu was validated; the button is next";
        paint.hwnd = button;
        DispatchMessageA(&paint);
        EXPECT_EQ(WM_PAINT, Peek(0, 0, PM_REMOVE, &got));
        EXPECT_EQ(button, got) << "a procedure that never validates gets it again";
        EXPECT_EQ((DWORD)WAIT_TIMEOUT, MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_PAINT)) << "seen, no longer new";
        EXPECT_EQ(100u, hostwin::Now());
        hostwin::InvalidateAt(150, menu);
        EXPECT_EQ((DWORD)WAIT_TIMEOUT, MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_SENDMESSAGE)) << "not asked for";
        EXPECT_EQ((DWORD)WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_PAINT));
        EXPECT_EQ(200u, hostwin::Now()) << "the new request at 150 is due already, and wakes at once";
    });
    const std::vector<hostwin::PaintRequest> &paints = hostwin::PaintRequests();
    ASSERT_EQ(3u, paints.size());
    EXPECT_TRUE(paints[0].validated);
    EXPECT_FALSE(paints[1].validated);
    EXPECT_EQ(std::vector<uint64_t>{0}, paints[1].dispatchedAt);
    EXPECT_FALSE(paints[2].validated);
    std::vector<UINT> given;
    for (const hostwin::MessagePeek &peek : hostwin::MessagePeeks())
        given.push_back(peek.message);
    EXPECT_EQ((std::vector<UINT>{0, kUser, 0, WM_PAINT, WM_PAINT, WM_PAINT, WM_PAINT}), given) << "the record of peeks";
}

TEST_F(PaintQueueTest, PeekingOverAndOverWithTheClockStandingIsReported)
{
    std::vector<std::string> reports;
    hostwin::SetFailureReporter([&](const std::string &message) { reports.push_back(message); });
    WithMenu([](HWND menu) {
        hostwin::InvalidateAt(0, menu, false);
        int given = 0;
        for (int i = 0; i < 1001 && Peek(WM_PAINT, WM_PAINT, PM_REMOVE); i++)
            given++;
        EXPECT_EQ(1000, given) << "the report ends the loop";
    });
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(std::string::npos, reports[0].find("PeekMessageA")) << reports[0];
    hostwin::SetFailureReporter([](const std::string &message) { ADD_FAILURE() << "hostwin: " << message; });
}

class SandboxTest : public HostTest {};

std::string SandboxOf(const std::string &hostPath) { return hostPath.substr(0, hostPath.rfind('/')); }

bool Exists(const std::string &hostPath)
{
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0;
}

TEST_F(SandboxTest, LiesInTheTemporaryFolderAndGoesAtReset)
{
    std::string sandbox = SandboxOf(hostwin::HostPath("C:\\"));
    const char *tmpdir = getenv("TMPDIR");
    std::string folder = tmpdir && *tmpdir ? tmpdir : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    EXPECT_EQ(folder + "/hostwin.", sandbox.substr(0, sandbox.size() - 6)) << sandbox;
    hostwin::PutFile("C:\\Setup\\a.txt", "a");
    ASSERT_TRUE(Exists(sandbox + "/C/Setup/a.txt"));

    hostwin::Reset();
    EXPECT_FALSE(Exists(sandbox)) << "the sandbox before Reset is left behind";
    EXPECT_TRUE(Exists(SandboxOf(hostwin::HostPath("C:\\"))));
}

/* The temp folder is there after Reset, as on a fresh machine; one that a test names need not be. */
TEST_F(SandboxTest, TheTempFolderIsMadeAtResetAndWhereATestPutsIt)
{
    EXPECT_TRUE(hostwin::FolderExists(HOSTWIN_TEMP_FOLDER));
    WCHAR got[MAX_PATH];
    ASSERT_EQ(sizeof HOSTWIN_TEMP_FOLDER, GetTempPathW(MAX_PATH, got)) << "with its backslash";
    EXPECT_EQ(u"" HOSTWIN_TEMP_FOLDER "\\", std::u16string(got));
    hostwin::SetTempFolder("C:\\Elsewhere\\Temp", false);
    EXPECT_FALSE(hostwin::FolderExists("C:\\Elsewhere\\Temp"));
    EXPECT_EQ(u"C:\\Elsewhere\\Temp\\", std::u16string(got, GetTempPathW(MAX_PATH, got)));
    hostwin::SetTempFolder("C:\\Elsewhere\\Temp");
    EXPECT_TRUE(hostwin::FolderExists("C:\\Elsewhere\\Temp"));
    hostwin::Reset();
    EXPECT_EQ(u"" HOSTWIN_TEMP_FOLDER "\\", std::u16string(got, GetTempPathW(MAX_PATH, got)));
}

/* The default search order begins in the exe's own folder: a product that asks for it is told. */
TEST_F(SandboxTest, TheSystemFoldersAreThereAndNoSearchGoesBesideTheExe)
{
    EXPECT_TRUE(Exists(hostwin::HostPath(hostwin::kSystemFolder)));
    EXPECT_TRUE(Exists(hostwin::HostPath(hostwin::kWindowsFolder)));
    std::vector<std::string> reports;
    hostwin::SetFailureReporter([&](const std::string &message) { reports.push_back(message); });
    char found[MAX_PATH];
    EXPECT_EQ(0u, SearchPathA(nullptr, "install.exe", ".exe", MAX_PATH, found, nullptr));
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(std::string::npos, reports[0].find("SearchPathA")) << reports[0];
    hostwin::SetFailureReporter([](const std::string &message) { ADD_FAILURE() << "hostwin: " << message; });
}


/* Under WoW64 a 32-bit program's System32 is SysWOW64 and Sysnative the 64-bit System32, in any case;
   on 32-bit Windows both are the plain folders they name. A share's path has a place of its own. */
TEST_F(SandboxTest, TheTwoSystemFoldersAndShares)
{
    std::string sandbox = SandboxOf(hostwin::HostPath("C:\\"));
    hostwin::SetWow64(true);
    hostwin::PutFile("C:\\Windows\\system32\\a.exe", "32");
    hostwin::PutFile("C:\\WINDOWS\\SYSNATIVE\\b.exe", "64");
    EXPECT_TRUE(Exists(sandbox + "/C/Windows/SysWOW64/a.exe"));
    EXPECT_TRUE(Exists(sandbox + "/C/Windows/System32/b.exe"));
    EXPECT_FALSE(hostwin::FileExists("C:\\Windows\\System32\\b.exe")) << "the 64-bit file through System32";
    EXPECT_TRUE(hostwin::FileExists("C:\\Windows\\SysWOW64\\a.exe"));
    EXPECT_FALSE(hostwin::FolderExists("C:\\Windows\\System32x"));

    hostwin::Reset();
    sandbox = SandboxOf(hostwin::HostPath("C:\\"));
    hostwin::MakeFolder("C:\\Windows\\Sysnative");
    hostwin::PutFile("C:\\Windows\\Sysnative\\b.exe", "a folder like any");
    EXPECT_TRUE(Exists(sandbox + "/C/Windows/Sysnative/b.exe"));
    EXPECT_FALSE(hostwin::FileExists("C:\\Windows\\System32\\b.exe"));

    hostwin::MakeFolder("\\\\server\\share\\Setup");
    hostwin::PutFile("\\\\server\\share\\Setup\\c.txt", "c");
    EXPECT_EQ("c", hostwin::FileBytes("\\\\server\\share\\Setup\\c.txt"));
    EXPECT_EQ(DRIVE_REMOTE, GetDriveTypeA("\\\\server\\share\\"));
}

/* What a file is beyond its bytes, where hostwin goes past what the conformance rows can hold Wine to:
   Windows may move a file's last-write time when the handle that wrote closes, which Wine never does. */
class FileFactsTest : public HostTest {
protected:
    static BY_HANDLE_FILE_INFORMATION FactsOf(const char *path)
    {
        BY_HANDLE_FILE_INFORMATION info = {};
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        EXPECT_TRUE(GetFileInformationByHandle(file, &info)) << path;
        CloseHandle(file);
        return info;
    }
    static uint64_t Time(const BY_HANDLE_FILE_INFORMATION &info)
    {
        return (uint64_t)info.ftLastWriteTime.dwHighDateTime << 32 | info.ftLastWriteTime.dwLowDateTime;
    }
    static uint64_t Index(const BY_HANDLE_FILE_INFORMATION &info)
    {
        return (uint64_t)info.nFileIndexHigh << 32 | info.nFileIndexLow;
    }
};

TEST_F(FileFactsTest, TheCloseOfAWriterMovesTheTimeUnlessItWasSet)
{
    for (bool set : {false, true}) {
        hostwin::Reset();
        HANDLE file = CreateFileA("C:\\Setup\\a.bin", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD count = 0;
        ASSERT_TRUE(WriteFile(file, "abc", 3, &count, NULL));
        BY_HANDLE_FILE_INFORMATION before;
        ASSERT_TRUE(GetFileInformationByHandle(file, &before));
        if (set) {
            ASSERT_TRUE(SetFileTime(file, NULL, NULL, &before.ftLastWriteTime));
        }
        CloseHandle(file);
        BY_HANDLE_FILE_INFORMATION after = FactsOf("C:\\Setup\\a.bin");
        EXPECT_EQ(set, Time(after) == Time(before)) << (set ? "set: kept" : "not set: moved on") << ", before "
                                                      << Time(before) << ", after " << Time(after);
        EXPECT_LE(Time(before), Time(after));
        EXPECT_EQ(Index(before), Index(after));
        EXPECT_EQ(3u, after.nFileSizeLow);
    }
}

/* A file made anew has an index of its own; one changed in place, moved or put again keeps its index. */
TEST_F(FileFactsTest, AnIndexIsAFilesOwnAndFollowsItsMoves)
{
    hostwin::PutFile("C:\\Setup\\a.bin", "a");
    BY_HANDLE_FILE_INFORMATION first = FactsOf("C:\\Setup\\a.bin");
    hostwin::PutFile("C:\\Setup\\a.bin", "again");
    BY_HANDLE_FILE_INFORMATION again = FactsOf("C:\\Setup\\a.bin");
    EXPECT_EQ(Index(first), Index(again)) << "put again in place";
    EXPECT_LT(Time(first), Time(again)) << "and changed";
    hostwin::SetReadOnly("C:\\Setup\\a.bin");
    ASSERT_TRUE(MoveFileA("C:\\Setup\\a.bin", "C:\\Setup\\b.bin"));
    BY_HANDLE_FILE_INFORMATION moved = FactsOf("C:\\Setup\\b.bin");
    EXPECT_EQ(Index(first), Index(moved));
    EXPECT_EQ(Time(again), Time(moved)) << "a rename is no change of its bytes";
    EXPECT_FALSE(DeleteFileA("C:\\Setup\\b.bin")) << "still read-only under its new name";
    hostwin::SetReadOnly("C:\\Setup\\b.bin", false);
    ASSERT_TRUE(DeleteFileA("C:\\Setup\\b.bin"));
    hostwin::PutFile("C:\\Setup\\b.bin", "again");
    EXPECT_NE(Index(first), Index(FactsOf("C:\\Setup\\b.bin"))) << "made anew after the delete";
    EXPECT_EQ(0, hostwin::OpenFileHandles());
}

TEST_F(FileFactsTest, WhatHappensAfterACloseRunsOnceRightAfterIt)
{
    std::vector<std::string> seen;
    hostwin::PutFile("C:\\Setup\\a.bin", "a");
    HANDLE file = CreateFileA("C:\\Setup\\a.bin", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    hostwin::AfterNextFileClose([&] {
        /* The handle is closed by then: another program may open what it shared nothing of. */
        HANDLE other = CreateFileA("C:\\Setup\\a.bin", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        seen.push_back(other != INVALID_HANDLE_VALUE ? "opened" : "refused");
        CloseHandle(other);
    });
    CloseHandle(file);
    file = CreateFileA("C:\\Setup\\a.bin", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    CloseHandle(file);
    EXPECT_EQ(std::vector<std::string>{"opened"}, seen) << "once, and not for its own close";
}

}

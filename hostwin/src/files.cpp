/* Files in a sandbox folder: drive letters and backslashes map to host paths, with the Windows
   rules that the product meets: sharing, read-only files, folders without create rights. */
#include "internal.h"

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define HOSTWIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/common_interface_defs.h>
#define HOSTWIN_SANITIZED 1
#endif
#endif

namespace hostwin {
namespace {

struct FileObject : Object {
    int fd;
    std::string key;
    DWORD access, share;
    bool held;
    FileObject(int f, std::string k, DWORD a, DWORD s, bool h)
        : Object(Kind::File), fd(f), key(std::move(k)), access(a), share(s), held(h) {}
    void Close() override { ::close(fd); }
};

/* Paths as hostwin keeps them: UTF-16 held in UTF-8, where a backslash byte is always a backslash. The
   ANSI calls and the tests' ANSI paths go through the code page. */
std::string g_root;
std::string g_currentDirectory;
std::set<std::string> g_readOnly, g_noCreate;
std::vector<FileObject *> g_files;
bool g_shortNames = true;

std::string TemporaryFolder()
{
    const char *folder = std::getenv("TMPDIR");
    std::string path = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

struct Cut {
    int at;
    DWORD stored;
    bool reportSuccess;
};
std::vector<Cut> g_cuts;
int g_writeCalls;
DWORD g_writeTime;
std::vector<FileWrite> g_writes;

/* The cut that the test set for this WriteFile call, or null. */
const Cut *CutFor(int call)
{
    for (const Cut &cut : g_cuts)
        if (cut.at == call)
            return &cut;
    return nullptr;
}

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); }

std::string Named(const std::string &ansiPath) { return Utf8(Wide(ansiPath)); }

/* "C:\Dir\file" or "file" (relative to the current directory) to "C:\Dir\file" with no doubled "\". */
std::string Absolute(const std::string &path)
{
    if (path.size() >= 2 && path[1] == ':')
        return path;
    std::string base = g_currentDirectory;
    if (!base.empty() && base.back() != '\\')
        base += '\\';
    return base + path;
}

std::string Key(const std::string &path) { return Lower(Absolute(path)); }

std::string Folder(const std::string &path)
{
    std::string absolute = Absolute(path);
    size_t slash = absolute.rfind('\\');
    return slash == std::string::npos ? absolute : absolute.substr(0, slash);
}

bool IsFolder(const std::string &hostPath)
{
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string &hostPath)
{
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<FileObject *> OpenOn(const std::string &key)
{
    std::vector<FileObject *> found;
    for (FileObject *file : g_files)
        if (file->open && file->key == key)
            found.push_back(file);
    return found;
}

bool SharingConflict(const std::string &key, DWORD access, DWORD share)
{
    for (FileObject *other : OpenOn(key)) {
        if ((access & GENERIC_READ) && !(other->share & FILE_SHARE_READ))
            return true;
        if ((access & GENERIC_WRITE) && !(other->share & FILE_SHARE_WRITE))
            return true;
        if ((other->access & GENERIC_READ) && !(share & FILE_SHARE_READ))
            return true;
        if ((other->access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE))
            return true;
    }
    return false;
}

HANDLE Fail(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

std::string HostOf(const std::string &path);

HANDLE OpenFile(LPCSTR ansiPath, DWORD access, DWORD share, DWORD disposition, bool held)
{
    if (ansiPath == nullptr || *ansiPath == '\0')
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string path = Named(ansiPath);
    std::string host = HostOf(path), key = Key(path);
    if (!IsFolder(HostOf(Folder(path))))
        return Fail(ERROR_PATH_NOT_FOUND);
    bool exists = IsFile(host);
    if (IsFolder(host))
        return Fail(ERROR_ACCESS_DENIED);
    if (SharingConflict(key, access, share))
        return Fail(ERROR_SHARING_VIOLATION);
    if (exists && (access & GENERIC_WRITE) && g_readOnly.count(key))
        return Fail(ERROR_ACCESS_DENIED);
    if (!exists && disposition == OPEN_EXISTING)
        return Fail(ERROR_FILE_NOT_FOUND);
    if (!exists && g_noCreate.count(Lower(Folder(path))))
        return Fail(ERROR_ACCESS_DENIED);
    int flags = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (disposition == CREATE_ALWAYS)
        flags |= O_CREAT | O_TRUNC;
    int fd = ::open(host.c_str(), flags, 0644);
    if (fd < 0)
        return Fail(ERROR_ACCESS_DENIED);
    auto file = std::make_unique<FileObject>(fd, key, access, share, held);
    g_files.push_back(file.get());
    HANDLE handle = Register(std::move(file));
    SetLastError(exists && disposition == CREATE_ALWAYS ? ERROR_ALREADY_EXISTS : 0);
    return handle;
}

/* The open file, if it was opened with `access`; else null with the last error that Windows gives. A file
   opened without that access is the caller's right to try; a handle that is no open file is reported. */
FileObject *Usable(const char *call, HANDLE handle, DWORD access)
{
    auto *file = static_cast<FileObject *>(Use(call, handle, Kind::File));
    if (file != nullptr && !(file->access & access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return file;
}

std::string ShortComponent(const std::string &name)
{
    size_t dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    bool fits = base.size() <= 8 && ext.size() <= 3 && name.find(' ') == std::string::npos &&
                base.find('.') == std::string::npos && !base.empty();
    if (fits)
        return name;
    std::string shortBase;
    for (char c : base)
        if (c != ' ' && c != '.' && shortBase.size() < 6)
            shortBase += (char)toupper((unsigned char)c);
    std::string shortName = shortBase + "~1";
    if (!ext.empty())
        shortName += "." + ext.substr(0, 3);
    for (char &c : shortName)
        c = (char)toupper((unsigned char)c);
    return shortName;
}

/* Up to `most` characters for an 8.3 name: blanks and dots dropped, a character outside ASCII as "_". */
std::string PlainPart(const std::u16string &text, size_t most)
{
    std::string part;
    for (char16_t c : text)
        if (c != ' ' && c != '.' && part.size() < most)
            part += c < 0x80 ? (char)toupper(c) : '_';
    return part;
}

/* The 8.3 name of one name of a path. A name that the code page cannot hold gets one of plain ASCII
   even when it is short, as Windows gives it. */
std::string ShortName(const std::string &name)
{
    std::u16string wide = FromUtf8(name);
    bool outside;
    std::string ansi = Ansi(wide, false, &outside);
    if (!outside)
        return Named(ShortComponent(ansi));
    size_t dot = wide.rfind(u'.');
    std::string shortName = PlainPart(wide.substr(0, dot), 6) + "~1";
    if (dot != std::u16string::npos && dot + 1 < wide.size())
        shortName += "." + PlainPart(wide.substr(dot + 1), 3);
    return shortName;
}

/* The entry of the host folder that `name` names: itself, or the one whose 8.3 name it is. */
std::string EntryNamed(const std::string &hostFolder, const std::string &name)
{
    struct stat info;
    if (!g_shortNames || ::lstat((hostFolder + "/" + name).c_str(), &info) == 0)
        return name;
    std::string found = name;
    if (DIR *folder = ::opendir(hostFolder.c_str())) {
        while (struct dirent *entry = ::readdir(folder)) {
            std::string candidate = entry->d_name;
            if (candidate != "." && candidate != ".." && Lower(ShortName(candidate)) == Lower(name)) {
                found = candidate;
                break;
            }
        }
        ::closedir(folder);
    }
    return found;
}

std::string HostOf(const std::string &path)
{
    std::string absolute = Absolute(path);
    std::string host = g_root + "/" + (char)toupper((unsigned char)absolute[0]);
    for (size_t start = 2; start < absolute.size();) {
        size_t slash = absolute.find('\\', start);
        std::string name = absolute.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!name.empty())
            host += "/" + EntryNamed(host, name);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return host;
}

/* The path with each of its names in 8.3 form (with short names turned off, as it is); false when there
   is no such file or folder. */
bool ShortPath(const std::string &path, std::string *out)
{
    if (path.empty() || !(IsFile(HostOf(path)) || IsFolder(HostOf(path)))) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    size_t start = 0;
    out->clear();
    if (path.size() >= 2 && path[1] == ':') {
        *out = path.substr(0, 2);
        start = 2;
    }
    while (start < path.size()) {
        size_t slash = path.find('\\', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!name.empty())
            *out += g_shortNames ? ShortName(name) : name;
        if (slash == std::string::npos)
            break;
        *out += '\\';
        start = slash + 1;
    }
    return true;
}

/* Copies text and its NUL into a buffer of capacity characters; else gives the size it needs. */
template <typename Char> DWORD Deliver(const std::basic_string<Char> &text, Char *buffer, DWORD capacity)
{
    if (capacity < text.size() + 1)
        return (DWORD)text.size() + 1;
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(Char));
    return (DWORD)text.size();
}

std::string AnsiOf(const std::string &path)
{
    bool defaulted;
    return Ansi(FromUtf8(path), true, &defaulted);
}

}

void RemoveSandbox()
{
    if (!g_root.empty())
        ::nftw(g_root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    g_root.clear();
}

void ResetFiles()
{
    for (FileObject *file : g_files)
        if (file->open) {
            file->open = false;
            file->Close();
        }
    g_files.clear();
    RemoveSandbox();
    static const int removedAtExit = std::atexit(RemoveSandbox);
    (void)removedAtExit;
#ifdef HOSTWIN_SANITIZED
    __sanitizer_set_death_callback(RemoveSandbox); /* a sanitizer's report ends the process without exit handlers */
#endif
    std::string pattern = TemporaryFolder() + "/hostwin.XXXXXX";
    const char *made = ::mkdtemp(&pattern[0]);
    if (made == nullptr)
        hostwin::Fail("cannot make a sandbox folder in " + TemporaryFolder());
    g_root = made ? made : "";
    g_readOnly.clear();
    g_noCreate.clear();
    g_shortNames = true;
    g_cuts.clear();
    g_writeCalls = 0;
    g_writeTime = 0;
    g_writes.clear();
    SetCurrentDirectory("C:\\Setup");
}

std::string HostPath(const std::string &windowsPath) { return HostOf(Named(windowsPath)); }

static void SetCurrentName(const std::string &path, bool create)
{
    g_currentDirectory = path;
    if (!create)
        return;
    std::string host = HostOf(path);
    for (size_t slash = g_root.size() + 1; slash != std::string::npos; slash = host.find('/', slash + 1))
        ::mkdir(host.substr(0, slash).c_str(), 0755);
    ::mkdir(host.c_str(), 0755);
}

static void PutHostFile(const std::string &host, const std::string &bytes, const std::string &shown)
{
    int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size())
        hostwin::Fail("cannot write " + shown);
    if (fd >= 0)
        ::close(fd);
}

static std::string HostFileBytes(const std::string &host)
{
    std::string bytes;
    int fd = ::open(host.c_str(), O_RDONLY);
    if (fd < 0)
        return bytes;
    char chunk[65536];
    ssize_t got;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, (size_t)got);
    ::close(fd);
    return bytes;
}

void SetCurrentDirectory(const std::string &windowsPath, bool create) { SetCurrentName(Named(windowsPath), create); }
void SetCurrentDirectory(const std::u16string &windowsPath, bool create) { SetCurrentName(Utf8(windowsPath), create); }
void PutFile(const std::string &windowsPath, const std::string &bytes) { PutHostFile(HostPath(windowsPath), bytes, windowsPath); }
void PutFile(const std::u16string &windowsPath, const std::string &bytes)
{
    PutHostFile(HostOf(Utf8(windowsPath)), bytes, Utf8(windowsPath));
}
bool FileExists(const std::string &windowsPath) { return IsFile(HostPath(windowsPath)); }
bool FileExists(const std::u16string &windowsPath) { return IsFile(HostOf(Utf8(windowsPath))); }
std::string FileBytes(const std::string &windowsPath) { return HostFileBytes(HostPath(windowsPath)); }
std::string FileBytes(const std::u16string &windowsPath) { return HostFileBytes(HostOf(Utf8(windowsPath))); }

std::vector<std::string> FolderEntries(const std::u16string &windowsFolder)
{
    std::vector<std::string> names;
    if (DIR *folder = ::opendir(HostOf(Utf8(windowsFolder)).c_str())) {
        while (struct dirent *entry = ::readdir(folder))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void SetReadOnly(const std::string &windowsPath, bool readOnly)
{
    if (readOnly)
        g_readOnly.insert(Key(Named(windowsPath)));
    else
        g_readOnly.erase(Key(Named(windowsPath)));
}

void SetNoCreate(const std::string &windowsFolder, bool noCreate)
{
    if (noCreate)
        g_noCreate.insert(Key(Named(windowsFolder)));
    else
        g_noCreate.erase(Key(Named(windowsFolder)));
}

void HoldFile(const std::string &windowsPath)
{
    if (OpenFile(windowsPath.c_str(), GENERIC_READ, 0, OPEN_EXISTING, true) == INVALID_HANDLE_VALUE)
        hostwin::Fail("cannot hold " + windowsPath);
}

void ReleaseFile(const std::string &windowsPath)
{
    for (FileObject *file : OpenOn(Key(Named(windowsPath))))
        if (file->held)
            CloseHandle(file);
}

void SetShortNames(bool enabled) { g_shortNames = enabled; }

void CutWrite(int nth, DWORD stored, bool reportSuccess)
{
    g_cuts.push_back({g_writeCalls + nth, stored, reportSuccess});
}

void SetWriteTime(DWORD milliseconds) { g_writeTime = milliseconds; }
const std::vector<FileWrite> &Writes() { return g_writes; }

int OpenFileHandles()
{
    int count = 0;
    for (FileObject *file : g_files)
        count += file->open && !file->held;
    return count;
}

}

using namespace hostwin;

HANDLE WINAPI CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD disposition,
                          DWORD, HANDLE)
{
    DWORD result;
    if (Injected(Call::CreateFile, &result))
        return INVALID_HANDLE_VALUE;
    return OpenFile(path, access, shareMode, disposition, false);
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED)
{
    if (read)
        *read = 0;
    if (Injected(Call::ReadFile))
        return FALSE;
    FileObject *file = Usable("ReadFile", handle, GENERIC_READ);
    if (file == nullptr)
        return FALSE;
    DWORD total = 0;
    while (total < count) {
        ssize_t got = ::read(file->fd, (char *)buffer + total, count - total);
        if (got <= 0)
            break;
        total += (DWORD)got;
    }
    *read = total;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED)
{
    if (written)
        *written = 0;
    const Cut *cut = CutFor(++g_writeCalls);
    g_writes.push_back({Now(), count});
    if (Injected(Call::WriteFile))
        return FALSE;
    FileObject *file = Usable("WriteFile", handle, GENERIC_WRITE);
    if (file == nullptr)
        return FALSE;
    DWORD storing = cut && cut->stored < count ? cut->stored : count;
    ssize_t stored = ::write(file->fd, buffer, storing);
    AdvanceClock(g_writeTime);
    if (stored != (ssize_t)storing) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    *written = storing;
    if (cut && !cut->reportSuccess) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR ansiPath)
{
    if (Injected(Call::DeleteFile))
        return FALSE;
    if (ansiPath == nullptr || *ansiPath == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string path = Named(ansiPath), key = Key(path), host = HostOf(path);
    if (!IsFile(host)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (g_readOnly.count(key)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    for (FileObject *file : OpenOn(key))
        if (!(file->share & FILE_SHARE_DELETE)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    ::unlink(host.c_str());
    return TRUE;
}

/* Through the code page with its best fits, as Windows hands the ANSI form out. */
DWORD WINAPI GetCurrentDirectoryA(DWORD capacity, LPSTR buffer)
{
    DWORD result;
    if (Injected(Call::GetCurrentDirectory, &result))
        return result;
    return Deliver(AnsiOf(g_currentDirectory), buffer, capacity);
}

DWORD WINAPI GetCurrentDirectoryW(DWORD capacity, LPWSTR buffer)
{
    DWORD result;
    if (Injected(Call::GetCurrentDirectory, &result))
        return result;
    return Deliver(FromUtf8(g_currentDirectory), buffer, capacity);
}

DWORD WINAPI GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD capacity)
{
    DWORD result;
    if (Injected(Call::GetShortPathName, &result))
        return result;
    std::string found;
    if (longPath == nullptr || !ShortPath(Named(longPath), &found))
        return 0;
    return Deliver(AnsiOf(found), shortPath, capacity);
}

/* shortPath may be longPath itself, as Windows allows. */
DWORD WINAPI GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD capacity)
{
    DWORD result;
    if (Injected(Call::GetShortPathName, &result))
        return result;
    std::string found;
    if (longPath == nullptr || !ShortPath(Utf8(longPath), &found))
        return 0;
    return Deliver(FromUtf8(found), shortPath, capacity);
}

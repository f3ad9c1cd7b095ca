/* Files in a sandbox folder: drive letters and backslashes map to host paths, with the Windows
   rules that the product meets: sharing, read-only files, folders without create rights. */
#include "internal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string g_root;
std::string g_currentDirectory;
std::set<std::string> g_readOnly, g_noCreate;
std::vector<FileObject *> g_files;
bool g_shortNames = true;

struct Cut {
    int at;
    DWORD stored;
    bool reportSuccess;
};
std::vector<Cut> g_cuts;
int g_writeCalls;

/* The cut that the test set for this WriteFile call, or null. */
const Cut *CutFor(int call)
{
    for (const Cut &cut : g_cuts)
        if (cut.at == call)
            return &cut;
    return nullptr;
}

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); }

/* "C:\Dir\file" or "file" (relative to the current directory) to "C:\Dir\file" with no doubled "\". */
std::string Absolute(const std::string &path)
{
    if (path.size() >= 2 && path[1] == ':')
        return path;
    std::string base = g_currentDirectory;
    if (!base.empty() && !EndsInBackslash(base))
        base += '\\';
    return base + path;
}

std::string Key(const std::string &path) { return Lower(Absolute(path)); }

std::string Folder(const std::string &windowsPath)
{
    std::string absolute = Absolute(windowsPath);
    size_t slash = LastBackslash(absolute);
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

HANDLE OpenFile(LPCSTR path, DWORD access, DWORD share, DWORD disposition, bool held)
{
    if (path == nullptr || *path == '\0')
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string host = HostPath(path), key = Key(path);
    if (!IsFolder(HostPath(Folder(path))))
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

/* The open file, if it was opened with `access`; else null with the last error that Windows gives. */
FileObject *Usable(HANDLE handle, DWORD access)
{
    auto *file = static_cast<FileObject *>(Lookup(handle, Kind::File));
    if (file == nullptr || !(file->access & access)) {
        SetLastError(file ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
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

}

void ResetFiles()
{
    for (FileObject *file : g_files)
        if (file->open) {
            file->open = false;
            file->Close();
        }
    g_files.clear();
    if (!g_root.empty())
        ::nftw(g_root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    char pattern[] = "/tmp/hostwin.XXXXXX";
    const char *made = ::mkdtemp(pattern);
    if (made == nullptr)
        hostwin::Fail("cannot make a sandbox folder");
    g_root = made ? made : "";
    g_readOnly.clear();
    g_noCreate.clear();
    g_shortNames = true;
    g_cuts.clear();
    g_writeCalls = 0;
    SetCurrentDirectory("C:\\Setup");
}

std::string HostPath(const std::string &windowsPath)
{
    std::string absolute = Absolute(windowsPath);
    std::string host = g_root + "/" + (char)toupper((unsigned char)absolute[0]);
    for (size_t i = 2; i < absolute.size(); i = NextChar(absolute, i)) {
        if (absolute[i] == '\\')
            host += '/';
        else
            host += absolute.substr(i, NextChar(absolute, i) - i);
    }
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    return host;
}

void SetCurrentDirectory(const std::string &windowsPath, bool create)
{
    g_currentDirectory = windowsPath;
    if (!create)
        return;
    std::string host = HostPath(windowsPath);
    for (size_t slash = g_root.size() + 1; slash != std::string::npos; slash = host.find('/', slash + 1))
        ::mkdir(host.substr(0, slash).c_str(), 0755);
    ::mkdir(host.c_str(), 0755);
}

void PutFile(const std::string &windowsPath, const std::string &bytes)
{
    int fd = ::open(HostPath(windowsPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size())
        hostwin::Fail("cannot write " + windowsPath);
    if (fd >= 0)
        ::close(fd);
}

bool FileExists(const std::string &windowsPath) { return IsFile(HostPath(windowsPath)); }

std::string FileBytes(const std::string &windowsPath)
{
    std::string bytes;
    int fd = ::open(HostPath(windowsPath).c_str(), O_RDONLY);
    if (fd < 0)
        return bytes;
    char chunk[65536];
    ssize_t got;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, (size_t)got);
    ::close(fd);
    return bytes;
}

void SetReadOnly(const std::string &windowsPath, bool readOnly)
{
    if (readOnly)
        g_readOnly.insert(Key(windowsPath));
    else
        g_readOnly.erase(Key(windowsPath));
}

void SetNoCreate(const std::string &windowsFolder, bool noCreate)
{
    if (noCreate)
        g_noCreate.insert(Key(windowsFolder));
    else
        g_noCreate.erase(Key(windowsFolder));
}

void HoldFile(const std::string &windowsPath)
{
    if (OpenFile(windowsPath.c_str(), GENERIC_READ, 0, OPEN_EXISTING, true) == INVALID_HANDLE_VALUE)
        hostwin::Fail("cannot hold " + windowsPath);
}

void ReleaseFile(const std::string &windowsPath)
{
    for (FileObject *file : OpenOn(Key(windowsPath)))
        if (file->held)
            CloseHandle(file);
}

void SetShortNames(bool enabled) { g_shortNames = enabled; }

void CutWrite(int nth, DWORD stored, bool reportSuccess)
{
    g_cuts.push_back({g_writeCalls + nth, stored, reportSuccess});
}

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
    FileObject *file = Usable(handle, GENERIC_READ);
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
    if (Injected(Call::WriteFile))
        return FALSE;
    FileObject *file = Usable(handle, GENERIC_WRITE);
    if (file == nullptr)
        return FALSE;
    DWORD storing = cut && cut->stored < count ? cut->stored : count;
    if (::write(file->fd, buffer, storing) != (ssize_t)storing) {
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

BOOL WINAPI DeleteFileA(LPCSTR path)
{
    if (Injected(Call::DeleteFile))
        return FALSE;
    if (path == nullptr || *path == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string key = Key(path);
    if (!IsFile(HostPath(path))) {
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
    ::unlink(HostPath(path).c_str());
    return TRUE;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD capacity, LPSTR buffer)
{
    DWORD result;
    if (Injected(Call::GetCurrentDirectory, &result))
        return result;
    DWORD length = (DWORD)g_currentDirectory.size();
    if (capacity < length + 1)
        return length + 1;
    std::memcpy(buffer, g_currentDirectory.c_str(), length + 1);
    return length;
}

DWORD WINAPI GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD capacity)
{
    DWORD result;
    if (Injected(Call::GetShortPathName, &result))
        return result;
    if (longPath == nullptr || *longPath == '\0' || !(IsFile(HostPath(longPath)) || IsFolder(HostPath(longPath)))) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    std::string out;
    std::string path = longPath;
    size_t start = 0;
    if (path.size() >= 2 && path[1] == ':') {
        out = path.substr(0, 2);
        start = 2;
    }
    while (start < path.size()) {
        size_t slash = FindBackslash(path, start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty())
            out += g_shortNames ? ShortComponent(part) : part;
        if (slash == std::string::npos)
            break;
        out += '\\';
        start = slash + 1;
    }
    if (capacity < out.size() + 1)
        return (DWORD)out.size() + 1;
    std::memcpy(shortPath, out.c_str(), out.size() + 1);
    return (DWORD)out.size();
}

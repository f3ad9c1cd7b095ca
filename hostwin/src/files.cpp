/* Reading and writing files over the sandbox, with the Windows rules that the product meets: sharing,
   folders without create rights, files held by another process, writes cut short or slow, flushes,
   deleting and renaming. Read-only files are attributes.cpp's. */
#include "internal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostwin {
namespace {

std::vector<FileObject *> g_files;
std::map<std::string, std::string> g_pending; /* a delete that waits for the last handle: key, host path */

struct Cut {
    int at;
    DWORD stored;
    bool reportSuccess;
};
std::vector<Cut> g_cuts;
int g_writeCalls;
DWORD g_writeTime;
std::vector<FileWrite> g_writes;
std::function<void()> g_afterClose;

/* The cut that the test set for this WriteFile call, or null. */
const Cut *CutFor(int call)
{
    for (const Cut &cut : g_cuts)
        if (cut.at == call)
            return &cut;
    return nullptr;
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

HANDLE OpenFile(LPCSTR ansiPath, DWORD access, DWORD share, DWORD disposition, bool held)
{
    if (ansiPath == nullptr || *ansiPath == '\0')
        return Fail(ERROR_PATH_NOT_FOUND);
    std::string path = Named(ansiPath);
    std::string host = HostOf(path), key = PathKey(path);
    if (!IsFolder(HostOf(Folder(path))))
        return Fail(ERROR_PATH_NOT_FOUND);
    bool exists = IsFile(host);
    if (IsFolder(host) || g_pending.count(key))
        return Fail(ERROR_ACCESS_DENIED);
    if (SharingConflict(key, access, share))
        return Fail(ERROR_SHARING_VIOLATION);
    if (exists && (access & GENERIC_WRITE) && ReadOnlyKey(key))
        return Fail(ERROR_ACCESS_DENIED);
    if (!exists && disposition == OPEN_EXISTING)
        return Fail(ERROR_FILE_NOT_FOUND);
    if (!exists && RefusesNewEntries(Folder(path)))
        return Fail(ERROR_ACCESS_DENIED);
    int flags = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (disposition == CREATE_ALWAYS)
        flags |= O_CREAT | O_TRUNC;
    int fd = ::open(host.c_str(), flags, 0644);
    if (fd < 0)
        return Fail(ERROR_ACCESS_DENIED);
    if (!exists)
        FileMade(key);
    else if (disposition == CREATE_ALWAYS)
        FileChanged(key);
    auto file = std::make_unique<FileObject>(fd, key, access, share, held);
    g_files.push_back(file.get());
    HANDLE handle = Register(std::move(file));
    SetLastError(exists && disposition == CREATE_ALWAYS ? ERROR_ALREADY_EXISTS : 0);
    return handle;
}

/* No file that a handle holds open, with its access, may be renamed or deleted unless it shares that. */
bool RefusesDelete(const std::string &key)
{
    for (FileObject *file : OpenOn(key))
        if (!(file->share & FILE_SHARE_DELETE))
            return true;
    return false;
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

}

void FileObject::Close()
{
    ::close(fd);
    if (wrote && !timeSet)
        FileChanged(key);
    auto pending = g_pending.find(key);
    if (pending != g_pending.end() && OpenOn(key).empty()) {
        ::unlink(pending->second.c_str());
        FileGone(key);
        g_pending.erase(pending);
    }
    if (g_afterClose) {
        std::function<void()> hook = std::move(g_afterClose);
        g_afterClose = nullptr;
        hook();
    }
}

void ResetFiles()
{
    g_afterClose = nullptr;
    for (FileObject *file : g_files)
        if (file->open) {
            file->open = false;
            file->Close();
        }
    g_files.clear();
    g_pending.clear();
    ResetAttributes();
    g_cuts.clear();
    g_writeCalls = 0;
    g_writeTime = 0;
    g_writes.clear();
    ResetFileInfo();
}

void HoldFile(const std::string &windowsPath, DWORD share, uint64_t until)
{
    HANDLE held = OpenFile(windowsPath.c_str(), GENERIC_READ, share, OPEN_EXISTING, true);
    if (held == INVALID_HANDLE_VALUE)
        hostwin::Fail("cannot hold " + windowsPath);
    else
        static_cast<FileObject *>(held)->releaseAt = until;
}

void ReleaseDueHolds()
{
    std::vector<FileObject *> files = g_files; /* a close may unlink, never add */
    for (FileObject *file : files)
        if (file->open && file->held && file->releaseAt <= Now())
            CloseHandle(file);
}

void CloseOwnFiles()
{
    std::vector<FileObject *> files = g_files;
    for (FileObject *file : files)
        if (file->open && !file->held)
            CloseHandle(file);
}

bool DeletePending(const std::string &windowsPath) { return PendingKey(PathKey(Named(windowsPath))); }

bool PendingKey(const std::string &key) { return g_pending.count(key) != 0; }

void ReleaseFile(const std::string &windowsPath)
{
    for (FileObject *file : OpenOn(PathKey(Named(windowsPath))))
        if (file->held)
            CloseHandle(file);
}

void AfterNextFileClose(std::function<void()> hook) { g_afterClose = std::move(hook); }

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
    file->wrote = true;
    if (!file->timeSet)
        FileChanged(file->key);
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

BOOL WINAPI FlushFileBuffers(HANDLE handle)
{
    if (Injected(Call::FlushFileBuffers))
        return FALSE;
    return Usable("FlushFileBuffers", handle, GENERIC_WRITE) != nullptr;
}

BOOL WINAPI DeleteFileA(LPCSTR ansiPath)
{
    if (Injected(Call::DeleteFile))
        return FALSE;
    if (ansiPath == nullptr || *ansiPath == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string path = Named(ansiPath), key = PathKey(path), host = HostOf(path);
    if (!IsFile(host)) {
        /* A folder is no file to delete; a path through a folder that is not there names nothing. */
        SetLastError(IsFolder(host) ? ERROR_ACCESS_DENIED
                     : IsFolder(HostOf(Folder(path))) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (ReadOnlyKey(key) || g_pending.count(key)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (RefusesDelete(key)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (!OpenOn(key).empty()) {
        g_pending[key] = host; /* every handle shares the delete: the name goes with the last of them */
        return TRUE;
    }
    ::unlink(host.c_str());
    FileGone(key);
    return TRUE;
}

/* A file to a name that is free, in a folder that is there. */
BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR target)
{
    std::string from = Named(existing ? existing : ""), to = Named(target ? target : "");
    std::string fromKey = PathKey(from), toKey = PathKey(to);
    DWORD error = 0;
    if (!IsFile(HostOf(from)))
        error = IsFolder(HostOf(Folder(from))) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    else if (!IsFolder(HostOf(Folder(to))))
        error = ERROR_PATH_NOT_FOUND;
    else if (IsFile(HostOf(to)) || IsFolder(HostOf(to)))
        error = ERROR_ALREADY_EXISTS;
    else if (RefusesDelete(fromKey))
        error = ERROR_SHARING_VIOLATION;
    else if (RefusesNewEntries(Folder(to)) || ::rename(HostOf(from).c_str(), HostOf(to).c_str()) != 0)
        error = ERROR_ACCESS_DENIED;
    if (error != 0) {
        SetLastError(error);
        return FALSE;
    }
    for (FileObject *file : OpenOn(fromKey))
        file->key = toKey; /* a handle follows its file */
    MoveAttributes(fromKey, toKey);
    FileMoved(fromKey, toKey);
    return TRUE;
}

/* What a file is beyond its bytes: the volume it is on, its index there and its last-write time, as
   GetFileInformationByHandle gives them and SetFileTime sets the time. Windows may put off moving the
   last-write time until the handle that wrote closes, and does not move it for a handle through which
   the time was set; hostwin moves it at the write and again at such a close, so a product that compares
   a time taken before the close with one taken after meets the change. */
#include "internal.h"

#include <sys/stat.h>

namespace hostwin {
namespace {

struct Facts {
    uint64_t index;
    uint64_t made, written; /* FILETIME values */
};

std::map<std::string, Facts> g_facts;
uint64_t g_lastIndex, g_changes;

/* 2026-01-01 00:00 UTC, then the virtual clock; every change gets a value of its own even at one instant. */
const uint64_t kEpoch = 134116992000000000ull;

uint64_t NextTime() { return kEpoch + Now() * 10000 + ++g_changes; }

Facts &FactsOf(const std::string &key)
{
    auto found = g_facts.find(key);
    if (found != g_facts.end())
        return found->second;
    uint64_t now = NextTime();
    return g_facts[key] = {++g_lastIndex, now, now};
}

FILETIME FileTimeOf(uint64_t value) { return {(DWORD)value, (DWORD)(value >> 32)}; }

/* A serial number for each drive letter. */
DWORD VolumeOf(const std::string &key) { return 0x4A3B0000u | (unsigned char)key[0]; }

}

void FileMade(const std::string &key)
{
    g_facts.erase(key);
    FactsOf(key);
}

void FileChanged(const std::string &key) { FactsOf(key).written = NextTime(); }
void FileGone(const std::string &key) { g_facts.erase(key); }

void FileMoved(const std::string &from, const std::string &to)
{
    Facts facts = FactsOf(from);
    g_facts.erase(from);
    g_facts[to] = facts;
}

void ResetFileInfo()
{
    g_facts.clear();
    g_lastIndex = 0;
    g_changes = 0;
}

}

using namespace hostwin;

BOOL WINAPI GetFileInformationByHandle(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION information)
{
    if (Injected(Call::GetFileInformationByHandle))
        return FALSE;
    auto *file = static_cast<FileObject *>(Use("GetFileInformationByHandle", handle, Kind::File));
    struct stat status;
    if (file == nullptr || ::fstat(file->fd, &status) != 0)
        return FALSE;
    const Facts &facts = FactsOf(file->key);
    information->dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    information->ftCreationTime = FileTimeOf(facts.made);
    information->ftLastAccessTime = FileTimeOf(facts.written);
    information->ftLastWriteTime = FileTimeOf(facts.written);
    information->dwVolumeSerialNumber = VolumeOf(file->key);
    information->nFileSizeHigh = (DWORD)((uint64_t)status.st_size >> 32);
    information->nFileSizeLow = (DWORD)status.st_size;
    information->nNumberOfLinks = 1;
    information->nFileIndexHigh = (DWORD)(facts.index >> 32);
    information->nFileIndexLow = (DWORD)facts.index;
    return TRUE;
}

BOOL WINAPI SetFileTime(HANDLE handle, const FILETIME *creationTime, const FILETIME *lastAccessTime,
                        const FILETIME *lastWriteTime)
{
    if (Injected(Call::SetFileTime))
        return FALSE;
    auto *file = static_cast<FileObject *>(Use("SetFileTime", handle, Kind::File));
    if (file == nullptr)
        return FALSE;
    /* Setting needs the right to write attributes, which reading alone does not give. */
    if (!(file->access & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Facts &facts = FactsOf(file->key);
    if (creationTime != nullptr)
        facts.made = (uint64_t)creationTime->dwHighDateTime << 32 | creationTime->dwLowDateTime;
    (void)lastAccessTime; /* not kept */
    if (lastWriteTime != nullptr) {
        facts.written = (uint64_t)lastWriteTime->dwHighDateTime << 32 | lastWriteTime->dwLowDateTime;
        file->timeSet = true;
    }
    return TRUE;
}

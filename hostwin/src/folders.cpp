/* The folder calls over the sandbox: the current and the temp folder, folders made and removed, short
   names, the drives' types, and SearchPathA over the folders it is given. */
#include "internal.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace hostwin {
namespace {

std::set<std::string> g_noCreate;
std::set<char> g_remoteDrives;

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

void ResetFolders()
{
    g_noCreate.clear();
    g_remoteDrives.clear();
}

void SetRemoteDrive(char letter) { g_remoteDrives.insert((char)toupper((unsigned char)letter)); }

bool RefusesNewEntries(const std::string &folder) { return g_noCreate.count(Lower(folder)) != 0; }

void SetNoCreate(const std::string &windowsFolder, bool noCreate)
{
    if (noCreate)
        g_noCreate.insert(PathKey(Named(windowsFolder)));
    else
        g_noCreate.erase(PathKey(Named(windowsFolder)));
}

}

using namespace hostwin;

BOOL WINAPI CreateDirectoryA(LPCSTR ansiPath, LPSECURITY_ATTRIBUTES)
{
    if (Injected(Call::CreateDirectory))
        return FALSE;
    if (ansiPath == nullptr || *ansiPath == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string path = Named(ansiPath), host = HostOf(path);
    DWORD error = IsFile(host) || IsFolder(host)          ? ERROR_ALREADY_EXISTS
                  : !IsFolder(HostOf(Folder(path)))        ? ERROR_PATH_NOT_FOUND
                  : RefusesNewEntries(Folder(path)) ? ERROR_ACCESS_DENIED
                  : ::mkdir(host.c_str(), 0755) != 0      ? ERROR_ACCESS_DENIED
                                                          : 0;
    if (error != 0)
        SetLastError(error);
    return error == 0;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR ansiPath)
{
    if (Injected(Call::RemoveDirectory))
        return FALSE;
    if (ansiPath == nullptr || *ansiPath == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string path = Named(ansiPath), host = HostOf(path);
    DWORD error = IsFile(host)                       ? ERROR_DIRECTORY
                  : !IsFolder(host)                  ? (IsFolder(HostOf(Folder(path))) ? ERROR_FILE_NOT_FOUND
                                                                                      : ERROR_PATH_NOT_FOUND)
                  : ::rmdir(host.c_str()) == 0       ? 0
                  : errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY
                                                     : ERROR_ACCESS_DENIED;
    if (error != 0)
        SetLastError(error);
    return error == 0;
}

/* A root is "X:\\" or a share's "\\\\server\\share\\", its backslash required; none is the current folder's. */
UINT WINAPI GetDriveTypeA(LPCSTR root)
{
    std::string path = root != nullptr ? Named(root) : CurrentDirectory();
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
        return DRIVE_REMOTE;
    if (path.size() < 2 || path[1] != ':' || (root != nullptr && path.substr(1) != ":\\"))
        return DRIVE_NO_ROOT_DIR;
    char letter = (char)toupper((unsigned char)path[0]);
    if (!IsFolder(HostOf(std::string(1, letter) + ":\\")))
        return DRIVE_NO_ROOT_DIR;
    return g_remoteDrives.count(letter) ? DRIVE_REMOTE : DRIVE_FIXED;
}

/* Through the code page with its best fits, as Windows hands the ANSI form out. */
DWORD WINAPI GetCurrentDirectoryA(DWORD capacity, LPSTR buffer)
{
    DWORD result;
    if (Injected(Call::GetCurrentDirectory, &result))
        return result;
    return Deliver(AnsiOf(CurrentDirectory()), buffer, capacity);
}

DWORD WINAPI GetCurrentDirectoryW(DWORD capacity, LPWSTR buffer)
{
    DWORD result;
    if (Injected(Call::GetCurrentDirectory, &result))
        return result;
    return Deliver(FromUtf8(CurrentDirectory()), buffer, capacity);
}

/* The folder that TMP names on Windows, with its backslash: hostwin keeps it apart from the environment. */
DWORD WINAPI GetTempPathW(DWORD capacity, LPWSTR buffer)
{
    DWORD result;
    if (Injected(Call::GetTempPath, &result))
        return result;
    std::u16string folder = FromUtf8(TempFolder());
    if (folder.empty() || folder.back() != u'\\')
        folder += u'\\';
    return Deliver(folder, buffer, capacity);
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

/* The path with its "." and ".." names taken out, as a full path names the file. */
static std::string WithoutDots(const std::string &path)
{
    std::vector<std::string> names;
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        std::string name = path.substr(start, end - start);
        if (name == ".." && names.size() > 1)
            names.pop_back();
        else if (name != "." && name != "..")
            names.push_back(name);
        start = end + 1;
    }
    std::string out;
    for (const std::string &name : names)
        out += (out.empty() ? "" : "\\") + name;
    return out;
}

/* The first folder of path (";" between them) that holds fileName, folders of its own and all; a full path
   (a drive, or a backslash first) is taken as it is, and one that begins with ".\" or "..\" against the
   current folder. extension goes on a name whose last part has no ".". */
DWORD WINAPI SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD capacity, LPSTR buffer, LPSTR *filePart)
{
    DWORD result;
    if (Injected(Call::SearchPath, &result))
        return result;
    if (path == nullptr) {
        hostwin::Fail("SearchPathA: the default search order, which begins in the exe's own folder, is not modelled");
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (fileName == nullptr || *fileName == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name = fileName;
    size_t lastPart = name.find_last_of("\\/:");
    if (extension != nullptr && name.find('.', lastPart == std::string::npos ? 0 : lastPart) == std::string::npos)
        name += extension;
    std::vector<std::string> candidates;
    bool full = name[0] == '\\' || name[0] == '/' || (name.size() >= 2 && name[1] == ':');
    bool dotted = name.rfind(".\\", 0) == 0 || name.rfind("..\\", 0) == 0 || name.rfind("./", 0) == 0 ||
                  name.rfind("../", 0) == 0;
    if (full || dotted) {
        candidates.push_back(name);
    } else {
        std::string folders = path;
        for (size_t start = 0; start <= folders.size();) {
            size_t end = folders.find(';', start);
            if (end == std::string::npos)
                end = folders.size();
            std::string folder = folders.substr(start, end - start);
            if (!folder.empty())
                candidates.push_back(folder + (folder.back() == '\\' ? "" : "\\") + name);
            start = end + 1;
        }
    }
    for (const std::string &candidate : candidates) {
        if (!IsFile(HostOf(Named(candidate))))
            continue;
        std::string found = AnsiOf(WithoutDots(FullPath(Named(candidate))));
        DWORD delivered = Deliver(found, buffer, capacity);
        if (filePart != nullptr && delivered < capacity)
            *filePart = buffer + found.find_last_of('\\') + 1;
        return delivered;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
}

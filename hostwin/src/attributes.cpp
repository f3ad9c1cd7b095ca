/* File attributes over the sandbox: of them hostwin keeps FILE_ATTRIBUTE_READONLY, on files, which
   refuses a delete; a folder is FILE_ATTRIBUTE_DIRECTORY. */
#include "internal.h"

namespace hostwin {
namespace {

std::set<std::string> g_readOnly;

}

bool ReadOnlyKey(const std::string &key) { return g_readOnly.count(key) != 0; }

void MoveAttributes(const std::string &from, const std::string &to)
{
    if (g_readOnly.erase(from))
        g_readOnly.insert(to);
}

void ResetAttributes() { g_readOnly.clear(); }

void SetReadOnly(const std::string &windowsPath, bool readOnly)
{
    if (readOnly)
        g_readOnly.insert(PathKey(Named(windowsPath)));
    else
        g_readOnly.erase(PathKey(Named(windowsPath)));
}

bool IsReadOnly(const std::string &windowsPath) { return g_readOnly.count(PathKey(Named(windowsPath))) != 0; }

}

using namespace hostwin;

/* A folder is FILE_ATTRIBUTE_DIRECTORY, a file FILE_ATTRIBUTE_READONLY or else FILE_ATTRIBUTE_NORMAL (the
   archive bit, which Windows sets on a new file, is not modelled). */
DWORD WINAPI GetFileAttributesA(LPCSTR ansiPath)
{
    std::string path = Named(ansiPath ? ansiPath : ""), key = PathKey(path), host = HostOf(path);
    DWORD error = ansiPath == nullptr || *ansiPath == '\0'                    ? ERROR_PATH_NOT_FOUND
                  : PendingKey(key)                                           ? ERROR_ACCESS_DENIED
                  : IsFile(host) || IsFolder(host)                            ? 0
                  : IsFolder(HostOf(Folder(path)))                            ? ERROR_FILE_NOT_FOUND
                                                                              : ERROR_PATH_NOT_FOUND;
    if (error != 0) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (IsFolder(host))
        return FILE_ATTRIBUTE_DIRECTORY;
    return g_readOnly.count(key) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

/* Of the attributes, hostwin keeps FILE_ATTRIBUTE_READONLY, on files. */
BOOL WINAPI SetFileAttributesA(LPCSTR ansiPath, DWORD attributes)
{
    if (GetFileAttributesA(ansiPath) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    std::string key = PathKey(Named(ansiPath));
    if (IsFile(HostOf(Named(ansiPath)))) {
        if (attributes & FILE_ATTRIBUTE_READONLY)
            g_readOnly.insert(key);
        else
            g_readOnly.erase(key);
    }
    return TRUE;
}

/* The sandbox folder that stands for the drives, and the mapping of Windows paths to host paths in it:
   a drive letter is a folder, a backslash a slash, and each name answers to its 8.3 name too. */
#include "internal.h"

#include <algorithm>
#include <cstdlib>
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

/* Paths as hostwin keeps them: UTF-16 held in UTF-8, where a backslash byte is always a backslash. The
   ANSI calls and the tests' ANSI paths go through the code page. */
std::string g_root;
std::string g_currentDirectory;
std::string g_tempFolder;

std::string TemporaryFolder()
{
    const char *folder = std::getenv("TMPDIR");
    std::string path = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); }

/* "C:\Dir\file" or "file" (relative to the current directory) to "C:\Dir\file" with no doubled "\"; a
   share's path, "\\server\share\file", is absolute too. */
std::string Absolute(const std::string &path)
{
    if (path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\')))
        return path;
    std::string base = g_currentDirectory;
    if (!base.empty() && base.back() != '\\')
        base += '\\';
    return base + path;
}

}

std::string Named(const std::string &ansiPath) { return Utf8(Wide(ansiPath)); }

std::string PathKey(const std::string &path) { return Lower(Absolute(path)); }
std::string FullPath(const std::string &path) { return Absolute(path); }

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

/* A share's path goes under a folder named "\\" beside the drives. */
std::string HostOf(const std::string &path)
{
    std::string absolute = Wow64View(Absolute(path));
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

const std::string &CurrentDirectory() { return g_currentDirectory; }
const std::string &TempFolder() { return g_tempFolder; }

void RemoveSandbox()
{
    if (!g_root.empty())
        ::nftw(g_root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    g_root.clear();
}

void ResetSandbox()
{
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
    /* Every Windows has these; the environment names them (environment.cpp). */
    MakeFolder(kSystemFolder);
    SetCurrentDirectory("C:\\Setup");
    SetTempFolder(HOSTWIN_TEMP_FOLDER);
}

std::string HostPath(const std::string &windowsPath) { return HostOf(Named(windowsPath)); }

/* The folder and those above it. */
static void MakeHostFolder(const std::string &host)
{
    for (size_t slash = g_root.size() + 1; slash != std::string::npos; slash = host.find('/', slash + 1))
        ::mkdir(host.substr(0, slash).c_str(), 0755);
    ::mkdir(host.c_str(), 0755);
}

void MakeFolder(const std::string &windowsPath) { MakeHostFolder(HostPath(windowsPath)); }
void MakeFolder(const std::u16string &windowsPath) { MakeHostFolder(HostOf(Utf8(windowsPath))); }

static void SetCurrentName(const std::string &path, bool create)
{
    g_currentDirectory = path;
    if (create)
        MakeHostFolder(HostOf(path));
}

static void SetTempName(const std::string &path, bool create)
{
    g_tempFolder = path;
    if (create)
        MakeHostFolder(HostOf(path));
}

/* shown: the path as hostwin keeps it. */
static void PutHostFile(const std::string &host, const std::string &bytes, const std::string &shown)
{
    if (IsFile(host))
        FileChanged(PathKey(shown));
    else
        FileMade(PathKey(shown));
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
void SetTempFolder(const std::string &windowsPath, bool create) { SetTempName(Named(windowsPath), create); }
void SetTempFolder(const std::u16string &windowsPath, bool create) { SetTempName(Utf8(windowsPath), create); }
bool FolderExists(const std::string &windowsPath) { return IsFolder(HostPath(windowsPath)); }
void PutFile(const std::string &windowsPath, const std::string &bytes)
{
    PutHostFile(HostPath(windowsPath), bytes, Named(windowsPath));
}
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

}

/* 8.3 names: what GetShortPathName gives, and the other name that each name of a path answers to. */
#include "internal.h"

#include <dirent.h>
#include <sys/stat.h>

namespace hostwin {
namespace {

bool g_shortNames = true;

/* Up to `most` characters for an 8.3 name: blanks and dots dropped, upper case. */
std::string Plain(const std::string &text, size_t most)
{
    std::string part;
    for (char c : text)
        if (c != ' ' && c != '.' && part.size() < most)
            part += (char)toupper((unsigned char)c);
    return part;
}

/* The 8.3 form of a name in the code page's bytes: the name itself when it fits and may stand; else six
   of its characters, "~1" and the extension's first three. */
std::string EightDotThree(const std::string &name, bool mayStand)
{
    size_t dot = name.rfind('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    bool fits = !base.empty() && base.size() <= 8 && ext.size() <= 3 && name.find(' ') == std::string::npos &&
                base.find('.') == std::string::npos;
    if (mayStand && fits)
        return name;
    std::string shortName = Plain(base, 6) + "~1";
    if (!ext.empty())
        shortName += "." + Plain(ext, 3);
    return shortName;
}

/* The 8.3 name of one name of a path. A name that the code page cannot hold gets one of plain ASCII, a
   character outside ASCII as "_", even when it is short, as Windows gives it. */
std::string ShortName(const std::string &name)
{
    std::u16string wide = FromUtf8(name);
    bool outside;
    std::string ansi = Ansi(wide, false, &outside);
    if (!outside)
        return Named(EightDotThree(ansi, true));
    std::string plain;
    for (char16_t c : wide)
        plain += c < 0x80 ? (char)c : '_';
    return EightDotThree(plain, false);
}

}

void ResetShortNames() { g_shortNames = true; }
void SetShortNames(bool enabled) { g_shortNames = enabled; }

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

}

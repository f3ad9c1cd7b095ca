/* Programs registered as Windows keeps them: an extension names a class under HKEY_CLASSES_ROOT, the class
   has an open command, and on Windows 8 and later the user's own choice for an extension or a scheme names
   a class too. Free of GoogleTest, so that the fuzz targets set up the registry the same way. */
#ifndef CARDWICK_TEST_ASSOCIATIONS_H
#define CARDWICK_TEST_ASSOCIATIONS_H

#include "hostwin.h"

#include <string>

/* The key whose default value is the class's open command. */
inline std::string OpenCommandKey(const std::string &progId) { return "HKCR\\" + progId + "\\shell\\open\\command"; }

/* extension (".sis", ".html") names the class progId, whose open command is command. */
inline void Associate(const std::string &extension, const std::string &progId, const std::string &command,
                      DWORD type = REG_SZ)
{
    hostwin::RegPutString("HKCR\\" + extension, nullptr, progId);
    hostwin::RegPutString(OpenCommandKey(progId), nullptr, command, type);
}

/* The file that a command's program stands for when its set-up put it where the command says: a quoted
   name up to its quote, else up to the first blank; a name without a folder in the system folder; ".exe"
   added to a name without an extension; one with a folder but no drive is looked for in the folders of
   the search, the system folder first. */
inline std::string ProgramFileOf(const std::string &command)
{
    bool quoted = !command.empty() && command[0] == '"';
    std::string name = command.substr(quoted, command.find_first_of(quoted ? "\"" : " \t", quoted) - quoted);
    size_t lastPart = name.find_last_of("\\:");
    if (name.find('.', lastPart == std::string::npos ? 0 : lastPart) == std::string::npos)
        name += ".exe";
    bool full = name.size() >= 2 && name[1] == ':';
    return full ? name : std::string(hostwin::kSystemFolder) + "\\" + name;
}

/* A program file, in a folder made for it. */
inline void PutProgram(const std::string &path)
{
    hostwin::MakeFolder(path.substr(0, path.find_last_of('\\')));
    hostwin::PutFile(path, "MZ");
}

inline void PutProgram(const std::u16string &path)
{
    hostwin::MakeFolder(path.substr(0, path.find_last_of(u'\\')));
    hostwin::PutFile(path, "MZ");
}

/* The phone installer and the browser, under the classes their set-ups register; each one's program is
   there, as its set-up left it. */
inline void RegisterInstaller(const std::string &command)
{
    Associate(".sis", "PhoneSuite.sis", command);
    PutProgram(ProgramFileOf(command));
}
inline void RegisterBrowser(const std::string &command)
{
    Associate(".html", "htmlfile", command);
    PutProgram(ProgramFileOf(command));
}

/* Where Windows 8 and later keep the user's choice for an extension or for a scheme. */
inline std::string ChoiceKey(const std::string &name, bool scheme)
{
    return std::string("HKCU\\Software\\Microsoft\\Windows\\") +
           (scheme ? "Shell\\Associations\\UrlAssociations\\" : "CurrentVersion\\Explorer\\FileExts\\") + name +
           "\\UserChoice";
}
/* An extension begins with its dot (".sis"); anything else is a scheme ("http"). */
inline std::string ChoiceKey(const std::string &name) { return ChoiceKey(name, name[0] != '.'); }

/* The choice under key names a class by its "ProgId" value, of any type and bytes, with the "Hash" that
   Windows writes beside it. */
inline void PutChoice(const std::string &key, DWORD type, const std::string &progIdBytes)
{
    hostwin::RegPut(key, "ProgId", type, progIdBytes);
    hostwin::RegPutString(key, "Hash", "x2GUhTGYVJY=");
}

/* The choice for name names progId; a command given is that class's open command. */
inline void Choose(const std::string &name, const std::string &progId, const std::string &command = "")
{
    PutChoice(ChoiceKey(name), REG_SZ, progId + '\0');
    if (!command.empty())
        hostwin::RegPutString(OpenCommandKey(progId), nullptr, command);
}

/* Where Windows 11 since 24H2 keeps the choice, beside the older key: the "ProgId" value one key deeper,
   under UserChoiceLatest\ProgId, and the "Hash" on UserChoiceLatest itself. */
inline std::string LatestChoiceKey(const std::string &name, bool scheme)
{
    return ChoiceKey(name, scheme) + "Latest\\ProgId";
}
inline std::string LatestChoiceKey(const std::string &name) { return LatestChoiceKey(name, name[0] != '.'); }

/* As PutChoice, for a key that LatestChoiceKey gives. */
inline void PutLatestChoice(const std::string &key, DWORD type, const std::string &progIdBytes)
{
    hostwin::RegPut(key, "ProgId", type, progIdBytes);
    hostwin::RegPutString(key.substr(0, key.rfind('\\')), "Hash", "k3ZzUk0vh0o=");
}

/* The newer choice for name names progId; a command given is that class's open command. */
inline void ChooseLatest(const std::string &name, const std::string &progId, const std::string &command = "")
{
    PutLatestChoice(LatestChoiceKey(name), REG_SZ, progId + '\0');
    if (!command.empty())
        hostwin::RegPutString(OpenCommandKey(progId), nullptr, command);
}

#endif

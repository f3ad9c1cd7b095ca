/* The file that starts for a registered command on 32-bit Windows and on 64-bit Windows, where the
   launcher runs under WoW64 and the user's shell is a 64-bit program, and for commands that name folders
   outside the ANSI code page: the one the shell would start, for the phone installer and the browser
   alike, and nothing else. */
#include "fixture.h"

#include "install/handoff.h"
#include "shell/webpage.h"

namespace {

const char *kPage = "http://a.example/p?x=1";
const char *kShortArchive = "C:\\Setup\\CARDWI~1.JAR";
const std::string kSystem = std::string(hostwin::kSystemFolder) + "\\";
const std::string kNative = std::string(hostwin::kNativeSystemFolder) + "\\";
const std::string kWindows = std::string(hostwin::kWindowsFolder) + "\\";
const std::string kFiles = std::string(hostwin::kProgramFiles) + "\\";
const std::string kFilesX86 = std::string(hostwin::kProgramFilesX86) + "\\";
const std::u16string kIvan = u"C:\\Users\\\u0418\u0432\u0430\u043d"; /* a profile named in Cyrillic */
const std::string kIvanShort = "C:\\Users\\____~1";

/* Where a set-up puts a program: the 64-bit system folder is Sysnative to the launcher under WoW64; on
   32-bit Windows that is a folder of no meaning, and must not be searched. The 32-bit one is the
   launcher's System32 on both kinds. */
void In64BitSystemFolder(bool, const std::string &name) { PutProgram(kNative + name); }
void In32BitSystemFolder(const std::string &name) { PutProgram(kSystem + name); }

struct Row {
    const char *name;
    std::u16string command;
    DWORD type;
    std::function<void(bool wow64)> setUp;
    std::string on32, on64; /* the file started on each kind; empty: nothing */
    std::string inCommandLine = ""; /* and what the started command line holds, when given */
    std::string box = "";           /* or, when nothing starts, the Install box's text after "Could not start " */
};

/* Registers command for extension's class, in UTF-16 as set-ups write it. */
void Register(const char *extension, const std::u16string &command, DWORD type)
{
    hostwin::RegPutString(std::string("HKCR\\") + extension, nullptr, "Registered.Class");
    hostwin::RegPutWide(OpenCommandKey("Registered.Class"), nullptr, command, type);
}

const std::string kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\install.exe";

/* App Paths of the machine as the 64-bit shell reads it, and as a 32-bit set-up wrote it: on 32-bit Windows
   both are the one key. */
void RegisterFor64BitShell(const std::string &program) { hostwin::RegPutString("HKLM\\" + kAppPaths, nullptr, program); }
void RegisterFor32BitSetUps(bool wow64, const std::string &program)
{
    hostwin::RegPutString(std::string(wow64 ? "HKLM\\Software\\Wow6432Node\\" : "HKLM\\Software\\") +
                              kAppPaths.substr(sizeof "Software"),
                          nullptr, program);
}

std::vector<Row> Rows()
{
    return {
        {"App Paths: the 64-bit registration alone", u"install.exe \"%1\"", REG_SZ,
         [](bool) {
             PutProgram(kFiles + "Phone Suite\\install.exe");
             RegisterFor64BitShell(kFiles + "Phone Suite\\install.exe");
         },
         kFiles + "Phone Suite\\install.exe", kFiles + "Phone Suite\\install.exe"},
        {"App Paths: a 32-bit set-up's registration alone", u"install.exe \"%1\"", REG_SZ,
         [](bool wow64) {
             PutProgram(kFilesX86 + "Phone Suite\\install.exe");
             RegisterFor32BitSetUps(wow64, kFilesX86 + "Phone Suite\\install.exe");
         },
         kFilesX86 + "Phone Suite\\install.exe", kFilesX86 + "Phone Suite\\install.exe"},
        {"App Paths: both views, the 64-bit shell's first", u"install.exe \"%1\"", REG_SZ,
         [](bool wow64) {
             PutProgram(kFiles + "Phone Suite\\install.exe");
             PutProgram(kFilesX86 + "Phone Suite\\install.exe");
             RegisterFor32BitSetUps(wow64, kFilesX86 + "Phone Suite\\install.exe");
             RegisterFor64BitShell(kFiles + "Phone Suite\\install.exe");
         },
         kFiles + "Phone Suite\\install.exe", kFiles + "Phone Suite\\install.exe"},
        {"a bare name only in the 64-bit system folder", u"phonesys.exe \"%1\"", REG_SZ,
         [](bool wow64) { In64BitSystemFolder(wow64, "phonesys.exe"); }, "", kNative + "phonesys.exe"},
        {"a bare name in both system folders", u"phonesys.exe \"%1\"", REG_SZ,
         [](bool wow64) {
             In64BitSystemFolder(wow64, "phonesys.exe");
             In32BitSystemFolder("phonesys.exe");
         },
         kSystem + "phonesys.exe", kNative + "phonesys.exe"},
        {"a bare name only in the 32-bit system folder", u"phonesys.exe \"%1\"", REG_SZ,
         [](bool) { In32BitSystemFolder("phonesys.exe"); }, kSystem + "phonesys.exe", kSystem + "phonesys.exe"},
        {"a bare name, the 64-bit system folder before the Windows folder", u"phonesys.exe \"%1\"", REG_SZ,
         [](bool wow64) {
             In64BitSystemFolder(wow64, "phonesys.exe");
             PutProgram(kWindows + "phonesys.exe");
         },
         kWindows + "phonesys.exe", kNative + "phonesys.exe"},
        {"a System32 path, only in the 64-bit folder", u"\"C:\\Windows\\System32\\phonesys.exe\" \"%1\"", REG_SZ,
         [](bool wow64) { In64BitSystemFolder(wow64, "phonesys.exe"); }, "", kNative + "phonesys.exe"},
        {"a System32 path, in both", u"\"C:\\Windows\\System32\\phonesys.exe\" \"%1\"", REG_SZ,
         [](bool wow64) {
             In64BitSystemFolder(wow64, "phonesys.exe");
             In32BitSystemFolder("phonesys.exe");
         },
         kSystem + "phonesys.exe", kNative + "phonesys.exe"},
        {"a System32 path, only in the 32-bit folder", u"\"C:\\Windows\\System32\\phonesys.exe\" \"%1\"", REG_SZ,
         [](bool) { In32BitSystemFolder("phonesys.exe"); }, kSystem + "phonesys.exe", kSystem + "phonesys.exe"},
        {"a System32 path in another case, expandable, in a folder below it",
         u"%SystemRoot%\\system32\\Phone\\phonesys.exe %1", REG_EXPAND_SZ,
         [](bool wow64) { In64BitSystemFolder(wow64, "Phone\\phonesys.exe"); }, "", kNative + "Phone\\phonesys.exe"},
        {"a System32 path is never the Windows folder's file", u"C:\\Windows\\System32\\phonesys.exe %1", REG_SZ,
         [](bool) { PutProgram(kWindows + "phonesys.exe"); }, "", ""},
        {"a folder that only begins like System32", u"C:\\Windows\\System32x\\phonesys.exe %1", REG_SZ,
         [](bool wow64) {
             In64BitSystemFolder(wow64, "phonesys.exe");
             PutProgram(kWindows + "System32x\\phonesys.exe");
         },
         kWindows + "System32x\\phonesys.exe", kWindows + "System32x\\phonesys.exe"},
        {"a folder as long as System32's, but another", u"C:\\Windows\\Setup123\\phonesys.exe %1", REG_SZ,
         [](bool wow64) {
             In64BitSystemFolder(wow64, "phonesys.exe");
             PutProgram(kWindows + "Setup123\\phonesys.exe");
         },
         kWindows + "Setup123\\phonesys.exe", kWindows + "Setup123\\phonesys.exe"},
        {"%ProgramFiles%, the program in both folders", u"\"%ProgramFiles%\\Phone Suite\\install.exe\" \"%1\"",
         REG_EXPAND_SZ,
         [](bool) {
             PutProgram(kFiles + "Phone Suite\\install.exe");
             PutProgram(kFilesX86 + "Phone Suite\\install.exe");
         },
         kFiles + "Phone Suite\\install.exe", kFiles + "Phone Suite\\install.exe"},
        {"%ProgramFiles%, in its letters' other case", u"\"%PROGRAMFILES%\\Phone Suite\\install.exe\" \"%1\"",
         REG_EXPAND_SZ,
         [](bool) {
             PutProgram(kFiles + "Phone Suite\\install.exe");
             PutProgram(kFilesX86 + "Phone Suite\\install.exe");
         },
         kFiles + "Phone Suite\\install.exe", kFiles + "Phone Suite\\install.exe"},
        /* A registration that works for the 32-bit launcher today keeps working. */
        {"%ProgramFiles%, the program only in the 32-bit folder", u"\"%ProgramFiles%\\Phone Suite\\install.exe\" \"%1\"",
         REG_EXPAND_SZ, [](bool) { PutProgram(kFilesX86 + "Phone Suite\\install.exe"); }, "",
         kFilesX86 + "Phone Suite\\install.exe"},
        {"%ProgramFiles% as a REG_SZ stays as stored", u"\"%ProgramFiles%\\Phone Suite\\install.exe\" \"%1\"", REG_SZ,
         [](bool) { PutProgram(kFiles + "Phone Suite\\install.exe"); }, "", ""},
        {"%CommonProgramFiles%, in both", u"\"%CommonProgramFiles%\\Phone\\install.exe\" \"%1\"", REG_EXPAND_SZ,
         [](bool) {
             PutProgram(kFiles + "Common Files\\Phone\\install.exe");
             PutProgram(kFilesX86 + "Common Files\\Phone\\install.exe");
         },
         kFiles + "Common Files\\Phone\\install.exe", kFiles + "Common Files\\Phone\\install.exe"},
        /* Only %ProgramFiles% and %CommonProgramFiles% themselves are the 64-bit shell's other names. */
        {"a variable whose name only ends like %ProgramFiles%", u"\"%MyProgramFiles%\\Phone Suite\\install.exe\" \"%1\"",
         REG_EXPAND_SZ,
         [](bool) {
             hostwin::SetEnvironment("MyProgramFiles", "C:\\Mine");
             PutProgram("C:\\Mine\\Phone Suite\\install.exe");
         },
         "C:\\Mine\\Phone Suite\\install.exe", "C:\\Mine\\Phone Suite\\install.exe"},
        {"the same, its program not there", u"\"%MyProgramFiles%\\Phone Suite\\install.exe\" \"%1\"", REG_EXPAND_SZ,
         [](bool) { hostwin::SetEnvironment("MyProgramFiles", "C:\\Mine"); }, "", "", "",
         std::string("\"C:\\Mine\\Phone Suite\\install.exe\" \"") + kShortArchive + "\""},
        {"%ProgramFiles(x86)%, in both", u"\"%ProgramFiles(x86)%\\Phone Suite\\install.exe\" \"%1\"", REG_EXPAND_SZ,
         [](bool) {
             PutProgram(kFiles + "Phone Suite\\install.exe");
             PutProgram(kFilesX86 + "Phone Suite\\install.exe");
         },
         "", kFilesX86 + "Phone Suite\\install.exe"},
        /* The 64-bit rundll32 loads the 64-bit handler that the 64-bit shell's %ProgramFiles% names. */
        {"a bare program whose parameter names %ProgramFiles%",
         u"rundll32.exe \"%ProgramFiles%\\Suite\\handler.dll\",Open %1", REG_EXPAND_SZ,
         [](bool wow64) {
             In64BitSystemFolder(wow64, "rundll32.exe");
             In32BitSystemFolder("rundll32.exe");
         },
         kSystem + "rundll32.exe", kNative + "rundll32.exe", "\"C:\\Program Files\\Suite\\handler.dll\",Open "},
        {"a per-user program under a folder outside the code page",
         u"\"" + kIvan + u"\\AppData\\Local\\Phone\\install.exe\" \"%1\"", REG_SZ,
         [](bool) { PutProgram(kIvan + u"\\AppData\\Local\\Phone\\install.exe"); },
         kIvanShort + "\\AppData\\Local\\Phone\\install.exe", kIvanShort + "\\AppData\\Local\\Phone\\install.exe",
         "\"" + kIvanShort + "\\AppData\\Local\\Phone\\install.exe\" "},
        {"the same, expandable, through a variable that names the profile",
         u"%LOCALAPPDATA%\\Phone\\install.exe %1", REG_EXPAND_SZ,
         [](bool) {
             hostwin::SetEnvironment("LOCALAPPDATA", kIvan + u"\\AppData\\Local");
             PutProgram(kIvan + u"\\AppData\\Local\\Phone\\install.exe");
         },
         kIvanShort + "\\AppData\\Local\\Phone\\install.exe", kIvanShort + "\\AppData\\Local\\Phone\\install.exe"},
        {"a parameter outside the code page that names a file", u"rundll32.exe \"" + kIvan + u"\\h.dll\",Open %1",
         REG_SZ,
         [](bool) {
             In32BitSystemFolder("rundll32.exe");
             PutProgram(kIvan + u"\\h.dll");
         },
         kSystem + "rundll32.exe", kSystem + "rundll32.exe", "rundll32.exe \"" + kIvanShort + "\\h.dll\",Open "},
        /* A "?" would hand the program another name than the one registered. */
        {"a parameter outside the code page that names nothing", u"install.exe \"%1\" /user:\u0418\u0432\u0430\u043d",
         REG_SZ, [](bool) { In32BitSystemFolder("install.exe"); }, "", ""},
    };
}

class ShellProgramTest : public HostTest {};

/* What one road started, against what the row expects on that kind of Windows. */
void CheckStarted(const std::string &row, const std::string &expected, const std::string &inCommandLine,
                  const std::string &argument)
{
    EXPECT_TRUE(hostwin::ShellStarts().empty()) << row;
    EXPECT_EQ(0, hostwin::OpenKeys()) << row;
    if (expected.empty()) {
        EXPECT_TRUE(hostwin::Starts().empty()) << row << ": started " << hostwin::Starts()[0].application;
        return;
    }
    ASSERT_EQ(1u, hostwin::Starts().size()) << row;
    EXPECT_EQ(expected, hostwin::Starts()[0].application) << row;
    const std::string &line = hostwin::Starts()[0].commandLine;
    EXPECT_NE(std::string::npos, line.find(argument)) << row << ": " << line;
    EXPECT_NE(std::string::npos, line.find(inCommandLine)) << row << ": " << line;
}

TEST_F(ShellProgramTest, TheFileThatStartsOn32BitAndOn64BitWindows)
{
    const struct {
        const char *name;
        bool wow64, hasIsWow64Process;
    } kinds[] = {
        {", on 32-bit Windows", false, true},
        {", on 32-bit Windows without IsWow64Process", false, false},
        {", under WoW64", true, true},
    };
    for (const Row &row : Rows()) {
        for (auto &kind : kinds) {
            bool wow64 = kind.wow64;
            std::string name = std::string(row.name) + kind.name;
            const std::string &expected = wow64 ? row.on64 : row.on32;

            hostwin::Reset();
            hostwin::SetWow64(wow64, kind.hasIsWow64Process);
            Register(".sis", row.command, row.type);
            row.setUp(wow64);
            InstallPackage();
            CheckStarted(name + ", Install", expected, row.inCommandLine, kShortArchive);
            EXPECT_EQ(expected.empty() ? 1u : 0u, hostwin::MessageBoxes().size()) << name;
            if (expected.empty() && !hostwin::MessageBoxes().empty()) {
                const std::string &text = hostwin::MessageBoxes()[0].text;
                EXPECT_EQ(0u, text.find(FAILURE_TEXT(FAILURE_START))) << name;
                if (!row.box.empty()) {
                    EXPECT_EQ(FAILURE_TEXT(FAILURE_START) + row.box, text) << name;
                }
            }

            hostwin::Reset();
            hostwin::SetWow64(wow64, kind.hasIsWow64Process);
            Register(".html", row.command, row.type);
            row.setUp(wow64);
            OpenWebPage(kPage);
            CheckStarted(name + ", the pages", expected, row.inCommandLine, kPage);
            EXPECT_TRUE(hostwin::MessageBoxes().empty()) << name;
        }
    }
}

/* Without 8.3 names on the volume nothing can name such a folder in the code page: the box for Install,
   with the command as the code page shows it, and nothing for the pages. */
TEST_F(ShellProgramTest, AFolderOutsideTheCodePageWithoutAShortName)
{
    const std::u16string command = u"\"" + kIvan + u"\\AppData\\Local\\Phone\\install.exe\" \"%1\"";
    hostwin::Reset();
    hostwin::SetShortNames(false);
    Register(".sis", command, REG_SZ);
    PutProgram(kIvan + u"\\AppData\\Local\\Phone\\install.exe");
    InstallPackage();
    EXPECT_TRUE(hostwin::Starts().empty());
    EXPECT_TRUE(hostwin::ShellStarts().empty());
    ASSERT_EQ(1u, hostwin::MessageBoxes().size());
    /* With no 8.3 names the archive's short path is its long one. */
    EXPECT_EQ(FAILURE_TEXT(FAILURE_START) "\"C:\\Users\\????\\AppData\\Local\\Phone\\install.exe\" "
                                          "\"C:\\Setup\\" PACKAGE_FILE_NAME "\"",
              hostwin::MessageBoxes()[0].text);

    hostwin::Reset();
    hostwin::SetShortNames(false);
    Register(".html", command, REG_SZ);
    PutProgram(kIvan + u"\\AppData\\Local\\Phone\\install.exe");
    OpenWebPage(kPage);
    EXPECT_TRUE(hostwin::Starts().empty());
    EXPECT_TRUE(hostwin::MessageBoxes().empty());
}

/* A program named outside the code page whose 8.3 path is as long as a path can be is held; one
   character more is not, and the box says so. */
TEST_F(ShellProgramTest, AnEightDotThreePathAtTheBuffersLimit)
{
    for (size_t length : {259u, 260u}) {
        /* "C:", then names of up to eight letters, each its own 8.3 name, and a last one of eight
           characters outside the code page whose 8.3 name has ten: "____~1.EXE". */
        std::string folder = "C:";
        while (folder.size() < length - 11)
            folder += "\\" + std::string(std::min<size_t>(8, length - 11 - folder.size() - 1), 'a');
        std::string shortPath = folder + "\\____~1.EXE";
        ASSERT_EQ(length, shortPath.size());
        std::u16string program = std::u16string(folder.begin(), folder.end()) + u"\\\u0418\u0432\u0430\u043d.exe";
        hostwin::Reset();
        Register(".sis", program, REG_SZ);
        PutProgram(program);
        InstallPackage();
        std::string name = std::to_string(length) + " characters";
        if (length < MAX_PATH) {
            ASSERT_EQ(1u, hostwin::Starts().size()) << name;
            EXPECT_EQ(shortPath, hostwin::Starts()[0].application) << name;
            EXPECT_EQ(shortPath + " " + kShortArchive, hostwin::Starts()[0].commandLine) << name;
        } else {
            EXPECT_TRUE(hostwin::Starts().empty()) << name;
            EXPECT_EQ(1u, hostwin::MessageBoxes().size()) << name;
        }
    }
}

/* An expandable command whose 64-bit expansion is as long as a path can be: under WoW64 it starts, though
   the longer 32-bit one would not fit; one character more fits neither. */
TEST_F(ShellProgramTest, A64BitExpansionAtTheBuffersLimit)
{
    for (size_t length : {259u, 260u}) {
        std::string name = std::string(length - sizeof "C:\\Program Files\\" + 1 - 4, 'n') + ".exe";
        std::string program = kFiles + name;
        ASSERT_EQ(length, program.size());
        hostwin::Reset();
        hostwin::SetWow64(true);
        Register(".sis", u"%ProgramFiles%\\" + std::u16string(name.begin(), name.end()), REG_EXPAND_SZ);
        PutProgram(program);
        PutProgram(kFilesX86 + name);
        InstallPackage();
        std::string row = std::to_string(length) + " characters";
        if (length < MAX_PATH) {
            ASSERT_EQ(1u, hostwin::Starts().size()) << row;
            EXPECT_EQ(program, hostwin::Starts()[0].application) << row;
        } else {
            EXPECT_TRUE(hostwin::Starts().empty()) << row;
            EXPECT_TRUE(hostwin::MessageBoxes().empty()) << row << ": no command that fits, none to show";
        }
    }
}

}

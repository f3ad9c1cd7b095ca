/* Which file runs for a phone installer that its command names without a folder: the one the shell would
   find (its App Paths registration, the system folder, the Windows folder, PATH), never one that lies in
   the download folder, where the launcher and the working folder are. */
#include "fixture.h"

#include "install/handoff.h"

namespace {

using hostwin::ChildScript;

const char *kDownloads = "C:\\Users\\Me\\Downloads";
const char *kShortArchive = "C:\\Users\\Me\\DOWNLO~1\\CARDWI~1.JAR";
const std::string kSystem = std::string(hostwin::kSystemFolder) + "\\";
const std::string kWindows = std::string(hostwin::kWindowsFolder) + "\\";
const char *kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

class ProgramTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        /* The launcher runs from the download folder, which is its working folder too. */
        hostwin::SetCurrentDirectory(kDownloads);
    }
    /* The installer's command, its program left nowhere. */
    static void Register(const std::string &command) { Associate(".sis", "PhoneSuite.sis", command); }
    /* A program file planted beside the launcher, as a web page can have the browser download one. */
    static void Plant(const std::string &name) { PutProgram(std::string(kDownloads) + "\\" + name); }
    static void AppPath(const char *root, const std::string &name, const std::string &path)
    {
        hostwin::RegPutString(std::string(root) + "\\" + kAppPaths + name, nullptr, path);
    }
};

TEST_F(ProgramTest, ANameWithoutAFolderIsFoundWhereTheShellLooks)
{
    struct {
        const char *name;
        const char *command;
        std::function<void()> setUp;
        std::string started; /* the file CreateProcessA was named; empty: nothing started, the box */
    } cases[] = {
        {"in the system folder, and planted beside the launcher", "install.exe \"%1\"",
         [] {
             PutProgram(kSystem + "install.exe");
             Plant("install.exe");
         },
         kSystem + "install.exe"},
        {"in the Windows folder", "install.exe \"%1\"",
         [] {
             PutProgram(kWindows + "install.exe");
             Plant("install.exe");
         },
         kWindows + "install.exe"},
        {"the system folder before the Windows folder", "install.exe \"%1\"",
         [] {
             PutProgram(kWindows + "install.exe");
             PutProgram(kSystem + "install.exe");
         },
         kSystem + "install.exe"},
        {"in a folder on PATH", "install.exe \"%1\"",
         [] {
             hostwin::SetEnvironment("PATH", kSystem + ";" + kWindows + ";C:\\Phone Suite");
             PutProgram("C:\\Phone Suite\\install.exe");
             Plant("install.exe");
         },
         "C:\\Phone Suite\\install.exe"},
        {"without an extension: .exe added, as the shell adds it", "install \"%1\"",
         [] {
             PutProgram(kSystem + "install.exe");
             Plant("install.exe");
             Plant("install");
         },
         kSystem + "install.exe"},
        {"registered under App Paths, before the folders", "install.exe \"%1\"",
         [] {
             AppPath("HKLM", "install.exe", "C:\\Phone Suite\\install.exe");
             PutProgram("C:\\Phone Suite\\install.exe");
             PutProgram(kSystem + "install.exe");
         },
         "C:\\Phone Suite\\install.exe"},
        {"the user's App Paths before the machine's", "install.exe \"%1\"",
         [] {
             AppPath("HKLM", "install.exe", "C:\\Phone Suite\\install.exe");
             AppPath("HKCU", "install.exe", "C:\\Users\\Me\\Phone\\install.exe");
             PutProgram("C:\\Phone Suite\\install.exe");
             PutProgram("C:\\Users\\Me\\Phone\\install.exe");
         },
         "C:\\Users\\Me\\Phone\\install.exe"},
        {"an App Paths registration in quotes", "install.exe \"%1\"",
         [] {
             AppPath("HKLM", "install.exe", "\"C:\\Phone Suite\\install.exe\"");
             PutProgram("C:\\Phone Suite\\install.exe");
         },
         "C:\\Phone Suite\\install.exe"},
        {"a quoted name without a folder", "\"install.exe\" \"%1\"",
         [] {
             PutProgram(kSystem + "install.exe");
             Plant("install.exe");
         },
         kSystem + "install.exe"},
        {"only beside the launcher", "install.exe \"%1\"", [] { Plant("install.exe"); }, ""},
        {"nowhere", "install.exe \"%1\"", [] {}, ""},
        {"an App Paths registration of a file that is not there", "install.exe \"%1\"",
         [] { AppPath("HKLM", "install.exe", "C:\\Phone Suite\\install.exe"); }, ""},
        /* A folder with no drive is looked for in the same folders, as SearchPathA takes it. */
        {"a folder with no drive", "Phone\\install.exe \"%1\"",
         [] {
             PutProgram(kSystem + "Phone\\install.exe");
             Plant("Phone\\install.exe");
         },
         kSystem + "Phone\\install.exe"},
        {"a folder with no drive, only in the download folder", "Phone\\install.exe \"%1\"",
         [] { Plant("Phone\\install.exe"); }, ""},
        /* A full path is the file it names, found without a search. */
        {"with a folder", "\"C:\\Phone Suite\\install.exe\" \"%1\"",
         [] { PutProgram("C:\\Phone Suite\\install.exe"); }, "C:\\Phone Suite\\install.exe"},
        {"with a folder, not there", "\"C:\\Phone Suite\\install.exe\" \"%1\"", [] { Plant("install.exe"); }, ""},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetCurrentDirectory(kDownloads);
        Register(c.command);
        c.setUp();
        InstallPackage();
        std::string commandLine = std::string(c.command).substr(0, std::string(c.command).find('%')) + kShortArchive + "\"";
        if (c.started.empty()) {
            EXPECT_TRUE(hostwin::Starts().empty()) << c.name;
            ASSERT_EQ(1u, hostwin::MessageBoxes().size()) << c.name;
            EXPECT_EQ(FAILURE_TEXT(FAILURE_START) + commandLine, hostwin::MessageBoxes()[0].text) << c.name;
            EXPECT_EQ(CARDWICK_BOX_CAPTION, hostwin::MessageBoxes()[0].caption) << c.name;
            EXPECT_TRUE(hostwin::FileExists(std::string(kDownloads) + "\\" PACKAGE_FILE_NAME)) << c.name;
        } else {
            ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
            EXPECT_TRUE(hostwin::Starts()[0].hasApplication) << c.name;
            EXPECT_EQ(c.started, hostwin::Starts()[0].application) << c.name;
            EXPECT_EQ(commandLine, hostwin::Starts()[0].commandLine) << c.name << ": the command line as registered";
            EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
        }
        EXPECT_EQ(0, hostwin::OpenKeys()) << c.name;
    }
}

/* The program that needs an administrator goes to the shell as the file found, never as a bare name that
   the shell would look for in the working folder first. */
TEST_F(ProgramTest, TheShellGetsTheFileFoundNotTheName)
{
    Register("install.exe %1");
    PutProgram(kSystem + "install.exe");
    Plant("install.exe");
    hostwin::ScriptChild({ERROR_ELEVATION_REQUIRED});
    hostwin::ScriptChild({});
    InstallPackage();
    ASSERT_EQ(1u, hostwin::ShellStarts().size());
    EXPECT_EQ(kSystem + "install.exe", hostwin::ShellStarts()[0].file);
    EXPECT_EQ(kShortArchive, hostwin::ShellStarts()[0].parameters);
    EXPECT_TRUE(hostwin::MessageBoxes().empty());
}

/* Not found: no start of any kind, neither CreateProcessA nor the shell, and SHELL32 stays unloaded. */
TEST_F(ProgramTest, AProgramFoundNowhereIsNotStarted)
{
    struct {
        const char *name;
        const char *command;
    } cases[] = {
        {"a name without a folder", "install.exe %1"},
        {"an unquoted path, no file after any blank", "C:\\Program Files\\Phone\\install.exe %1"},
        {"a quote never closed: the name runs to the end", "\"C:\\Phone Suite\\install.exe %1"},
        {"an empty name in quotes", "\"\" %1"},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetCurrentDirectory(kDownloads);
        Register(c.command);
        Plant("install.exe");
        hostwin::ScriptChild({ERROR_ELEVATION_REQUIRED});
        InstallPackage();
        EXPECT_TRUE(hostwin::Starts().empty()) << c.name;
        EXPECT_TRUE(hostwin::ShellStarts().empty()) << c.name;
        EXPECT_TRUE(hostwin::LibraryCalls().empty()) << c.name;
        EXPECT_EQ(1u, hostwin::MessageBoxes().size()) << c.name;
    }
}

}

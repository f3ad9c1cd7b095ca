/* A phone installer whose manifest asks for an administrator: CreateProcessA refuses it with
   ERROR_ELEVATION_REQUIRED, and the same command goes to the shell, which asks the user. */
#include "fixture.h"

#include "install/handoff.h"
#include "shell/webpage.h"

namespace {

using hostwin::Call;
using hostwin::ChildScript;

const char *kArchive = "C:\\Setup\\" PACKAGE_FILE_NAME;
const char *kShortArchive = "C:\\Setup\\CARDWI~1.JAR";
const DWORD R = STILL_ACTIVE;
const std::vector<std::string> kLoadedAndFreed = {"LoadLibraryA SHELL32", "FreeLibrary SHELL32"};

class ElevationTest : public InstallerTest {
protected:
    /* CreateProcessA refuses the program; the shell's start then takes `shell`. */
    static void NeedsAdministrator(const ChildScript &shell = {})
    {
        hostwin::ScriptChild({ERROR_ELEVATION_REQUIRED});
        hostwin::ScriptChild(shell);
    }
};

/* The program is split off by the rule that found it: a quoted name up to its quote, an unquoted one at
   the first blank after which a file lies, as CreateProcessA tries them. The shell gets the file found,
   the one that CreateProcessA was named. */
TEST_F(ElevationTest, TheShellGetsTheProgramAndTheRestOfTheCommandLine)
{
    const std::string a = kShortArchive;
    const std::string system = std::string(hostwin::kSystemFolder) + "\\";
    struct {
        const char *name;
        std::string command, file, parameters; /* file: the one there is, which the shell gets */
    } cases[] = {
        {"quoted program with blanks", "\"C:\\Phone Suite\\install.exe\" \"%1\"", "C:\\Phone Suite\\install.exe",
         "\"" + a + "\""},
        {"unquoted program", "C:\\PhoneSuite\\install.exe %1", "C:\\PhoneSuite\\install.exe", a},
        {"unquoted program with blanks", "C:\\Program Files\\Phone\\install.exe %1",
         "C:\\Program Files\\Phone\\install.exe", a},
        {"unquoted, with blanks and arguments", "C:\\Program Files\\Phone Suite\\install.exe /q \"%1\"",
         "C:\\Program Files\\Phone Suite\\install.exe", "/q \"" + a + "\""},
        {"unquoted: the first name after which a file lies", "C:\\Program Files\\Phone Suite\\install.exe %1",
         "C:\\Program Files\\Phone.exe", "Suite\\install.exe " + a},
        {"unquoted, no extension: .exe added", "C:\\Program Files\\Phone\\install %1",
         "C:\\Program Files\\Phone\\install.exe", a},
        {"arguments after %1", "\"C:\\Phone Suite\\install.exe\" /q \"%1\" /log:x.txt", "C:\\Phone Suite\\install.exe",
         "/q \"" + a + "\" /log:x.txt"},
        {"nothing after the program", "\"C:\\Phone Suite\\install.exe\"", "C:\\Phone Suite\\install.exe", a},
        {"a name without a folder", "install.exe %1", system + "install.exe", a},
        {"a quoted name without a folder", "\"install.exe\" \"%1\"", system + "install.exe", "\"" + a + "\""},
        {"blanks and a tab between", "install.exe \t  %1", system + "install.exe", a},
        {"blanks after the end are the program's", "install.exe %1  ", system + "install.exe", a + "  "},
        {"quoted program and no blank", "\"C:\\Phone Suite\\install.exe\"%1", "C:\\Phone Suite\\install.exe", a},
        {"a tab ends an unquoted program", "install.exe\t%1", system + "install.exe", a},
        {"a blank inside quotes does not", "\"C:\\a b\\i.exe\" %1", "C:\\a b\\i.exe", a},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        Associate(".sis", "PhoneSuite.sis", c.command);
        PutProgram(c.file);
        NeedsAdministrator();
        InstallPackage();
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
        EXPECT_EQ(c.file, hostwin::Starts()[0].application) << c.name << ": CreateProcessA was named the same file";
        ASSERT_EQ(1u, hostwin::ShellStarts().size()) << c.name;
        const hostwin::ShellStartRecord &shell = hostwin::ShellStarts()[0];
        EXPECT_EQ(c.file, shell.file) << c.name << ": command line " << hostwin::Starts()[0].commandLine;
        EXPECT_TRUE(shell.hasParameters) << c.name;
        EXPECT_EQ(c.parameters, shell.parameters) << c.name;
        EXPECT_EQ("C:\\Setup\\", shell.directory) << c.name;
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
    }
}

TEST_F(ElevationTest, TheShellIsAskedAsDocumented)
{
    NeedsAdministrator();
    InstallPackage();
    ASSERT_EQ(1u, hostwin::ShellStarts().size());
    const hostwin::ShellStartRecord &shell = hostwin::ShellStarts()[0];
    EXPECT_EQ(sizeof(SHELLEXECUTEINFOA), shell.size);
    EXPECT_EQ(SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI, shell.mask);
    EXPECT_EQ(SW_SHOWNORMAL, shell.show);
    EXPECT_FALSE(shell.hasVerb) << "the default verb: the shell asks for the elevation the manifest wants";
    EXPECT_EQ(nullptr, shell.window) << "no window given, none passed";
    EXPECT_EQ(kLoadedAndFreed, hostwin::LibraryCalls());
}

/* The consent prompt comes to the front over the window the user works in: the main menu owns it. */
TEST_F(ElevationTest, TheMainMenuOwnsTheShellsStart)
{
    NeedsAdministrator();
    HWND mainMenu = nullptr;
    InstallFromTheMenu(&mainMenu);
    ASSERT_EQ(1u, hostwin::ShellStarts().size());
    ASSERT_NE(nullptr, mainMenu);
    EXPECT_EQ(mainMenu, hostwin::ShellStarts()[0].window);
}

/* The folder as the archive's path names it: a name that the code page cannot hold goes by its 8.3 form. */
TEST_F(ElevationTest, TheShellStartsInTheWorkingFolder)
{
    struct {
        const char *name;
        std::u16string folder;
        const char *directory;
    } cases[] = {
        {"folder with blanks", u"C:\\My Downloads\\Cardwick Setup", "C:\\My Downloads\\Cardwick Setup\\"},
        {"root folder", u"D:\\", "D:\\"},
        {"a name outside the code page", u"C:\\Загрузки", "C:\\______~1\\"},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetCurrentDirectory(c.folder);
        RegisterInstaller("install.exe %1");
        NeedsAdministrator();
        InstallPackage();
        ASSERT_EQ(1u, hostwin::ShellStarts().size()) << c.name;
        const hostwin::ShellStartRecord &shell = hostwin::ShellStarts()[0];
        EXPECT_TRUE(shell.hasDirectory) << c.name;
        EXPECT_EQ(c.directory, shell.directory) << c.name;
    }
}

/* An installer elevated through the shell runs in another logon session, which has none of the user's
   network drives: from a working folder on one, or on a share, the archive is handed over from a folder
   of our own under temp, and the working folder is left as it was. */
TEST_F(ElevationTest, FromANetworkDriveTheArchiveGoesThroughTemp)
{
    const std::string own = HOSTWIN_TEMP_FOLDER "\\CW1A2C.0";
    struct {
        const char *name;
        const char *folder;
        bool remote;
    } cases[] = {
        {"a mapped network drive", "N:\\Setup", true},
        {"a share", "\\\\server\\share\\Setup", true},
        {"a local drive", "D:\\Setup", false},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetRemoteDrive('N');
        hostwin::SetCurrentDirectory(c.folder);
        RegisterInstaller("\"C:\\Phone Suite\\install.exe\" \"%1\"");
        std::string seen;
        hostwin::SetStartHook([&] { seen = hostwin::FileBytes(own + "\\" PACKAGE_FILE_NAME); });
        if (c.remote)
            hostwin::ScriptChild({ERROR_ELEVATION_REQUIRED}); /* from the working folder */
        NeedsAdministrator();
        InstallPackage();
        ASSERT_EQ(1u, hostwin::ShellStarts().size()) << c.name;
        const hostwin::ShellStartRecord &shell = hostwin::ShellStarts()[0];
        std::string working = std::string(c.folder) + "\\";
        EXPECT_EQ(c.remote ? own : working, shell.directory) << c.name;
        EXPECT_EQ("\"" + (c.remote ? own + "\\CARDWI~1.JAR" : working + "CARDWI~1.JAR") + "\"", shell.parameters)
            << c.name;
        EXPECT_EQ(c.remote ? 2u : 1u, hostwin::Starts().size()) << c.name << ": CreateProcessA from each folder";
        if (c.remote) {
            EXPECT_TRUE(seen == ReadHostFile(CARDWICK_ARCHIVE_PATH)) << c.name << ": the archive whole in temp";
            EXPECT_EQ(own, hostwin::Starts()[1].currentDirectory) << c.name;
        }
        EXPECT_FALSE(hostwin::FileExists(working + PACKAGE_FILE_NAME)) << c.name << ": the working folder as it was";
        EXPECT_TRUE(hostwin::FolderEntries(u"" HOSTWIN_TEMP_FOLDER).empty()) << c.name << ": nothing left in temp";
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
    }
}

/* A program that starts without an administrator starts from the network drive itself, as before. */
TEST_F(ElevationTest, AProgramThatNeedsNoAdministratorStartsOnTheNetworkDrive)
{
    hostwin::SetRemoteDrive('N');
    hostwin::SetCurrentDirectory("N:\\Setup");
    InstallPackage();
    ASSERT_EQ(1u, hostwin::Starts().size());
    EXPECT_FALSE(hostwin::Starts()[0].hasCurrentDirectory);
    EXPECT_TRUE(hostwin::ShellStarts().empty());
    EXPECT_TRUE(hostwin::FolderEntries(u"" HOSTWIN_TEMP_FOLDER).empty());
}

TEST_F(ElevationTest, TheWaitAndTheDeleteFollowAsAfterCreateProcess)
{
    std::string seen;
    hostwin::SetStartHook([&] { seen = hostwin::FileBytes(kArchive); });
    NeedsAdministrator({0, {R, R, R, 0}, -1, 0});
    InstallPackage();
    ASSERT_EQ(1u, hostwin::ShellStarts().size());
    HANDLE process = hostwin::ShellStarts()[0].process;
    ASSERT_NE(nullptr, process);
    EXPECT_TRUE(seen == ReadHostFile(CARDWICK_ARCHIVE_PATH)) << "the archive is there whole when the installer starts";
    EXPECT_EQ((std::vector<uint64_t>{0, 1000, 2000, 3000, 3000}), hostwin::ExitCodeQueryTimes(process));
    EXPECT_EQ(std::vector<std::string>(3, POLL_DEBUG_LINE), hostwin::DebugOutput());
    EXPECT_FALSE(hostwin::FileExists(kArchive));
    EXPECT_FALSE(hostwin::IsHandleOpen(process));
    EXPECT_TRUE(hostwin::MessageBoxes().empty());
    EXPECT_EQ(kLoadedAndFreed, hostwin::LibraryCalls()) << "freed before the wait";
    EXPECT_EQ(0, hostwin::LoadedLibraries());
}

TEST_F(ElevationTest, AShellStartThatGivesNoProcessToWaitFor)
{
    const std::string box = std::string(FAILURE_TEXT(FAILURE_START) "\"C:\\Phone Suite\\install.exe\" \"") + kShortArchive + "\"";
    struct {
        const char *name;
        ChildScript shell;
        std::function<void()> setUp;
        const char *message; /* nullptr: no box */
        std::vector<std::string> libraryCalls;
    } cases[] = {
        {"the user declines", {ERROR_CANCELLED}, [] {}, nullptr, kLoadedAndFreed},
        {"another failure", {ERROR_FILE_NOT_FOUND}, [] {}, box.c_str(), kLoadedAndFreed},
        {"access denied", {ERROR_ACCESS_DENIED}, [] {}, box.c_str(), kLoadedAndFreed},
        {"started with no process handle", {0, {0}, -1, 0, true}, [] {}, box.c_str(), kLoadedAndFreed},
        {"no SHELL32", {}, [] { hostwin::FailCall(Call::LoadLibrary, 1, ERROR_MOD_NOT_FOUND); }, box.c_str(),
         {"LoadLibraryA SHELL32"}},
        /* The first lookup is KERNEL32's IsWow64Process, made while the program is found. */
        {"SHELL32 without the call", {}, [] { hostwin::FailCall(Call::GetProcAddress, 2, ERROR_PROC_NOT_FOUND); },
         box.c_str(), kLoadedAndFreed},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        RegisterInstaller("\"C:\\Phone Suite\\install.exe\" \"%1\"");
        NeedsAdministrator(c.shell);
        c.setUp();
        InstallPackage();
        size_t boxes = c.message ? 1 : 0;
        ASSERT_EQ(boxes, hostwin::MessageBoxes().size()) << c.name;
        if (c.message) {
            EXPECT_EQ(c.message, hostwin::MessageBoxes()[0].text) << c.name << ": the command line is whole again";
            EXPECT_EQ(CARDWICK_BOX_CAPTION, hostwin::MessageBoxes()[0].caption) << c.name;
        }
        EXPECT_TRUE(hostwin::FileExists(kArchive)) << c.name << ": the archive stays";
        EXPECT_EQ(c.libraryCalls, hostwin::LibraryCalls()) << c.name;
        EXPECT_EQ(0, hostwin::LoadedLibraries()) << c.name;
        EXPECT_EQ(0u, hostwin::Now()) << c.name << ": no wait";
        EXPECT_TRUE(hostwin::DebugOutput().empty()) << c.name;
    }
}

TEST_F(ElevationTest, SHELL32IsLoadedOnlyForAProgramThatNeedsElevation)
{
    struct {
        const char *name;
        std::function<void()> run;
    } cases[] = {
        {"a program that starts", [] { InstallPackage(); }},
        {"a program that is missing",
         [] {
             hostwin::ScriptChild({ERROR_FILE_NOT_FOUND});
             InstallPackage();
         }},
        {"a program that may not run",
         [] {
             hostwin::ScriptChild({ERROR_ACCESS_DENIED});
             InstallPackage();
         }},
        {"no .sis association",
         [] {
             hostwin::Reset();
             InstallPackage();
         }},
        /* The browser is not waited for and needs no administrator: it stays with CreateProcessA. */
        {"a browser that would need elevation",
         [] {
             RegisterBrowser("browser.exe %1");
             hostwin::ScriptChild({ERROR_ELEVATION_REQUIRED});
             OpenWebPage("http://www.example.com/");
         }},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        RegisterInstaller("install.exe %1");
        c.run();
        EXPECT_TRUE(hostwin::LibraryCalls().empty()) << c.name;
        EXPECT_TRUE(hostwin::ShellStarts().empty()) << c.name;
    }
}

TEST_F(ElevationTest, TheLongestCommandLineReachesTheShellAndTheBoxWhole)
{
    /* 240 characters of folder and 19 of name: an archive path of 259, three times over in 779. */
    std::string folder = "C:\\" + std::string(237, 'f');
    std::string archive = folder + "\\" PACKAGE_FILE_NAME;
    hostwin::SetCurrentDirectory(folder);
    hostwin::SetShortNames(false);
    RegisterInstaller("i %1%1%1");
    NeedsAdministrator({ERROR_FILE_NOT_FOUND});
    InstallPackage();
    ASSERT_EQ(1u, hostwin::ShellStarts().size());
    EXPECT_EQ(std::string(hostwin::kSystemFolder) + "\\i.exe", hostwin::ShellStarts()[0].file);
    EXPECT_EQ(archive + archive + archive, hostwin::ShellStarts()[0].parameters);
    EXPECT_EQ(folder + "\\", hostwin::ShellStarts()[0].directory);
    ASSERT_EQ(1u, hostwin::MessageBoxes().size());
    EXPECT_EQ(FAILURE_TEXT(FAILURE_START) "i " + archive + archive + archive, hostwin::MessageBoxes()[0].text);
    EXPECT_EQ(259u, archive.size());
}

}

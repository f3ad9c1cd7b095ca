/* The Install road where the working folder cannot take the archive: a folder of this run's own under the
   user's temp folder takes it, and goes with it. */
#include "fixture.h"

#include "install/extract.h"
#include "install/handoff.h"

namespace {

using hostwin::Call;
using hostwin::ChildScript;

const char *kTemp = HOSTWIN_TEMP_FOLDER;
const std::u16string kTempW = u"" HOSTWIN_TEMP_FOLDER;
/* "CW", the process id 0x1A2C, the first try. */
const std::string kOwnFolder = HOSTWIN_TEMP_FOLDER "\\CW1A2C.0";
const std::string kOwnArchive = kOwnFolder + "\\" PACKAGE_FILE_NAME;
const std::string kOwnShortArchive = kOwnFolder + "\\CARDWI~1.JAR";
const char *kArchive = "C:\\Setup\\" PACKAGE_FILE_NAME;

std::u16string Wide(const std::string &ascii) { return std::u16string(ascii.begin(), ascii.end()); }

/* A working folder that cannot take the archive whole, and what it holds before and after. */
struct Refusing {
    const char *name;
    std::function<void()> setUp;
    std::u16string folder;
    std::vector<std::string> kept; /* what the folder holds, before and after */
    bool shortNames;
};

/* A folder under "C:\" of `length` characters in all, in one name. */
std::string FolderOf(size_t length, char c) { return "C:\\" + std::string(length - 3, c); }

/* 241 characters: with "\cardwick_ostra.jar" 260, one too many. */
std::string TooDeep() { return FolderOf(241, 'd'); }

/* The deepest temp folder, of 't', where the longest folder name of ours and the archive's name still make
   a path of MAX_PATH - 1 characters. */
std::string DeepestTemp()
{
    return FolderOf(MAX_PATH - 1 - (1 + sizeof OWN_FOLDER_LONGEST - 1 + 1 + sizeof PACKAGE_FILE_NAME - 1), 't');
}

std::vector<Refusing> RefusingFolders()
{
    return {
        {"a read-only folder", [] { hostwin::SetNoCreate("C:\\Setup"); }, u"C:\\Setup", {}, true},
        {"a full disk", [] { hostwin::CutWrite(1, CARDWICK_ARCHIVE_SIZE / 2); }, u"D:\\", {}, true},
        {"a write that stops short and reports success",
         [] { hostwin::CutWrite(1, CARDWICK_ARCHIVE_SIZE / 2, true); }, u"D:\\", {}, true},
        {"a write that fails", [] { hostwin::FailCall(Call::WriteFile, 1, ERROR_WRITE_FAULT); }, u"C:\\Setup", {}, true},
        {"a flush that fails", [] { hostwin::FailCall(Call::FlushFileBuffers, 1, ERROR_DISK_FULL); }, u"C:\\Setup", {},
         true},
        {"a close that fails", [] { hostwin::FailCall(Call::CloseHandle, 1, ERROR_WRITE_FAULT); }, u"C:\\Setup", {},
         true},
        {"too deep for the archive's name", [] {}, Wide(TooDeep()), {}, true},
        {"named outside the code page, with no short name", [] {}, u"C:\\Загрузки", {}, false},
        {"an older archive that cannot be replaced",
         [] {
             hostwin::PutFile(kArchive, "PK an older archive");
             hostwin::SetReadOnly(kArchive);
         },
         u"C:\\Setup", {PACKAGE_FILE_NAME}, true},
        {"an older archive held open elsewhere",
         [] {
             hostwin::PutFile(kArchive, "PK an older archive");
             hostwin::HoldFile(kArchive);
         },
         u"C:\\Setup", {PACKAGE_FILE_NAME}, true},
    };
}

class TempFolderTest : public HostTest {
protected:
    /* The working folder refuses to take the archive; ".sis" is registered to `command`. */
    static void FromARefusingFolder(const char *command = "install.exe %1")
    {
        hostwin::Reset();
        hostwin::SetNoCreate("C:\\Setup");
        if (command != nullptr)
            RegisterInstaller(command);
    }
    static void ExpectNothingLeft(const std::string &name)
    {
        EXPECT_TRUE(hostwin::FolderEntries(kTempW).empty()) << name << ": the temp folder is as it was";
        EXPECT_TRUE(hostwin::FolderEntries(u"C:\\Setup").empty()) << name << ": nothing in the working folder";
        EXPECT_EQ(0, hostwin::OpenFileHandles()) << name;
    }
};

TEST_F(TempFolderTest, AFolderThatCannotTakeTheArchiveHandsItOverFromAFolderOfItsOwn)
{
    for (const Refusing &c : RefusingFolders()) {
        hostwin::Reset();
        hostwin::SetCurrentDirectory(c.folder);
        hostwin::SetShortNames(c.shortNames);
        RegisterInstaller("install.exe %1");
        c.setUp();
        hostwin::ScriptChild({0, {STILL_ACTIVE, 0}, -1, 0});
        std::string handed;
        std::vector<std::string> inTemp, inFolder;
        int openHandles = -1;
        hostwin::SetStartHook([&] {
            handed = hostwin::FileBytes(kOwnArchive);
            inTemp = hostwin::FolderEntries(kTempW);
            inFolder = hostwin::FolderEntries(c.folder);
            openHandles = hostwin::OpenFileHandles();
        });
        InstallPackage();
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
        const hostwin::StartRecord &start = hostwin::Starts()[0];
        EXPECT_EQ("install.exe " + (c.shortNames ? kOwnShortArchive : kOwnArchive), start.commandLine) << c.name;
        EXPECT_TRUE(start.hasCurrentDirectory) << c.name;
        EXPECT_EQ(kOwnFolder, start.currentDirectory) << c.name << ": the installer starts in the archive's folder";
        EXPECT_TRUE(handed == ReadHostFile(CARDWICK_ARCHIVE_PATH)) << c.name << ": the SIS resource byte for byte";
        EXPECT_EQ(std::vector<std::string>{"CW1A2C.0"}, inTemp) << c.name;
        EXPECT_EQ(c.kept, inFolder) << c.name << ": nothing of this run in the working folder";
        EXPECT_EQ(1, openHandles) << c.name << ": the archive alone is open, held for reading";
        EXPECT_EQ(3, hostwin::ExitCodeQueries(start.process)) << c.name << ": waited for as from the working folder";
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
        EXPECT_FALSE(hostwin::FolderExists(kOwnFolder)) << c.name << ": archive and folder gone after the wait";
        EXPECT_TRUE(hostwin::FolderEntries(kTempW).empty()) << c.name;
        EXPECT_EQ(c.kept, hostwin::FolderEntries(c.folder)) << c.name;
        if (!c.kept.empty()) {
            EXPECT_EQ("PK an older archive", hostwin::FileBytes(kArchive)) << c.name << ": stays as it was";
        }
        hostwin::ReleaseFile(kArchive);
        EXPECT_EQ(0, hostwin::OpenFileHandles()) << c.name;
        EXPECT_FALSE(hostwin::IsHandleOpen(start.process) || hostwin::IsHandleOpen(start.thread)) << c.name;
    }
}

TEST_F(TempFolderTest, TheShellStartsAnAdministratorsProgramInTheFolderToo)
{
    FromARefusingFolder();
    hostwin::ScriptChild({ERROR_ELEVATION_REQUIRED});
    hostwin::ScriptChild({0, {STILL_ACTIVE, 0}, -1, 0});
    std::string handed;
    hostwin::SetStartHook([&] { handed = hostwin::FileBytes(kOwnArchive); });
    InstallPackage();
    ASSERT_EQ(1u, hostwin::ShellStarts().size());
    const hostwin::ShellStartRecord &shell = hostwin::ShellStarts()[0];
    EXPECT_EQ(std::string(hostwin::kSystemFolder) + "\\install.exe", shell.file) << "the program found, by its path";
    EXPECT_EQ(kOwnShortArchive, shell.parameters);
    EXPECT_EQ(kOwnFolder, shell.directory);
    EXPECT_TRUE(handed == ReadHostFile(CARDWICK_ARCHIVE_PATH));
    EXPECT_TRUE(hostwin::MessageBoxes().empty());
    ExpectNothingLeft("elevated");
}

/* The user's temp folder, by the working folder's rule: its ANSI form when exact, else its 8.3 form. */
TEST_F(TempFolderTest, TheTempFolderIsNamedAsTheWorkingFolderIs)
{
    const std::u16string cyrillic = u"C:\\Users\\Пользователь\\AppData\\Local\\Temp";
    struct {
        const char *name;
        std::u16string temp;
        bool shortNames;
        UINT codePage;
        std::string folder; /* the folder made, as the installer is given it */
    } cases[] = {
        {"a plain name", u"C:\\Temp", true, 1252, "C:\\Temp\\CW1A2C.0"},
        {"a drive's root", u"D:\\", true, 1252, "D:\\CW1A2C.0"},
        {"a name outside the code page, by its short name", cyrillic, true, 1252,
         "C:\\Users\\______~1\\AppData\\Local\\Temp\\CW1A2C.0"},
        {"a name that ends in 0x83 0x5C under code page 932", u"C:\\Temp\\ソ", true, 932, "C:\\Temp\\\x83\x5C\\CW1A2C.0"},
    };
    for (auto &c : cases) {
        FromARefusingFolder();
        hostwin::SetAnsiCodePage(c.codePage);
        hostwin::SetShortNames(c.shortNames);
        hostwin::SetTempFolder(c.temp);
        InstallPackage();
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
        EXPECT_EQ(c.folder, hostwin::Starts()[0].currentDirectory) << c.name;
        EXPECT_EQ("install.exe " + c.folder + "\\CARDWI~1.JAR", hostwin::Starts()[0].commandLine) << c.name;
        EXPECT_TRUE(hostwin::FolderEntries(c.temp).empty()) << c.name << ": nothing left";
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
    }
}

/* Another program's folder, or a leftover, is never used: the next name is, ten at most. */
TEST_F(TempFolderTest, ANameThatIsThereAlreadyIsNeverUsed)
{
    struct {
        const char *name;
        int taken; /* CW1A2C.0 to CW1A2C.<taken - 1> are there */
        bool asFiles;
        bool empty = false; /* folders with nothing in them, which a stray RemoveDirectoryA would take */
    } cases[] = {
        {"the first name, a folder", 1, false},
        {"the first name, a file", 1, true},
        {"nine names", 9, false},
        {"all ten names", 10, false},
        {"all ten names, empty folders", 10, false, true},
    };
    for (auto &c : cases) {
        FromARefusingFolder();
        std::vector<std::string> theirs;
        for (int i = 0; i < c.taken; i++) {
            std::string name = "CW1A2C." + std::to_string(i);
            theirs.push_back(name);
            if (c.asFiles) {
                hostwin::PutFile(std::string(kTemp) + "\\" + name, "theirs");
            } else {
                hostwin::MakeFolder(std::string(kTemp) + "\\" + name);
                if (!c.empty)
                    hostwin::PutFile(std::string(kTemp) + "\\" + name + "\\" PACKAGE_FILE_NAME, "PK theirs");
            }
        }
        std::sort(theirs.begin(), theirs.end());
        InstallPackage();
        if (c.taken < 10) {
            std::string folder = std::string(kTemp) + "\\CW1A2C." + std::to_string(c.taken);
            ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
            EXPECT_EQ(folder, hostwin::Starts()[0].currentDirectory) << c.name;
            EXPECT_EQ("install.exe " + folder + "\\CARDWI~1.JAR", hostwin::Starts()[0].commandLine) << c.name;
            EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
        } else {
            EXPECT_TRUE(hostwin::Starts().empty()) << c.name;
            ASSERT_EQ(1u, hostwin::MessageBoxes().size()) << c.name;
            EXPECT_EQ(std::string(FAILURE_TEXT(FAILURE_WRITE)) + kArchive, hostwin::MessageBoxes()[0].text) << c.name;
        }
        EXPECT_EQ(theirs, hostwin::FolderEntries(kTempW)) << c.name << ": theirs alone are left";
        for (const std::string &name : theirs) {
            if (c.empty)
                continue;
            std::string path = std::string(kTemp) + "\\" + name + (c.asFiles ? "" : "\\" PACKAGE_FILE_NAME);
            EXPECT_EQ(c.asFiles ? "theirs" : "PK theirs", hostwin::FileBytes(path)) << c.name << ": as it was";
        }
    }
}

/* The box, only now: it names the working folder's path, as it did when that was the only try. */
TEST_F(TempFolderTest, ATempFolderThatCannotTakeTheArchiveEitherIsSaidSo)
{
    auto tempOf = [](size_t length) { return FolderOf(length, 't'); };
    struct {
        const char *name;
        std::function<void()> setUp;
    } cases[] = {
        {"no folder can be made in it", [] { hostwin::SetNoCreate(kTemp); }},
        {"it is not there", [] { hostwin::SetTempFolder("C:\\Gone\\Temp", false); }},
        {"it cannot be read", [] { hostwin::FailCall(Call::GetTempPath, 1, ERROR_ACCESS_DENIED); }},
        {"its path needs more than 260 characters", [] { hostwin::FailCall(Call::GetTempPath, 1, ERROR_SUCCESS, 300); }},
        {"named outside the code page, with no short name",
         [] {
             hostwin::SetShortNames(false);
             hostwin::SetTempFolder(u"C:\\Users\\Пользователь\\Temp");
         }},
        /* With the longest name, "CWFFFFFFFF.9", the archive's path would take 260 characters. */
        {"too deep for the longest name and the archive", [=] { hostwin::SetTempFolder(tempOf(228)); }},
        /* The working folder makes no file: the first write, flush and close are those in our folder. */
        {"the write fails", [] { hostwin::FailCall(Call::WriteFile, 1, ERROR_DISK_FULL); }},
        {"the write stops short", [] { hostwin::CutWrite(1, 1000, true); }},
        {"the flush fails", [] { hostwin::FailCall(Call::FlushFileBuffers, 1, ERROR_DISK_FULL); }},
        {"the close fails", [] { hostwin::FailCall(Call::CloseHandle, 1, ERROR_WRITE_FAULT); }},
        {"every one of the ten tries fails",
         [] {
             for (int nth = 1; nth <= 10; nth++)
                 hostwin::FailCall(Call::CreateDirectory, nth, ERROR_ACCESS_DENIED);
         }},
    };
    for (auto &c : cases) {
        FromARefusingFolder();
        c.setUp();
        InstallPackage();
        EXPECT_TRUE(hostwin::Starts().empty()) << c.name;
        ASSERT_EQ(1u, hostwin::MessageBoxes().size()) << c.name;
        EXPECT_EQ(std::string(FAILURE_TEXT(FAILURE_WRITE)) + kArchive, hostwin::MessageBoxes()[0].text) << c.name;
        EXPECT_EQ(nullptr, hostwin::MessageBoxes()[0].owner) << c.name;
        ExpectNothingLeft(c.name);
    }
    /* One character less, and the longest name would fit: the road goes on. */
    FromARefusingFolder();
    hostwin::SetTempFolder(tempOf(227));
    InstallPackage();
    ASSERT_EQ(1u, hostwin::Starts().size());
    EXPECT_EQ(tempOf(227) + "\\CW1A2C.0", hostwin::Starts()[0].currentDirectory);
    EXPECT_EQ(227u + 1 + 12 + 1 + 18, (tempOf(227) + "\\CWFFFFFFFF.9\\" PACKAGE_FILE_NAME).size()) << "259";
}

/* A working folder that refuses the archive alone: an older one in it, read-only, and room for anything
   else. A temp road that fails must leave it so: no folder of a relative name made in it, nothing started,
   and the box. */
class OlderArchiveTest : public TempFolderTest {
protected:
    static void FromAFolderWithAnOlderArchive()
    {
        hostwin::Reset();
        hostwin::PutFile(kArchive, "PK an older archive");
        hostwin::SetReadOnly(kArchive);
        RegisterInstaller("install.exe %1");
    }
    static void ExpectTheBoxAndNothingNew(const std::string &name, const std::vector<std::string> &inTemp)
    {
        EXPECT_TRUE(hostwin::Starts().empty()) << name;
        ASSERT_EQ(1u, hostwin::MessageBoxes().size()) << name;
        EXPECT_EQ(std::string(FAILURE_TEXT(FAILURE_WRITE)) + kArchive, hostwin::MessageBoxes()[0].text) << name;
        EXPECT_EQ(std::vector<std::string>{PACKAGE_FILE_NAME}, hostwin::FolderEntries(u"C:\\Setup"))
            << name << ": nothing new in the working folder";
        EXPECT_EQ("PK an older archive", hostwin::FileBytes(kArchive)) << name;
        EXPECT_EQ(inTemp, hostwin::FolderEntries(kTempW)) << name << ": the temp folder as it was";
        EXPECT_EQ(0, hostwin::OpenFileHandles()) << name;
    }
};

TEST_F(OlderArchiveTest, ATempRoadThatFailsMakesNothingInTheWorkingFolder)
{
    /* Under the usual temp folder, as deep in all as DeepestTemp and one more. */
    static const std::string tooDeep(DeepestTemp().size() + 1 - sizeof HOSTWIN_TEMP_FOLDER, 'd');
    std::vector<std::string> allTaken;
    for (int i = 0; i < OWN_FOLDER_TRIES; i++)
        allTaken.push_back("CW1A2C." + std::to_string(i));
    struct {
        const char *name;
        std::function<void()> setUp;
        std::vector<std::string> inTemp; /* before and after */
    } cases[] = {
        {"the temp path cannot be read", [] { hostwin::FailCall(Call::GetTempPath, 1, ERROR_ACCESS_DENIED); }, {}},
        {"the temp path needs more than its buffer",
         [] { hostwin::FailCall(Call::GetTempPath, 1, ERROR_SUCCESS, MAX_PATH + 1); }, {}},
        {"named outside the code page, with no short name",
         [] {
             hostwin::SetShortNames(false);
             hostwin::SetTempFolder(u"" HOSTWIN_TEMP_FOLDER "\\Временные");
         },
         {"Временные"}},
        {"too deep for the longest name and the archive",
         [] { hostwin::SetTempFolder(std::string(kTemp) + "\\" + tooDeep); }, {tooDeep}},
        /* The tenth folder is empty: removing it by mistake would succeed. */
        {"all the names taken, the last by an empty folder",
         [&] {
             for (const std::string &name : allTaken) {
                 hostwin::MakeFolder(std::string(kTemp) + "\\" + name);
                 if (name != allTaken.back())
                     hostwin::PutFile(std::string(kTemp) + "\\" + name + "\\" PACKAGE_FILE_NAME, "PK theirs");
             }
         },
         allTaken},
    };
    for (auto &c : cases) {
        FromAFolderWithAnOlderArchive();
        c.setUp();
        InstallPackage();
        ExpectTheBoxAndNothingNew(c.name, c.inTemp);
    }
}

/* The temp path fills its buffer of MAX_PATH characters with its NUL at 259 characters, backslash included;
   one of 260 does not fit. Even at 259 the longest folder name leaves no room for the archive, unless the
   8.3 form that a name outside the code page needs is shorter; it may be longer too, and then not fit. */
TEST_F(OlderArchiveTest, TempPathsAtTheEdgeOfTheirBuffer)
{
    /* "C:\Пользователь\" and one name of 't', 'u' or 'v': its short form is "C:\______~1\TTTTTT~1". */
    auto tempOf = [](size_t pathLength, const std::u16string &first, char16_t c) {
        return u"C:\\" + first + u"\\" + std::u16string(pathLength - 1 - 4 - first.size(), c);
    };
    const std::u16string cyrillic = u"Пользователь";
    /* "C:\Дом" and names of eight 't' or fewer, which are their own 8.3 names: only "Дом" changes, to the
       two characters longer "___~1". */
    auto growingTemp = [](size_t pathLength) {
        std::u16string temp = u"C:\\Дом";
        while (temp.size() + 1 < pathLength)
            temp += u"\\" + std::u16string(std::min<size_t>(8, pathLength - temp.size() - 2), u't');
        return temp;
    };
    struct {
        const char *name;
        std::u16string temp; /* without its backslash */
        std::string folder;  /* the folder made, as the installer is given it; empty: none, the box */
        UINT codePage = 1252;
        DWORD processId = HOSTWIN_PROCESS_ID;
        std::string shortFolder = folder; /* as the command line names it */
    } cases[] = {
        {"259 characters", tempOf(MAX_PATH - 1, u"Temp", u't'), ""},
        {"259 characters outside the code page, by its 8.3 form", tempOf(MAX_PATH - 1, cyrillic, u'u'),
         "C:\\______~1\\UUUUUU~1\\CW1A2C.0"},
        {"260 characters", tempOf(MAX_PATH, u"Temp", u'v'), ""},
        {"258 characters outside the code page, whose 8.3 form has 260", growingTemp(MAX_PATH - 2), ""},
        /* UTF-8 holds every name, and refuses the question of an exact form: a second conversion answers. */
        {"259 characters under the UTF-8 code page", tempOf(MAX_PATH - 1, u"Temp", u't'), "", 65001},
        /* The longest name of ours, in the deepest temp folder: an archive's path of 259 characters. */
        {"as deep as the longest name of ours allows", Wide(DeepestTemp()), DeepestTemp() + "\\CWFFFFFFFF.0", 1252,
         0xFFFFFFFFu, "C:\\TTTTTT~1\\CWFFFF~1.0"},
    };
    for (auto &c : cases) {
        FromAFolderWithAnOlderArchive();
        hostwin::SetAnsiCodePage(c.codePage);
        hostwin::SetProcessId(c.processId);
        hostwin::SetTempFolder(c.temp);
        WCHAR given[MAX_PATH + 8];
        EXPECT_EQ(c.temp.size() + 1 + (c.temp.size() + 1 < MAX_PATH ? 0 : 1), GetTempPathW(MAX_PATH, given))
            << c.name << ": the temp path's length";
        EXPECT_TRUE(c.temp != growingTemp(MAX_PATH - 2) || GetShortPathNameW(given, NULL, 0) == MAX_PATH + 1)
            << c.name << ": the 8.3 form's length";
        InstallPackage();
        EXPECT_TRUE(hostwin::FolderEntries(c.temp).empty()) << c.name << ": nothing left in the temp folder";
        if (c.folder.empty()) {
            ExpectTheBoxAndNothingNew(c.name, {});
            continue;
        }
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
        EXPECT_EQ(c.folder, hostwin::Starts()[0].currentDirectory) << c.name;
        EXPECT_EQ("install.exe " + c.shortFolder + "\\CARDWI~1.JAR", hostwin::Starts()[0].commandLine) << c.name;
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
        EXPECT_EQ(std::vector<std::string>{PACKAGE_FILE_NAME}, hostwin::FolderEntries(u"C:\\Setup")) << c.name;
    }
}

/* Called on its own, the folder maker says whether it made a folder: when it cannot, it makes none,
   anywhere, and writes nothing past its buffers. */
TEST_F(TempFolderTest, TheFolderMakerSaysWhenItMakesNothing)
{
    const std::string deepest = DeepestTemp(), tooDeep = FolderOf(deepest.size() + 1, 't');
    struct {
        const char *name;
        std::string temp; /* empty: the usual one */
        std::function<void()> setUp;
        const char *fileName;
        int made;
    } cases[] = {
        {"the temp path cannot be read", "", [] { hostwin::FailCall(Call::GetTempPath, 1, ERROR_ACCESS_DENIED); },
         PACKAGE_FILE_NAME, 0},
        {"the temp path needs more than its buffer", "",
         [] { hostwin::FailCall(Call::GetTempPath, 1, ERROR_SUCCESS, MAX_PATH + 1); }, PACKAGE_FILE_NAME, 0},
        {"too deep for the longest name and the file", tooDeep, [] {}, PACKAGE_FILE_NAME, 0},
        {"too deep for the longest name and a file one longer", deepest, [] {}, "x" PACKAGE_FILE_NAME, 0},
        {"as deep as the longest name and the file allow", deepest, [] {}, PACKAGE_FILE_NAME, 1},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        const std::string temp = c.temp.empty() ? kTemp : c.temp;
        hostwin::SetTempFolder(temp);
        c.setUp();
        Guarded<MAX_PATH> folder, path;
        EXPECT_EQ(c.made, MakeOwnTempFolder(c.fileName, folder.data(), path.data())) << c.name;
        EXPECT_TRUE(folder.Intact() && path.Intact()) << c.name << ": written past a buffer of MAX_PATH";
        EXPECT_TRUE(hostwin::FolderEntries(u"C:\\Setup").empty()) << c.name << ": nothing in the working folder";
        if (!c.made) {
            EXPECT_TRUE(hostwin::FolderEntries(Wide(temp)).empty()) << c.name << ": nothing in the temp folder";
            continue;
        }
        const std::string made = temp + "\\CW1A2C.0";
        EXPECT_EQ(made, folder.data()) << c.name;
        EXPECT_EQ(made + "\\" + c.fileName, path.data()) << c.name;
        EXPECT_EQ(std::vector<std::string>{"CW1A2C.0"}, hostwin::FolderEntries(Wide(temp))) << c.name;
        EXPECT_EQ(MAX_PATH - 1, (int)(temp + "\\" OWN_FOLDER_LONGEST "\\" + c.fileName).size())
            << c.name << ": the table's own arithmetic";
    }
}

/* A working folder that gives no path names the file in the box, as before: never a path cut short, nor
   one with the "?" that the code page puts for what it lacks. */
TEST_F(TempFolderTest, WithNoWorkingFolderPathTheBoxNamesTheFile)
{
    struct {
        const char *name;
        std::u16string folder;
    } cases[] = {
        {"too deep for the archive's name", Wide(TooDeep())},
        {"named outside the code page, with no short name", u"C:\\Загрузки"},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetCurrentDirectory(c.folder);
        hostwin::SetShortNames(false);
        hostwin::SetNoCreate(kTemp);
        RegisterInstaller("install.exe %1");
        InstallPackage();
        ASSERT_EQ(1u, hostwin::MessageBoxes().size()) << c.name;
        EXPECT_EQ(FAILURE_TEXT(FAILURE_WRITE) PACKAGE_FILE_NAME, hostwin::MessageBoxes()[0].text) << c.name;
        EXPECT_TRUE(hostwin::Starts().empty()) << c.name;
    }
}

/* Archive and folder go on every road from our own folder, also those that start nothing. */
TEST_F(TempFolderTest, TheRoadsThatStartNothingLeaveNothingInTemp)
{
    const std::string command = "install.exe " + kOwnShortArchive;
    struct {
        const char *name;
        const char *registered;
        std::vector<ChildScript> scripts;
        std::function<void()> setUp;
        size_t starts;
        std::string box; /* empty: none */
    } cases[] = {
        {"no program for .sis", nullptr, {}, [] {}, 0, ""},
        {"no short path", "install.exe %1", {}, [] { hostwin::FailCall(Call::GetShortPathName, 1, ERROR_ACCESS_DENIED); },
         0, ""},
        {"a command line that does not fit", "i.exe %1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1", {}, [] {}, 0,
         ""},
        {"a start that fails", "install.exe %1", {{ERROR_FILE_NOT_FOUND}}, [] {}, 1,
         FAILURE_TEXT(FAILURE_START) + command},
        {"an elevation declined", "install.exe %1", {{ERROR_ELEVATION_REQUIRED}, {ERROR_CANCELLED}}, [] {}, 1, ""},
        {"an elevated start with nothing to wait for", "install.exe %1",
         {{ERROR_ELEVATION_REQUIRED}, {0, {0}, -1, 0, true}}, [] {}, 1, FAILURE_TEXT(FAILURE_START) + command},
        {"a first exit-code query that fails", "install.exe %1", {{0, {STILL_ACTIVE, 0}, -1, 1}}, [] {}, 1, ""},
    };
    for (auto &c : cases) {
        FromARefusingFolder(c.registered);
        for (const ChildScript &script : c.scripts)
            hostwin::ScriptChild(script);
        c.setUp();
        bool started = false, archiveThere = false;
        hostwin::SetStartHook([&] {
            started = true;
            archiveThere = hostwin::FileBytes(kOwnArchive) == ReadHostFile(CARDWICK_ARCHIVE_PATH);
        });
        InstallPackage();
        EXPECT_EQ(c.starts, hostwin::Starts().size()) << c.name;
        std::string box = hostwin::MessageBoxes().empty() ? "" : hostwin::MessageBoxes()[0].text;
        EXPECT_EQ(c.box, box) << c.name;
        EXPECT_LE(hostwin::MessageBoxes().size(), 1u) << c.name;
        EXPECT_EQ(started, archiveThere) << c.name << ": a program that starts has the archive whole";
        ExpectNothingLeft(c.name);
    }
}

/* What the installer leaves in our folder is not ours to delete: the folder stays with it. */
TEST_F(TempFolderTest, AFileTheInstallerLeftInTheFolderKeepsIt)
{
    FromARefusingFolder();
    hostwin::SetStartHook([] { hostwin::PutFile(kOwnFolder + "\\install.log", "the installer's"); });
    InstallPackage();
    ASSERT_EQ(1u, hostwin::Starts().size());
    EXPECT_EQ(std::vector<std::string>{"install.log"}, hostwin::FolderEntries(Wide(kOwnFolder)))
        << "the archive is gone, the installer's file stays";
}

}

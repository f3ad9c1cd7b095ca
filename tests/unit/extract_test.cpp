#include "fixture.h"

#include "install/extract.h"
#include "install/handoff.h"
#include "buildcfg.h"

namespace {

using hostwin::Call;

class ExtractTest : public HostTest {};

std::string WorkingFolderPath(const char *name)
{
    Guarded<MAX_PATH> path;
    MakeWorkingFolderPath(name, path.data());
    EXPECT_TRUE(path.Intact()) << "written past the 260-byte path buffer";
    return path.data();
}

/* count times U+30BD in code page 932: 0x83 0x5C, one character whose second byte is the backslash's. */
std::string So932(int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += "\x83\x5C";
    return text;
}

TEST_F(ExtractTest, WorkingFolderPathJoinsWithOneBackslash)
{
    struct {
        const char *folder, *name, *expected;
    } cases[] = {
        {"D:\\", "license.txt", "D:\\license.txt"},
        {"D:\\Setup", "license.txt", "D:\\Setup\\license.txt"},
        {"D:\\Setup\\", "license.txt", "D:\\Setup\\license.txt"},
        {"C:\\My Files\\Cardwick Setup", "cardwick_ostra.jar", "C:\\My Files\\Cardwick Setup\\cardwick_ostra.jar"},
        {"\\\\server\\share\\", "a.txt", "\\\\server\\share\\a.txt"},
    };
    for (auto &c : cases) {
        hostwin::SetCurrentDirectory(c.folder, false);
        EXPECT_EQ(c.expected, WorkingFolderPath(c.name)) << "folder " << c.folder;
    }
}

/* Code page 932: 0x83 0x5C is one character (U+30BD), whose second byte is the backslash's. */
TEST_F(ExtractTest, WorkingFolderPathDropsOnlyABackslashOfItsOwn)
{
    struct {
        const char *name;
        UINT codePage;
        const char *folder, *expected;
    } cases[] = {
        {"1252 drive root", 1252, "D:\\", "D:\\license.txt"},
        {"1252 plain folder", 1252, "C:\\Setup", "C:\\Setup\\license.txt"},
        {"1252 0x83 is a character, 0x5C a backslash", 1252, "C:\\Setup\\\x83\\", "C:\\Setup\\\x83\\license.txt"},
        {"932 drive root", 932, "D:\\", "D:\\license.txt"},
        {"932 plain folder with a backslash", 932, "C:\\Setup\\", "C:\\Setup\\license.txt"},
        {"932 ends in a character whose second byte is 0x5C", 932, "C:\\Setup\\\x83\x5C",
         "C:\\Setup\\\x83\x5C\\license.txt"},
        {"932 the same character twice", 932, "C:\\\x83\x5C\x83\x5C", "C:\\\x83\x5C\x83\x5C\\license.txt"},
        {"932 a real backslash after such a character", 932, "C:\\Setup\\\x83\x5C\\",
         "C:\\Setup\\\x83\x5C\\license.txt"},
        /* 0x81 0x81 is one character: the byte before the last one is a lead byte, yet the backslash is real. */
        {"932 a real backslash after a character whose second byte is a lead byte", 932, "C:\\\x81\x81\\",
         "C:\\\x81\x81\\license.txt"},
        {"932 single-byte katakana before a backslash", 932, "C:\\\xB1\\", "C:\\\xB1\\license.txt"},
    };
    for (auto &c : cases) {
        hostwin::SetAnsiCodePage(c.codePage);
        hostwin::SetCurrentDirectory(c.folder, false);
        EXPECT_EQ(c.expected, WorkingFolderPath("license.txt")) << c.name;
    }
}

/* A folder whose ANSI name is not its own ("?" for what the code page lacks, or a best fit that may name
   another folder) is reached by its short name; with none, there is no path. */
TEST_F(ExtractTest, WorkingFolderPathOfAFolderNamedOutsideTheCodePage)
{
    const std::string ansi65 = So932(65);
    struct {
        const char *name;
        UINT codePage;
        std::u16string folder;
        bool shortNames;
        std::string expected;
        std::string ansiFolder = ""; /* instead of folder */
    } cases[] = {
        {"Cyrillic", 1252, u"C:\\Загрузки", true, "C:\\______~1\\license.txt"},
        {"Cyrillic, no short names", 1252, u"C:\\Загрузки", false, ""},
        {"Cyrillic deeper down", 1252, u"C:\\Users\\Вася\\Downloads", true, "C:\\Users\\____~1\\DOWNLO~1\\license.txt"},
        {"a best fit, not the folder", 1252, u"C:\\Łódź", true, "C:\\__D_~1\\license.txt"},
        {"a best fit, no short names", 1252, u"C:\\Łódź", false, ""},
        {"with a trailing backslash", 1252, u"C:\\Łódź\\", true, "C:\\__D_~1\\license.txt"},
        {"1252 holds it: kept byte for byte", 1252, u"C:\\Données", true, "C:\\Donn\xE9" "es\\license.txt"},
        {"1252 holds it, no short names", 1252, u"C:\\Données", false, "C:\\Donn\xE9" "es\\license.txt"},
        {"932 lacks it", 932, u"C:\\Łódź", true, "C:\\__D_~1\\license.txt"},
        /* 134 characters, 264 bytes in code page 932: the ANSI form does not fit, the short one does. */
        {"932 needs more than 260 bytes", 932, u"", true,
         "C:\\\x83\x5C\x83\x5C\x83\x5C~1\\\x83\x5C\x83\x5C\x83\x5C~1\\license.txt", "C:\\" + ansi65 + "\\" + ansi65},
        {"932 needs more than 260 bytes, no short names", 932, u"", false, "", "C:\\" + ansi65 + "\\" + ansi65},
        {"UTF-8 holds every name", CP_UTF8, u"C:\\Загрузки", true, "C:\\\u0417\u0430\u0433\u0440\u0443\u0437\u043A\u0438\\license.txt"},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetAnsiCodePage(c.codePage);
        if (c.ansiFolder.empty())
            hostwin::SetCurrentDirectory(c.folder);
        else
            hostwin::SetCurrentDirectory(c.ansiFolder);
        hostwin::SetShortNames(c.shortNames);
        EXPECT_EQ(c.expected, WorkingFolderPath("license.txt")) << c.name;
    }
    EXPECT_EQ(264u, ("C:\\" + ansi65 + "\\" + ansi65).size()) << "the table's own arithmetic";
}

TEST_F(ExtractTest, WorkingFolderPathWhenTheShortNameCannotBeHad)
{
    struct {
        const char *name;
        DWORD error, result;
    } cases[] = {
        {"the call fails", ERROR_ACCESS_DENIED, 0},
        {"it would need more than 260 characters", ERROR_SUCCESS, 300},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetCurrentDirectory(u"C:\\Загрузки");
        hostwin::FailCall(Call::GetShortPathName, 1, c.error, c.result);
        EXPECT_EQ("", WorkingFolderPath("license.txt")) << c.name;
    }
}

TEST_F(ExtractTest, WorkingFolderPathIsEmptyRatherThanCutShort)
{
    /* 259 characters in all is the most a path may have; the current directory has a 260-byte buffer. */
    const std::string folder = "C:\\" + std::string(256 - 12, 'f'); /* folder + "\" + 11-character name = 259 */
    const std::string longestFolder = "C:\\" + std::string(255, 'f') + "\\"; /* 259 characters */
    struct {
        const char *name;
        std::string currentDirectory, fileName, expected;
        bool failRead;
    } cases[] = {
        {"a path of 259 characters", folder, "license.txt", folder + "\\license.txt", false},
        {"a path of 260 characters", folder + "g", "license.txt", "", false},
        {"a current directory of 259 characters, read whole", longestFolder, "", longestFolder, false},
        {"a current directory of 259 characters, no room for a name", longestFolder, "license.txt", "", false},
        {"a current directory of 260 characters", longestFolder + "g", "", "", false},
        {"a current directory far longer than its buffer", "C:\\" + std::string(300, 'f'), "license.txt", "", false},
        {"a current directory that cannot be read", "C:\\Setup", "license.txt", "", true},
    };
    for (auto &c : cases) {
        hostwin::SetCurrentDirectory(c.currentDirectory, false);
        if (c.failRead)
            hostwin::FailCall(Call::GetCurrentDirectory, 1, ERROR_ACCESS_DENIED);
        EXPECT_EQ(c.expected, WorkingFolderPath(c.fileName.c_str())) << c.name;
    }
    EXPECT_EQ(259u, longestFolder.size()) << "the table's own arithmetic";
}

/* Code page 932 at the buffer's edge: a folder whose ANSI form is 259 bytes (U+30BD is two of them, the
   second 0x5C) converts whole into 260 bytes with its NUL, leaves no room for a backslash, and only a
   backslash of its own may be dropped to make some. */
TEST_F(ExtractTest, WorkingFolderPathAtTheEdgeOfTheBufferUnderCodePage932)
{
    /* Two folders deep: a host file name holds at most 255 bytes, 85 such characters in UTF-8. */
    const std::string first = "C:\\" + So932(64) + "\\";
    const std::string shortFolder = "C:\\" + So932(3) + "~1\\" + So932(3) + "~1";
    struct {
        const char *name;
        std::string currentDirectory;
        const char *fileName;
        std::string expected;
    } cases[] = {
        {"258 bytes: room for the backslash", first + So932(63), "", first + So932(63) + "\\"},
        {"259 bytes, the last character's second byte 0x5C: no room", first + "a" + So932(63), "", ""},
        {"259 bytes and a name", first + "a" + So932(63), "x", ""},
        {"259 bytes with a backslash of its own", first + So932(63) + "\\", "", first + So932(63) + "\\"},
        {"260 bytes: the ANSI form does not fit, the short name does", first + So932(64), "x", shortFolder + "\\x"},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetAnsiCodePage(932);
        hostwin::SetCurrentDirectory(c.currentDirectory);
        EXPECT_EQ(c.expected, WorkingFolderPath(c.fileName)) << c.name;
    }
    EXPECT_EQ(259u, (first + "a" + So932(63)).size()) << "the table's own arithmetic";
}

/* Nothing of a folder read before may stand in for one that could not be read: each row first makes a
   path, then the current directory fails to come. */
TEST_F(ExtractTest, WorkingFolderPathAfterACurrentDirectoryThatDoesNotCome)
{
    struct {
        const char *name;
        std::function<void()> setUp;
    } cases[] = {
        {"GetCurrentDirectoryW fails", [] { hostwin::FailCall(Call::GetCurrentDirectory, 1, ERROR_ACCESS_DENIED); }},
        {"it fails with a last error of 0", [] { hostwin::FailCall(Call::GetCurrentDirectory, 1, ERROR_SUCCESS); }},
        {"it needs more than 260 characters",
         [] { hostwin::SetCurrentDirectory("C:\\" + std::string(300, 'f'), false); }},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        ASSERT_EQ("C:\\Setup\\license.txt", WorkingFolderPath("license.txt")) << c.name;
        c.setUp();
        EXPECT_EQ("", WorkingFolderPath("license.txt")) << c.name;
    }
}

TEST_F(ExtractTest, WritesEachResourceExactly)
{
    struct {
        const char *type;
        WORD id;
        const char *source;
        size_t size;
    } cases[] = {
        {"LIC", IDR_LICENSE_TEXT, CARDWICK_LICENSE_PATH, CARDWICK_LICENSE_SIZE},
        {"SIS", IDR_PACKAGE, CARDWICK_ARCHIVE_PATH, CARDWICK_ARCHIVE_SIZE},
    };
    for (auto &c : cases) {
        HANDLE held = ExtractResourceToFile(g_hInstance, c.type, c.id, "C:\\Setup\\out.bin");
        ASSERT_NE(INVALID_HANDLE_VALUE, held) << c.type;
        std::string written = hostwin::FileBytes("C:\\Setup\\out.bin");
        EXPECT_EQ(c.size, written.size()) << c.type;
        EXPECT_TRUE(written == ReadHostFile(c.source)) << c.type << " differs from " << c.source;
        EXPECT_EQ(1, hostwin::OpenFileHandles()) << c.type << ": the file is held";
        std::string read(c.size + 1, '\x5a');
        DWORD count = 0;
        EXPECT_TRUE(ReadFile(held, &read[0], (DWORD)read.size(), &count, NULL)) << c.type << ": for reading";
        EXPECT_TRUE(read.substr(0, count) == written) << c.type << ": " << count << " bytes read through the hold";
        EXPECT_FALSE(WriteFile(held, "x", 1, &count, NULL)) << c.type << ": and not for writing";
        EXPECT_TRUE(CloseHandle(held));
    }
    HANDLE held = ExtractResourceToFile(g_hInstance, "LIC", IDR_LICENSE_TEXT, "C:\\Setup\\out.bin");
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    CloseHandle(held);
    std::string license = hostwin::FileBytes("C:\\Setup\\out.bin");
    EXPECT_EQ("\r\n", license.substr(license.size() - 2)) << "a longer old file leaves no tail";
    EXPECT_EQ(std::string::npos, license.find('\0'));
    EXPECT_TRUE(hostwin::DebugOutput().empty());
}

TEST_F(ExtractTest, FailuresGiveNoHandleLeaveNoFileOfTheirOwnAndSaySoOnlyForAFailedWrite)
{
    const char *path = "C:\\Setup\\license.txt";
    struct {
        const char *name;
        const char *type;
        WORD id;
        std::function<void()> setUp;
        bool exists;
        const char *content; /* nullptr: whatever was extracted */
        size_t debugLines;
    } cases[] = {
        {"type and id that do not belong together", "LIC", IDR_PACKAGE, [] {}, false, "", 0},
        {"resource not found", "LIC", 999, [] {}, false, "", 0},
        {"load fails", "LIC", IDR_LICENSE_TEXT, [] { hostwin::FailCall(Call::LoadResource, 1, 0); }, false, "", 0},
        {"lock fails", "LIC", IDR_LICENSE_TEXT, [] { hostwin::FailCall(Call::LockResource, 1, 0); }, false, "", 0},
        {"read-only file stays", "LIC", IDR_LICENSE_TEXT,
         [=] {
             hostwin::PutFile(path, "old");
             hostwin::SetReadOnly(path);
         },
         true, "old", 0},
        {"file held open elsewhere stays", "LIC", IDR_LICENSE_TEXT,
         [=] {
             hostwin::PutFile(path, "old");
             hostwin::HoldFile(path);
         },
         true, "old", 0},
        {"folder without create rights", "LIC", IDR_LICENSE_TEXT, [] { hostwin::SetNoCreate("C:\\Setup"); }, false, "", 0},
        {"write fails", "LIC", IDR_LICENSE_TEXT, [] { hostwin::FailCall(Call::WriteFile, 1, ERROR_DISK_FULL); }, false,
         "", 1},
        {"write fails after half the data", "LIC", IDR_LICENSE_TEXT,
         [] { hostwin::CutWrite(1, CARDWICK_LICENSE_SIZE / 2); }, false, "", 1},
        {"write reports success for half the data", "LIC", IDR_LICENSE_TEXT,
         [] { hostwin::CutWrite(1, CARDWICK_LICENSE_SIZE / 2, true); }, false, "", 0},
        {"write reports success for all but the last byte", "SIS", IDR_PACKAGE,
         [] { hostwin::CutWrite(1, CARDWICK_ARCHIVE_SIZE - 1, true); }, false, "", 0},
        {"an older writable file, then a cut write", "LIC", IDR_LICENSE_TEXT,
         [=] {
             hostwin::PutFile(path, "old");
             hostwin::CutWrite(1, 10);
         },
         false, "", 1},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        c.setUp();
        EXPECT_EQ(INVALID_HANDLE_VALUE, ExtractResourceToFile(g_hInstance, c.type, c.id, path)) << c.name;
        EXPECT_EQ(c.exists, hostwin::FileExists(path)) << c.name;
        if (c.exists) {
            EXPECT_EQ(c.content, hostwin::FileBytes(path)) << c.name;
        }
        ASSERT_EQ(c.debugLines, hostwin::DebugOutput().size()) << c.name;
        if (c.debugLines) {
            EXPECT_EQ(WRITE_FAILED_DEBUG_LINE, hostwin::DebugOutput()[0]);
        }
        EXPECT_EQ(0, hostwin::OpenFileHandles()) << c.name;
    }
}

const DWORD kPiece = EXTRACT_PIECE_SIZE;

/* Bytes that differ from piece to piece and within each, so a piece written twice, skipped or out of
   place shows. */
std::string ArchiveOf(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t x = 2463534242u;
    for (char &b : bytes) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = (char)x;
    }
    return bytes;
}

std::vector<DWORD> WriteCounts()
{
    std::vector<DWORD> counts;
    for (const hostwin::FileWrite &write : hostwin::Writes())
        counts.push_back(write.count);
    return counts;
}

TEST_F(ExtractTest, TheArchiveGoesInPiecesOfAFixedSize)
{
    struct {
        const char *name;
        size_t size;
        std::vector<DWORD> pieces;
    } cases[] = {
        {"several pieces and a part", 3 * (size_t)kPiece + 17, {kPiece, kPiece, kPiece, 17}},
        {"exactly one piece", kPiece, {kPiece}},
        {"a piece and one byte", kPiece + 1, {kPiece, 1}},
        {"one byte short of a piece", kPiece - 1, {kPiece - 1}},
        {"exactly two pieces", 2 * (size_t)kPiece, {kPiece, kPiece}},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        const std::string archive = ArchiveOf(c.size);
        hostwin::OverrideResource("SIS", IDR_PACKAGE, archive);
        HANDLE held = ExtractResourceToFile(g_hInstance, "SIS", IDR_PACKAGE, "C:\\Setup\\out.jar");
        ASSERT_NE(INVALID_HANDLE_VALUE, held) << c.name;
        CloseHandle(held);
        EXPECT_EQ(c.pieces, WriteCounts()) << c.name;
        std::string written = hostwin::FileBytes("C:\\Setup\\out.jar");
        EXPECT_EQ(c.size, written.size()) << c.name;
        EXPECT_TRUE(written == archive) << c.name << ": not the resource byte for byte";
        EXPECT_EQ(0, hostwin::OpenFileHandles()) << c.name;
        EXPECT_TRUE(hostwin::DebugOutput().empty()) << c.name;
    }
    EXPECT_LE(kPiece, 1024u * 1024) << "a share may refuse one large write";
}

/* The first piece that is not stored whole ends the write: the cut archive goes, the user is told, and
   nothing is started on it. The temp folder refuses too, so this write is the only one. */
class ArchivePieceTest : public InstallerTest {};

TEST_F(ArchivePieceTest, APieceCutShortOrFailingEndsTheWrite)
{
    const size_t size = 3 * (size_t)kPiece + 100; /* four pieces, the last one short */
    enum How { Fails, CutAndFails, CutAndReportsSuccess };
    struct {
        const char *name;
        int nth;
        How how;
        DWORD stored;
    } cases[] = {
        {"the first piece fails", 1, Fails, 0},
        {"a middle piece fails", 2, Fails, 0},
        {"the last piece fails", 4, Fails, 0},
        {"the first piece is cut, and fails", 1, CutAndFails, kPiece / 2},
        {"a middle piece is cut, and fails", 3, CutAndFails, 1},
        {"the last piece is cut, and fails", 4, CutAndFails, 99},
        {"the first piece stores nothing, and reports success", 1, CutAndReportsSuccess, 0},
        {"a middle piece is one byte short, and reports success", 2, CutAndReportsSuccess, kPiece - 1},
        {"the last piece is one byte short, and reports success", 4, CutAndReportsSuccess, 99},
    };
    const std::string archive = ArchiveOf(size);
    for (auto &c : cases) {
        SetUp();
        hostwin::OverrideResource("SIS", IDR_PACKAGE, archive);
        hostwin::SetNoCreate(HOSTWIN_TEMP_FOLDER);
        if (c.how == Fails)
            hostwin::FailCall(Call::WriteFile, c.nth, ERROR_DISK_FULL);
        else
            hostwin::CutWrite(c.nth, c.stored, c.how == CutAndReportsSuccess);
        InstallPackage();
        EXPECT_EQ((size_t)c.nth, hostwin::Writes().size()) << c.name << ": no piece after it";
        EXPECT_FALSE(hostwin::FileExists("C:\\Setup\\" PACKAGE_FILE_NAME)) << c.name << ": the cut archive goes";
        ASSERT_EQ(1u, hostwin::MessageBoxes().size()) << c.name;
        EXPECT_EQ(FAILURE_TEXT(FAILURE_WRITE) "C:\\Setup\\" PACKAGE_FILE_NAME, hostwin::MessageBoxes()[0].text) << c.name;
        EXPECT_TRUE(hostwin::Starts().empty()) << c.name;
        EXPECT_EQ(c.how == CutAndReportsSuccess ? 0u : 1u, hostwin::DebugOutput().size()) << c.name;
        EXPECT_EQ(0, hostwin::OpenFileHandles()) << c.name;
    }
}

TEST_F(ArchivePieceTest, AnArchiveOfSeveralPiecesIsHandedOverWhole)
{
    const std::string archive = ArchiveOf(2 * (size_t)kPiece + 1);
    hostwin::OverrideResource("SIS", IDR_PACKAGE, archive);
    std::string handed;
    hostwin::SetStartHook([&] { handed = hostwin::FileBytes("C:\\Setup\\" PACKAGE_FILE_NAME); });
    InstallPackage();
    ASSERT_EQ(1u, hostwin::Starts().size());
    EXPECT_EQ(archive.size(), handed.size());
    EXPECT_TRUE(handed == archive) << "the installer got the resource byte for byte";
    EXPECT_EQ((std::vector<DWORD>{kPiece, kPiece, 1}), WriteCounts());
    EXPECT_FALSE(hostwin::FileExists("C:\\Setup\\" PACKAGE_FILE_NAME)) << "gone after the wait";
    EXPECT_TRUE(hostwin::MessageBoxes().empty());
}

TEST_F(ExtractTest, TheExeHoldsExactlyItsResources)
{
    std::vector<std::string> got;
    for (const hostwin::ResourceEntry &entry : hostwin::Resources()) {
        got.push_back(entry.type + "/" + entry.name);
        EXPECT_EQ(1033, entry.language) << entry.type << "/" << entry.name;
    }
    std::vector<std::string> expected = {"LIC/#1007", "SIS/#1011", "#5/#101", "#5/#102"};
#ifdef CARDWICK_MANIFEST_FILE
    expected.push_back("#24/#1");
#endif
#ifdef CARDWICK_VERSION_INFO
    expected.push_back("#16/#1");
#endif
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, got);
}

}

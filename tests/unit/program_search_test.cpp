/* The search for a program named without a folder, at the limits of its buffers, on both roads that start
   one: the phone installer's and the browser's. A path fills a buffer of MAX_PATH bytes at MAX_PATH - 1
   characters; one more, and there is no path. */
#include "fixture.h"

#include "install/handoff.h"
#include "shell/program.h"
#include "shell/webpage.h"

namespace {

using hostwin::Call;

const char *kAppPaths = "\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
const std::string kSystemTool = std::string(hostwin::kSystemFolder) + "\\tool.exe";
const char *kAddress = "http://a.example/";

/* A road that registers "tool.exe %1" for what it opens and starts that program; the Install road alone
   tells the user when it cannot. */
struct Road {
    const char *name;
    const char *extension;
    void (*take)();
    bool boxWhenNotStarted;
};
const Road kRoads[] = {
    {"Install", ".sis", [] { InstallPackage(); }, true},
    {"web", ".html", [] { OpenWebPage(kAddress); }, false},
};

/* "C:\" and folders of c, `length` characters in all, no name longer than the host's file names allow. */
std::string FolderOf(size_t length, char c)
{
    std::string folder = "C:";
    while (folder.size() < length) {
        size_t left = length - folder.size() - 1;
        size_t name = left > 200 ? (left - 200 < 2 ? 198 : 200) : left;
        folder += "\\" + std::string(name, c);
    }
    return folder;
}
/* tool.exe in a folder of c, the path `length` characters long. */
std::string ToolAt(size_t length, char c) { return FolderOf(length - sizeof "\\tool.exe" + 1, c) + "\\tool.exe"; }

class ProgramSearchTest : public HostTest {
protected:
    static void Begin(const Road &road)
    {
        hostwin::Reset();
        hostwin::SetCurrentDirectory("C:\\Users\\Me\\Downloads");
        Associate(road.extension, "Tool.File", "tool.exe %1");
    }
    /* The program that the road started, nth start from the first; empty when it started none, and then
       no start of any kind. */
    static std::string Started(const Road &road, size_t nth = 0)
    {
        EXPECT_TRUE(hostwin::ShellStarts().empty()) << road.name;
        if (hostwin::Starts().size() > nth)
            return hostwin::Starts()[nth].application;
        EXPECT_EQ(road.boxWhenNotStarted ? 1u : 0u, hostwin::MessageBoxes().size()) << road.name << ": the box";
        if (road.boxWhenNotStarted && !hostwin::MessageBoxes().empty()) {
            EXPECT_EQ(0u, hostwin::MessageBoxes()[0].text.find(FAILURE_TEXT(FAILURE_START) "tool.exe ")) << road.name;
        }
        return "";
    }
};

/* A registration of MAX_PATH - 1 characters is read whole; a longer one is none, and the name is looked for
   in the folders. A program found at a path of MAX_PATH - 1 characters starts; at a longer one, where it is
   the only one, nothing does. */
TEST_F(ProgramSearchTest, LengthsAtTheBuffersLimits)
{
    const std::string registered259 = ToolAt(MAX_PATH - 1, 'a'), registered260 = ToolAt(MAX_PATH, 'b');
    const std::string found259 = ToolAt(MAX_PATH - 1, 'c'), found260 = ToolAt(MAX_PATH, 'd'),
                      found300 = ToolAt(300, 'e');
    auto onPath = [](const std::string &program) {
        PutProgram(program);
        hostwin::SetEnvironment("PATH", std::string(hostwin::kSystemFolder) + ";" + hostwin::kWindowsFolder + ";" +
                                            program.substr(0, program.rfind('\\')));
    };
    struct {
        const char *name;
        std::function<void()> setUp;
        std::string started; /* empty: none */
    } cases[] = {
        {"a registration of 259 characters",
         [&] {
             hostwin::RegPutString(std::string("HKLM") + kAppPaths + "tool.exe", nullptr, registered259);
             PutProgram(registered259);
             PutProgram(kSystemTool);
         },
         registered259},
        {"a registration of 260 characters",
         [&] {
             hostwin::RegPutString(std::string("HKLM") + kAppPaths + "tool.exe", nullptr, registered260);
             PutProgram(registered260);
             PutProgram(kSystemTool);
         },
         kSystemTool},
        {"found at 259 characters", [&] { onPath(found259); }, found259},
        {"found at 260 characters alone", [&] { onPath(found260); }, ""},
        {"found at 300 characters alone", [&] { onPath(found300); }, ""},
    };
    for (const Road &road : kRoads) {
        for (auto &c : cases) {
            Begin(road);
            c.setUp();
            road.take();
            EXPECT_EQ(c.started, Started(road)) << road.name << ", " << c.name;
            EXPECT_EQ(0, hostwin::OpenKeys()) << road.name << ", " << c.name;
        }
    }
    EXPECT_EQ(size_t(MAX_PATH - 1), registered259.size()) << "the table's own arithmetic";
    EXPECT_EQ(size_t(MAX_PATH - 1), found259.size()) << "the table's own arithmetic";
    EXPECT_EQ(size_t(MAX_PATH), registered260.size()) << "the table's own arithmetic";
    EXPECT_EQ(size_t(MAX_PATH), found260.size()) << "the table's own arithmetic";
}

/* The folder list is kept in a static buffer, which the last search filled: a list that does not fit, or
   an expansion that fails, must not leave the search to what that one left there. On either kind of
   Windows the list is its own folders and PATH, nothing before them. */
TEST_F(ProgramSearchTest, TheFolderListAtItsCapacity)
{
    const std::string oldFolder = "C:\\Old", newFolder = "C:\\New";
    /* The longest list searched: the buffer less its NUL and the byte kept back. */
    const size_t longest = PROGRAM_FOLDERS_CAPACITY - 2;
    const struct {
        const char *name;
        bool wow64;
        std::string folders; /* what the list holds before PATH */
    } kinds[] = {
        {"on 32-bit Windows", false, std::string(hostwin::kSystemFolder) + ";" + hostwin::kWindowsFolder + ";"},
        {"under WoW64", true,
         std::string(hostwin::kNativeSystemFolder) + ";" + hostwin::kSystemFolder + ";" + hostwin::kWindowsFolder + ";"},
    };
    struct {
        const char *name;
        size_t listLength; /* 0: the expansion fails */
        std::string started;
    } cases[] = {
        {"a list as long as it can be", longest, newFolder + "\\tool.exe"},
        {"a list one character longer", longest + 1, ""},
        {"an expansion that fails", 0, ""},
    };
    for (const Road &road : kRoads) {
        for (auto &kind : kinds) {
            for (auto &c : cases) {
                std::string name = std::string(road.name) + ", " + kind.name + ", " + c.name;
                Begin(road);
                hostwin::SetWow64(kind.wow64);
                PutProgram(oldFolder + "\\tool.exe");
                hostwin::SetEnvironment("PATH", oldFolder);
                road.take();
                ASSERT_EQ(oldFolder + "\\tool.exe", Started(road)) << name << ": the search that fills the buffer";

                PutProgram(newFolder + "\\tool.exe");
                if (c.listLength == 0) {
                    hostwin::FailCall(Call::ExpandEnvironmentStrings, 1, ERROR_NOT_ENOUGH_MEMORY);
                } else {
                    /* Folders that are not there, then the new one, last in the list. */
                    std::string padding = "C:\\" + std::string(c.listLength - kind.folders.size() - newFolder.size() - 4, 'p');
                    hostwin::SetEnvironment("PATH", padding + ";" + newFolder);
                }
                road.take();
                EXPECT_EQ(c.started, Started(road, 1)) << name;
                if (c.listLength != 0) {
                    ASSERT_FALSE(hostwin::Expansions().empty());
                    EXPECT_EQ(c.listLength + 1, hostwin::Expansions().back().size) << name << ": the list's length";
                }
            }
        }
    }
}

}

#include "fixture.h"

#include "buildcfg.h"
#include "common/lcreg/lcreg.h"
#include "shell/webpage.h"

namespace {

using hostwin::Call;

const char *kDownloads = "C:\\Users\\Me\\Downloads";
const std::string kSystem = std::string(hostwin::kSystemFolder) + "\\";

TEST(WebAddresses, AreTheDocumentedPagesWithinTheirBuffer)
{
    EXPECT_EQ(std::string("http://") + CARDWICK_WEB_HOST + "/onlinedoc.asp?version=" CARDWICK_VERSION "&edition=p900_ostra",
              CARDWICK_DOC_URL);
    EXPECT_EQ(std::string("http://") + CARDWICK_WEB_HOST + "/onlinesup.asp?version=" CARDWICK_VERSION "&edition=ostra",
              CARDWICK_SUPPORT_URL);
    EXPECT_LE(sizeof CARDWICK_DOC_URL - 1, (size_t)WEB_ADDRESS_MAX_LENGTH);
    EXPECT_LE(sizeof CARDWICK_SUPPORT_URL - 1, (size_t)WEB_ADDRESS_MAX_LENGTH);
}

class WebPageTest : public HostTest {};

TEST_F(WebPageTest, StartsTheBrowserWithTheAddressAndDoesNotWait)
{
    struct {
        const char *command, *expected;
    } cases[] = {
        {"\"C:\\Browser\\browser.exe\" \"%1\"", "\"C:\\Browser\\browser.exe\" \"http://a.example/p?x=1&y=2\""},
        {"C:\\Browser\\browser.exe -nohome", "C:\\Browser\\browser.exe -nohome http://a.example/p?x=1&y=2"},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        RegisterBrowser(c.command);
        hostwin::ScriptChild({0, {STILL_ACTIVE}, 1000, 0});
        OpenWebPage("http://a.example/p?x=1&y=2");
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.command;
        const hostwin::StartRecord &start = hostwin::Starts()[0];
        EXPECT_EQ(c.expected, start.commandLine);
        EXPECT_TRUE(start.hasApplication) << c.command;
        EXPECT_EQ("C:\\Browser\\browser.exe", start.application) << c.command;
        EXPECT_FALSE(start.processAttributes || start.threadAttributes || start.inheritHandles);
        EXPECT_FALSE(start.hasEnvironment || start.hasCurrentDirectory);
        EXPECT_EQ(0u, start.creationFlags);
        EXPECT_EQ(sizeof(STARTUPINFOA), start.startup.cb);
        EXPECT_FALSE(hostwin::IsHandleOpen(start.process));
        EXPECT_FALSE(hostwin::IsHandleOpen(start.thread));
        EXPECT_EQ(0, hostwin::ExitCodeQueries(start.process)) << "the browser is not waited for";
        EXPECT_EQ(0u, hostwin::Now()) << "no pause";
    }
}

/* A browser command that names its program without a folder: the file the shell would find starts, named
   as the application, never one that a page had downloaded beside the launcher, which runs from the
   download folder, its working folder too. One found nowhere starts nothing, silently, as every failure
   of this road. */
TEST_F(WebPageTest, TheBrowsersProgramIsTheOneTheShellFinds)
{
    const std::string page = "http://a.example/p?x=1&y=2";
    struct {
        const char *name;
        const char *command;
        std::function<void()> setUp;
        std::string started;     /* the file CreateProcessA was named; empty: nothing started */
        std::string commandLine; /* as the command builds it */
    } cases[] = {
        {"a bare name in the system folder, also beside the launcher", "browser.exe \"%1\"",
         [] {
             PutProgram(kSystem + "browser.exe");
             PutProgram(std::string(kDownloads) + "\\browser.exe");
         },
         kSystem + "browser.exe", "browser.exe \"" + page + "\""},
        {"a bare name without an extension", "browser %1",
         [] {
             PutProgram(kSystem + "browser.exe");
             PutProgram(std::string(kDownloads) + "\\browser.exe");
             PutProgram(std::string(kDownloads) + "\\browser");
         },
         kSystem + "browser.exe", "browser " + page},
        {"a bare name only beside the launcher", "browser.exe \"%1\"",
         [] { PutProgram(std::string(kDownloads) + "\\browser.exe"); }, "", ""},
        {"a bare name nowhere", "browser.exe \"%1\"", [] {}, "", ""},
        {"a quoted path with blanks", "\"C:\\Program Files\\Browser\\browser.exe\" -url \"%1\"",
         [] {
             PutProgram("C:\\Program Files\\Browser\\browser.exe");
             PutProgram(std::string(kDownloads) + "\\browser.exe");
         },
         "C:\\Program Files\\Browser\\browser.exe",
         "\"C:\\Program Files\\Browser\\browser.exe\" -url \"" + page + "\""},
        /* CreateProcessA's own trial of the blanks: the first prefix that is a file. */
        {"an unquoted path with blanks", "C:\\Program Files\\Browser\\browser.exe -url %1",
         [] { PutProgram("C:\\Program Files\\Browser\\browser.exe"); },
         "C:\\Program Files\\Browser\\browser.exe", "C:\\Program Files\\Browser\\browser.exe -url " + page},
        {"an unquoted path with blanks, not there", "C:\\Program Files\\Browser\\browser.exe -url %1",
         [] { PutProgram(std::string(kDownloads) + "\\browser.exe"); }, "", ""},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetCurrentDirectory(kDownloads);
        Associate(".html", "htmlfile", c.command);
        c.setUp();
        OpenWebPage(page.c_str());
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
        EXPECT_TRUE(hostwin::DebugOutput().empty()) << c.name;
        if (c.started.empty()) {
            EXPECT_TRUE(hostwin::Starts().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
        const hostwin::StartRecord &start = hostwin::Starts()[0];
        EXPECT_TRUE(start.hasApplication) << c.name;
        EXPECT_EQ(c.started, start.application) << c.name;
        EXPECT_EQ(c.commandLine, start.commandLine) << c.name << ": the command line as built";
        EXPECT_FALSE(start.hasCurrentDirectory) << c.name;
        EXPECT_FALSE(hostwin::IsHandleOpen(start.process)) << c.name;
        EXPECT_FALSE(hostwin::IsHandleOpen(start.thread)) << c.name;
    }
}

/* The App Paths key's own default value names a program that is there: a road that went on without a
   command line would look up its empty name there, and start it. */
TEST_F(WebPageTest, FailuresDoNothingVisible)
{
    const char *theKeysOwn = "C:\\Tools\\default.exe";
    struct {
        const char *name;
        std::function<void()> setUp;
        size_t starts;
    } cases[] = {
        {"no .html association", [] {}, 0},
        {"program does not exist", [] { Associate(".html", "htmlfile", "missing.exe %1"); }, 0},
        {"program there, but its start fails",
         [] {
             RegisterBrowser("browser.exe %1");
             hostwin::ScriptChild({ERROR_ACCESS_DENIED, {0}, -1, 0});
         },
         1},
        {"a browser command that does not fit its buffer",
         [] { RegisterBrowser("b " + std::string(MAX_PATH - 2, 'r')); }, 0},
        {"command line over 388 bytes", [] { RegisterBrowser(std::string(250, 'b') + " %1 %1"); }, 0},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::RegPutString("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths", nullptr, theKeysOwn);
        PutProgram(theKeysOwn);
        c.setUp();
        OpenWebPage(CARDWICK_DOC_URL);
        EXPECT_EQ(c.starts, hostwin::Starts().size()) << c.name;
        for (const hostwin::StartRecord &start : hostwin::Starts())
            EXPECT_NE(theKeysOwn, start.application) << c.name;
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
        EXPECT_TRUE(hostwin::DebugOutput().empty()) << c.name;
    }
}

TEST_F(WebPageTest, TheOpenerAtItsLimits)
{
    const std::string address = "http://" + std::string(120, 'h'); /* the longest the launcher holds */
    struct {
        const char *name;
        std::string command;
        std::string commandLine; /* empty: nothing is started */
    } cases[] = {
        {"259-character command, address appended: 387", "b " + std::string(257, 'r'),
         "b " + std::string(257, 'r') + " " + address},
        {"260-character command", "b " + std::string(258, 'r'), ""},
        {"387 characters through two placeholders", std::string(131, 'b') + " %1 %1",
         std::string(131, 'b') + " " + address + " " + address},
        {"388 characters through two placeholders", std::string(132, 'b') + " %1 %1", ""},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        RegisterBrowser(c.command);
        OpenWebPage(address.c_str());
        std::string started = hostwin::Starts().empty() ? "" : hostwin::Starts()[0].commandLine;
        EXPECT_EQ(c.commandLine, started) << c.name << ": " << started.size() << " characters started";
    }
    EXPECT_EQ(387u, cases[0].commandLine.size()) << "the table's own arithmetic";
    EXPECT_EQ(387u, cases[2].commandLine.size()) << "the table's own arithmetic";
}

/* The browser the user made the default answers for the address's scheme, then the ".html" choice, then the
   ".html" association; each command line is built and started as ever. */
TEST_F(WebPageTest, TheUsersBrowserComesFirst)
{
    const std::string page = "http://a.example/p?x=1&y=2";
    const std::string chrome = "\"C:\\Chrome\\chrome.exe\" --single-argument %1";
    const std::string firefox = "\"C:\\Firefox\\firefox.exe\" -osint -url \"%1\"";
    struct {
        const char *name;
        std::string address;
        std::function<void()> choose;
        std::string commandLine;
    } cases[] = {
        {"no choice", page, [] {}, "browser.exe \"" + page + "\""},
        {"the http choice", page, [&] { Choose("http", "ChromeHTML", chrome); },
         "\"C:\\Chrome\\chrome.exe\" --single-argument " + page},
        {"the .html choice", page, [&] { Choose(".html", "FirefoxHTML-308046B0AF4A39CB", firefox); },
         "\"C:\\Firefox\\firefox.exe\" -osint -url \"" + page + "\""},
        {"both choices: the scheme's first", page,
         [&] {
             Choose("http", "ChromeHTML", chrome);
             Choose(".html", "FirefoxHTML-308046B0AF4A39CB", firefox);
         },
         "\"C:\\Chrome\\chrome.exe\" --single-argument " + page},
        {"an http choice without a command, then the .html choice", page,
         [&] {
             Choose("http", "AppXq0fevzme2pys62n3e0fbqa7peapykr8v");
             hostwin::RegPutString(OpenCommandKey("AppXq0fevzme2pys62n3e0fbqa7peapykr8v"), "DelegateExecute",
                                   "{4ED3A719-CEA8-4BD9-910D-E252F997AFC2}");
             Choose(".html", "FirefoxHTML-308046B0AF4A39CB", firefox);
         },
         "\"C:\\Firefox\\firefox.exe\" -osint -url \"" + page + "\""},
        {"a choice whose class is gone", page, [] { Choose("http", "Gone.Browser"); },
         "browser.exe \"" + page + "\""},
        {"the scheme is what comes before \"://\"", "https://a.example/",
         [&] {
             Choose("http", "ChromeHTML", chrome);
             Choose("https", "FirefoxURL-308046B0AF4A39CB", firefox);
         },
         "\"C:\\Firefox\\firefox.exe\" -osint -url \"https://a.example/\""},
        {"an address with no scheme has no scheme's choice", "a.example/p",
         [&] {
             Choose("a.example/p", "ChromeHTML", chrome);
             Choose("http", "ChromeHTML", chrome);
         },
         "browser.exe \"a.example/p\""},
        {"the choice's command at the command line's limit", "http://" + std::string(120, 'h'),
         [] { Choose("http", "Long.Browser", "b " + std::string(257, 'r')); },
         "b " + std::string(257, 'r') + " http://" + std::string(120, 'h')},
        {"the newer http choice alone", page, [&] { ChooseLatest("http", "ChromeHTML", chrome); },
         "\"C:\\Chrome\\chrome.exe\" --single-argument " + page},
        {"the newer http choice beside a stale older one", page,
         [&] {
             Choose("http", "ChromeHTML", chrome);
             ChooseLatest("http", "FirefoxURL-308046B0AF4A39CB", firefox);
         },
         "\"C:\\Firefox\\firefox.exe\" -osint -url \"" + page + "\""},
        {"a newer http class without an open command, beside a good older choice", page,
         [&] {
             ChooseLatest("http", "Gone.Browser");
             Choose("http", "ChromeHTML", chrome);
         },
         "\"C:\\Chrome\\chrome.exe\" --single-argument " + page},
        {"a newer http class with only a DelegateExecute handler, beside a good older choice", page,
         [&] {
             ChooseLatest("http", "MSEdgeHTM");
             hostwin::RegPutString(OpenCommandKey("MSEdgeHTM"), "DelegateExecute",
                                   "{4ED3A719-CEA8-4BD9-910D-E252F997AFC2}");
             Choose("http", "ChromeHTML", chrome);
         },
         "\"C:\\Chrome\\chrome.exe\" --single-argument " + page},
        {"a newer http name of another type, beside a good older choice", page,
         [&] {
             PutLatestChoice(LatestChoiceKey("http"), REG_MULTI_SZ, std::string("FirefoxURL\0\0", 12));
             hostwin::RegPutString(OpenCommandKey("FirefoxURL"), nullptr, firefox);
             Choose("http", "ChromeHTML", chrome);
         },
         "\"C:\\Chrome\\chrome.exe\" --single-argument " + page},
        {"a newer http class without an open command alone, then the newer .html choice", page,
         [&] {
             ChooseLatest("http", "Gone.Browser");
             ChooseLatest(".html", "FirefoxHTML-308046B0AF4A39CB", firefox);
         },
         "\"C:\\Firefox\\firefox.exe\" -osint -url \"" + page + "\""},
        {"the newer .html choice beside a stale older one", page,
         [&] {
             Choose(".html", "ChromeHTML", chrome);
             ChooseLatest(".html", "FirefoxHTML-308046B0AF4A39CB", firefox);
         },
         "\"C:\\Firefox\\firefox.exe\" -osint -url \"" + page + "\""},
        {"the newer choice of another scheme", page, [&] { ChooseLatest("https", "ChromeHTML", chrome); },
         "browser.exe \"" + page + "\""},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        RegisterBrowser("browser.exe \"%1\"");
        PutProgram(ProgramFileOf(chrome));
        PutProgram(ProgramFileOf(firefox));
        PutProgram(kSystem + "b.exe");
        c.choose();
        OpenWebPage(c.address.c_str());
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
        EXPECT_EQ(c.commandLine, hostwin::Starts()[0].commandLine) << c.name;
        EXPECT_EQ(0, hostwin::OpenKeys()) << c.name << ": a key was left open";
        EXPECT_FALSE(hostwin::IsHandleOpen(hostwin::Starts()[0].process)) << c.name;
        EXPECT_FALSE(hostwin::IsHandleOpen(hostwin::Starts()[0].thread)) << c.name;
    }
    EXPECT_EQ(387u, cases[8].commandLine.size()) << "the table's own arithmetic";
}

/* The scheme's choice is read into a 260-byte buffer, from either key: a command of 259 characters fits with
   its NUL, one of 260 does not and leaves the lookup to ".html". */
TEST_F(WebPageTest, TheSchemesChosenCommandAtTheBuffersLimit)
{
    const std::string address = "http://a.example/";
    struct {
        bool newer;
        size_t length;
        bool storedWithNul;
        bool chosen; /* false: the .html browser starts */
    } cases[] = {
        {false, 259, true, true},  {false, 260, true, false}, {false, 259, false, true}, {false, 260, false, false},
        {true, 259, true, true},   {true, 260, true, false},  {true, 259, false, true},  {true, 260, false, false},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        RegisterBrowser("browser.exe \"%1\"");
        const std::string command = "c " + std::string(c.length - 2, 'r');
        PutProgram(kSystem + "c.exe");
        if (c.newer)
            ChooseLatest("http", "Long.Browser");
        else
            Choose("http", "Long.Browser");
        hostwin::RegPut(OpenCommandKey("Long.Browser"), nullptr, REG_SZ,
                        c.storedWithNul ? command + '\0' : command);
        OpenWebPage(address.c_str());
        std::string name = std::string(c.newer ? "newer" : "older") + " key, " + std::to_string(c.length) +
                           " characters" + (c.storedWithNul ? "" : " stored without NUL");
        ASSERT_EQ(1u, hostwin::Starts().size()) << name;
        EXPECT_EQ(c.chosen ? command + " " + address : "browser.exe \"" + address + "\"",
                  hostwin::Starts()[0].commandLine)
            << name;
        EXPECT_EQ(0, hostwin::OpenKeys()) << name << ": a key was left open";
    }
}

/* As with the association: one start at most, nothing shown, nothing else tried, not even the
   association's browser. */
TEST_F(WebPageTest, AChosenBrowserThatCannotStartIsTheEnd)
{
    struct {
        const char *name;
        std::function<void()> setUp;
        std::string started; /* the one program named to CreateProcessA; empty: none */
    } cases[] = {
        {"its start fails",
         [] {
             Choose("http", "Failing.Browser", "\"C:\\Failing\\browser.exe\" %1");
             PutProgram("C:\\Failing\\browser.exe");
             hostwin::ScriptChild({ERROR_ACCESS_DENIED, {0}, -1, 0});
         },
         "C:\\Failing\\browser.exe"},
        {"its program is not there",
         [] { Choose("http", "Missing.Browser", "\"C:\\nowhere\\browser.exe\" %1"); }, ""},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        RegisterBrowser("browser.exe \"%1\"");
        c.setUp();
        OpenWebPage(CARDWICK_DOC_URL);
        EXPECT_TRUE(hostwin::MessageBoxes().empty()) << c.name;
        if (c.started.empty()) {
            EXPECT_TRUE(hostwin::Starts().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(1u, hostwin::Starts().size()) << c.name;
        EXPECT_EQ("\"" + c.started + "\" " + CARDWICK_DOC_URL, hostwin::Starts()[0].commandLine) << c.name;
        EXPECT_EQ(c.started, hostwin::Starts()[0].application) << c.name;
    }
}

/* From the menu, Documentation twice and Support once: each press starts the browser anew, whichever
   browser it is, and writes no record. */
TEST_F(WebPageTest, DocumentationAndSupportOpenTheirPagesEachTime)
{
    struct {
        const char *name;
        std::function<void()> setUp;
        std::string before, after; /* around the address on the command line */
    } cases[] = {
        {"the association's browser", [] {}, "browser.exe \"", "\""},
        {"the user's chosen browser",
         [] {
             Choose("http", "ChromeHTML", "chrome.exe --single-argument %1");
             PutProgram(kSystem + "chrome.exe");
         },
         "chrome.exe --single-argument ", ""},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        RegisterBrowser("browser.exe \"%1\"");
        c.setUp();
        hostwin::SetDialogHook([](HWND menu, int) {
            EXPECT_EQ(TRUE, hostwin::SendCommand(menu, IDC_DOCUMENTATION));
            EXPECT_EQ(TRUE, hostwin::SendCommand(menu, IDC_DOCUMENTATION));
            EXPECT_EQ(TRUE, hostwin::SendCommand(menu, IDC_SUPPORT));
            hostwin::SendCommand(menu, IDC_EXIT);
        });
        WinMain(hostwin::Module(), nullptr, (LPSTR) "", 0);
        ASSERT_EQ(3u, hostwin::Starts().size()) << c.name;
        EXPECT_EQ(c.before + CARDWICK_DOC_URL + c.after, hostwin::Starts()[0].commandLine) << c.name;
        EXPECT_EQ(hostwin::Starts()[0].commandLine, hostwin::Starts()[1].commandLine) << c.name;
        EXPECT_EQ(c.before + CARDWICK_SUPPORT_URL + c.after, hostwin::Starts()[2].commandLine) << c.name;
        EXPECT_FALSE(hostwin::RegKeyExists("HKCU\\" RECORD_KEY)) << c.name;
    }
}

}

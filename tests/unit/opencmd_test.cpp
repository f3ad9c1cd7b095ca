#include "fixture.h"

#include "common/lcreg/lcreg.h"
#include "shell/opencmd.h"

namespace {

using hostwin::Call;

class OpenCommandTest : public HostTest {
protected:
    int Find(const char *extension, std::string *command)
    {
        Guarded<MAX_PATH> out;
        SetLastError(0xdeadbeef);
        int result = FindOpenCommand(extension, out.data(), MAX_PATH);
        EXPECT_TRUE(out.Intact()) << "written past the 260-byte buffer";
        EXPECT_EQ(0, hostwin::OpenKeys()) << "a key was left open";
        *command = out.data();
        return result;
    }
};

TEST_F(OpenCommandTest, ReturnsTheOpenCommandByteForByte)
{
    Associate(".sis", "PhoneSuite.Installer", "\"C:\\Program Files\\Phone Suite\\install.exe\" \"%1\" /q%2");
    std::string command;
    EXPECT_EQ(1, Find(".sis", &command));
    EXPECT_EQ("\"C:\\Program Files\\Phone Suite\\install.exe\" \"%1\" /q%2", command);
}

TEST_F(OpenCommandTest, MissingPiecesGiveZeroAndAnEmptyBuffer)
{
    struct {
        const char *name;
        std::function<void()> setUp;
    } cases[] = {
        {"no extension key", [] {}},
        {"extension without default value", [] { hostwin::RegPutString("HKCR\\.sis", "Other", "x"); }},
        {"class without shell key", [] { hostwin::RegPutString("HKCR\\.sis", nullptr, "cls"); }},
        {"verbs but no open",
         [] {
             hostwin::RegPutString("HKCR\\.sis", nullptr, "cls");
             hostwin::RegPutString("HKCR\\cls\\shell", nullptr, "edit");
             hostwin::RegPutString("HKCR\\cls\\shell\\edit\\command", nullptr, "editor.exe %1");
         }},
        {"open key without default value",
         [] {
             hostwin::RegPutString("HKCR\\.sis", nullptr, "cls");
             hostwin::RegPutKey(OpenCommandKey("cls"));
         }},
        {"command under the extension's own key",
         [] {
             hostwin::RegPutString("HKCR\\.sis", "Content Type", "application/x");
             hostwin::RegPutString(OpenCommandKey(".sis"), nullptr, "viewer.exe %1");
         }},
        {"command of a non-string type",
         [] {
             hostwin::RegPutString("HKCR\\.sis", nullptr, "cls");
             hostwin::RegPut(OpenCommandKey("cls"), nullptr, REG_DWORD, std::string("\x01\0\0\0", 4));
         }},
        {"class name of a non-string type",
         [] {
             hostwin::RegPut("HKCR\\.sis", nullptr, REG_BINARY, std::string("cls\0", 4));
             hostwin::RegPutString(OpenCommandKey("cls"), nullptr, "viewer.exe %1");
         }},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        c.setUp();
        std::string command = "unchanged";
        EXPECT_EQ(0, Find(".sis", &command)) << c.name;
        EXPECT_EQ("", command) << c.name;
    }
}

TEST_F(OpenCommandTest, CommandLengthLimitIsTheCallersCapacity)
{
    struct {
        size_t length;
        int found;
        bool quoted; /* and ends in its quote, after which only the NUL is to come */
    } cases[] = {{259, 1, false}, {260, 0, false}, {259, 1, true}, {260, 0, true}};
    for (auto &c : cases) {
        hostwin::Reset();
        std::string command = c.quoted ? "\"" + std::string(c.length - 2, 'c') + "\"" : "x" + std::string(c.length - 1, 'c');
        Associate(".sis", "cls", command);
        std::string got;
        EXPECT_EQ(c.found, Find(".sis", &got)) << c.length << " characters";
        if (c.found) {
            EXPECT_EQ(command, got);
        }
    }
}

TEST_F(OpenCommandTest, ClassNameLimitLeavesRoomForTheSuffix)
{
    struct {
        size_t length;
        int found;
    } cases[] = {{108, 1}, {109, 0}, {127, 0}, {128, 0}};
    for (auto &c : cases) {
        hostwin::Reset();
        Associate(".sis", std::string(c.length, 'k'), "viewer.exe %1");
        std::string got;
        EXPECT_EQ(c.found, Find(".sis", &got)) << c.length << "-character class name";
    }
}

TEST_F(OpenCommandTest, ValuesStoredWithoutTheirNul)
{
    /* A command without its NUL is terminated while there is room for the NUL; never read past. */
    struct {
        size_t length;
        int found;
    } cases[] = {{5, 1}, {259, 1}, {260, 0}};
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::RegPut("HKCR\\.sis", nullptr, REG_SZ, "cls");
        std::string command(c.length, 'v');
        hostwin::RegPut(OpenCommandKey("cls"), nullptr, REG_SZ, command);
        std::string got;
        EXPECT_EQ(c.found, Find(".sis", &got)) << c.length << " bytes without NUL";
        if (c.found) {
            EXPECT_EQ(command, got);
        }
    }
}

TEST_F(OpenCommandTest, ExpandableCommandsHaveTheirVariablesExpanded)
{
    hostwin::SetEnvironment("SystemRoot", "C:\\windows");
    Associate(".html", "htmlfile", "%SystemRoot%\\system32\\viewer.exe \"%1\" %Unknown%", REG_EXPAND_SZ);
    std::string command;
    EXPECT_EQ(1, Find(".html", &command));
    EXPECT_EQ("C:\\windows\\system32\\viewer.exe \"%1\" %Unknown%", command);

    hostwin::SetEnvironment("SystemRoot", std::string(300, 'r'));
    EXPECT_EQ(0, Find(".html", &command)) << "an expansion that does not fit is no command";
    EXPECT_EQ("", command);

    hostwin::SetEnvironment("SystemRoot", std::string(259 - 11, 'r'));
    Associate(".html", "htmlfile", "%SystemRoot%\\viewer.exe", REG_EXPAND_SZ);
    EXPECT_EQ(1, Find(".html", &command)) << "an expansion of 259 characters fits";
    EXPECT_EQ(259u, command.size());
    hostwin::SetEnvironment("SystemRoot", std::string(260 - 11, 'r'));
    EXPECT_EQ(0, Find(".html", &command)) << "one of 260 does not";

    Associate(".html", "htmlfile", "%SystemRoot%\\viewer.exe", REG_SZ);
    EXPECT_EQ(1, Find(".html", &command));
    EXPECT_EQ("%SystemRoot%\\viewer.exe", command) << "a REG_SZ command stays as stored";
}

TEST_F(OpenCommandTest, CapacitiesAndExpansionsAtTheirLimits)
{
    const std::string expandable = "%R%\\v.exe"; /* 6 characters besides the variable's value */
    struct {
        const char *name;
        DWORD type;
        std::string stored, variable;
        DWORD capacity;
        bool expansionFails;
        int found;
        const char *command; /* nullptr: the buffer is not touched */
    } cases[] = {
        {"capacity 0", REG_SZ, "viewer.exe %1", "", 0, false, 0, nullptr},
        {"capacity 0, expandable", REG_EXPAND_SZ, expandable, "r", 0, false, 0, nullptr},
        {"capacity 1", REG_SZ, "viewer.exe %1", "", 1, false, 0, ""},
        {"capacity 1, expandable", REG_EXPAND_SZ, expandable, "r", 1, false, 0, ""},
        {"capacity 1, an empty command with its NUL", REG_SZ, "", "", 1, false, 1, ""},
        {"expansion fails", REG_EXPAND_SZ, expandable, "r", MAX_PATH, true, 0, ""},
        {"expands to 259 characters", REG_EXPAND_SZ, expandable, std::string(253, 'r'), MAX_PATH, false, 1,
         nullptr},
        {"expands to 260 characters", REG_EXPAND_SZ, expandable, std::string(254, 'r'), MAX_PATH, false, 0, ""},
        {"expands to 261 characters", REG_EXPAND_SZ, expandable, std::string(255, 'r'), MAX_PATH, false, 0, ""},
        {"expands to fill a 16-byte buffer", REG_EXPAND_SZ, expandable, std::string(9, 'r'), 16, false, 1,
         "rrrrrrrrr\\v.exe"},
        {"expands to one byte more than a 16-byte buffer", REG_EXPAND_SZ, expandable, std::string(10, 'r'), 16,
         false, 0, ""},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetEnvironment("R", c.variable);
        Associate(".html", "htmlfile", c.stored, c.type);
        if (c.expansionFails)
            hostwin::FailCall(Call::ExpandEnvironmentStrings, 1, ERROR_NOT_ENOUGH_MEMORY);
        Guarded<MAX_PATH> out;
        EXPECT_EQ(c.found, FindOpenCommand(".html", out.data(), c.capacity)) << c.name;
        if (c.command) {
            EXPECT_STREQ(c.command, out.data()) << c.name;
        } else if (c.found) {
            EXPECT_EQ(c.variable + "\\v.exe", out.data()) << c.name;
        } else {
            EXPECT_EQ('\x5a', out.bytes[0]) << c.name << ": the buffer was touched";
        }
        EXPECT_TRUE(out.IntactFrom(c.capacity)) << c.name << ": written past capacity " << c.capacity;
        EXPECT_EQ(0, hostwin::OpenKeys()) << c.name;
    }
}

/* A call that fails on a road's way, or a key on it that cannot be opened for query, leaves the lookup to
   the next place: the newer key's road to the older key's choice, the older key's to the association, and
   the association's to nothing. */
TEST_F(OpenCommandTest, AFailingCallLeavesTheLookupToTheNextPlace)
{
    struct Failure {
        Call call;
        int nth;
    };
    struct {
        const char *name;
        std::function<void()> setUp;
        std::vector<Failure> failures;
        std::string denied; /* a key that refuses to be opened for query */
        int found;
        std::string command;
    } roads[] = {
        /* Without a choice, the first two keys opened are the choice's, which are not there. */
        {"the association's road", [] {},
         {{Call::RegOpenKeyEx, 3}, {Call::RegQueryValueEx, 1}, {Call::RegOpenKeyEx, 4}, {Call::RegQueryValueEx, 2}},
         OpenCommandKey("cls"), 0, ""},
        /* The first key opened is the newer choice's, which is not there. */
        {"the choice's road",
         [] {
             Choose(".sis", "Chosen.sis");
             hostwin::RegPutString(OpenCommandKey("Chosen.sis"), nullptr, "chosen.exe %1", REG_EXPAND_SZ);
         },
         {{Call::RegOpenKeyEx, 2},
          {Call::RegQueryValueEx, 1},
          {Call::RegOpenKeyEx, 3},
          {Call::RegQueryValueEx, 2},
          {Call::ExpandEnvironmentStrings, 1}},
         ChoiceKey(".sis"), 1, "viewer.exe %1"},
        {"the newer key's road",
         [] {
             Choose(".sis", "Chosen.sis", "chosen.exe %1");
             ChooseLatest(".sis", "Latest.sis");
             hostwin::RegPutString(OpenCommandKey("Latest.sis"), nullptr, "latest.exe %1", REG_EXPAND_SZ);
         },
         {{Call::RegOpenKeyEx, 1},
          {Call::RegQueryValueEx, 1},
          {Call::RegOpenKeyEx, 2},
          {Call::RegQueryValueEx, 2},
          {Call::ExpandEnvironmentStrings, 1}},
         LatestChoiceKey(".sis"), 1, "chosen.exe %1"},
    };
    for (auto &road : roads) {
        for (const Failure &failure : road.failures) {
            hostwin::Reset();
            Associate(".sis", "cls", "viewer.exe %1");
            road.setUp();
            hostwin::FailCall(failure.call, failure.nth, ERROR_ACCESS_DENIED);
            std::string command;
            EXPECT_EQ(road.found, Find(".sis", &command)) << road.name << ", call " << (int)failure.call << " #" << failure.nth;
            EXPECT_EQ(road.command, command) << road.name << ", call " << (int)failure.call << " #" << failure.nth;
        }
        hostwin::Reset();
        Associate(".sis", "cls", "viewer.exe %1");
        road.setUp();
        hostwin::RegDeny(road.denied, KEY_QUERY_VALUE);
        std::string command;
        EXPECT_EQ(road.found, Find(".sis", &command)) << road.name << ": a key that cannot be opened for query";
        EXPECT_EQ(road.command, command) << road.name << ": a key that cannot be opened for query";
    }
}

/* A choice for the extension wins when its class has an open command that can be started; anything else
   leaves the lookup to the association under HKEY_CLASSES_ROOT. */
TEST_F(OpenCommandTest, TheUsersChoiceComesFirst)
{
    const std::string registered = "\"C:\\Registered\\open.exe\" \"%1\"";
    struct {
        const char *name;
        std::function<void(const std::string &extension)> choose;
        std::string command; /* empty: the registered one */
    } cases[] = {
        {"no choice", [](const std::string &) {}, ""},
        {"quoted program with %1",
         [](const std::string &e) { Choose(e, "Chosen.File", "\"C:\\Chosen\\chosen.exe\" \"%1\""); },
         "\"C:\\Chosen\\chosen.exe\" \"%1\""},
        {"a browser's single argument",
         [](const std::string &e) {
             Choose(e, "ChromeHTML", "\"C:\\Program Files\\Google\\Chrome\\chrome.exe\" --single-argument %1");
         },
         "\"C:\\Program Files\\Google\\Chrome\\chrome.exe\" --single-argument %1"},
        {"a browser's -osint -url",
         [](const std::string &e) {
             Choose(e, "FirefoxHTML-308046B0AF4A39CB", "\"C:\\Mozilla Firefox\\firefox.exe\" -osint -url \"%1\"");
         },
         "\"C:\\Mozilla Firefox\\firefox.exe\" -osint -url \"%1\""},
        {"an expandable command",
         [](const std::string &e) {
             Choose(e, "Chosen.File");
             hostwin::RegPutString(OpenCommandKey("Chosen.File"), nullptr,
                                   "\"%ProgramFiles%\\Chosen\\chosen.exe\" \"%1\"", REG_EXPAND_SZ);
         },
         "\"C:\\Program Files (x86)\\Chosen\\chosen.exe\" \"%1\""},
        {"a program picked by browsing",
         [](const std::string &e) { Choose(e, "Applications\\chosen.exe", "\"C:\\Tools\\chosen.exe\" \"%1\""); },
         "\"C:\\Tools\\chosen.exe\" \"%1\""},
        {"a class name of 108 characters",
         [](const std::string &e) { Choose(e, std::string(108, 'k'), "chosen.exe %1"); }, "chosen.exe %1"},
        {"a class name of 109 characters",
         [](const std::string &e) { Choose(e, std::string(109, 'k'), "chosen.exe %1"); }, ""},
        {"a class without shell\\open\\command",
         [](const std::string &e) {
             Choose(e, "Chosen.File");
             hostwin::RegPutString("HKCR\\Chosen.File\\shell\\edit\\command", nullptr, "edit.exe %1");
         },
         ""},
        {"a class that is not there", [](const std::string &e) { Choose(e, "Gone.File"); }, ""},
        {"a verb carried out by a DelegateExecute handler only",
         [](const std::string &e) {
             Choose(e, "AppX4hxtad77fbk3jkkeerkrm0ze94wjf3s9");
             hostwin::RegPutString(OpenCommandKey("AppX4hxtad77fbk3jkkeerkrm0ze94wjf3s9"), "DelegateExecute",
                                   "{4ED3A719-CEA8-4BD9-910D-E252F997AFC2}");
         },
         ""},
        {"an empty command beside a DelegateExecute handler",
         [](const std::string &e) {
             Choose(e, "AppX.File", "");
             hostwin::RegPutString(OpenCommandKey("AppX.File"), nullptr, "");
             hostwin::RegPutString(OpenCommandKey("AppX.File"), "DelegateExecute", "{4ED3A719}");
         },
         ""},
        {"a command that does not fit",
         [](const std::string &e) { Choose(e, "Chosen.File", "c" + std::string(259, 'c')); }, ""},
        {"an empty name",
         [](const std::string &e) {
             Choose(e, "");
             hostwin::RegPutString("HKCR\\shell\\open\\command", nullptr, "rootless.exe %1");
         },
         ""},
        {"a name of another type",
         [](const std::string &e) {
             PutChoice(ChoiceKey(e), REG_DWORD, std::string("\x01\0\0\0", 4));
             hostwin::RegPutString(OpenCommandKey("\x01"), nullptr, "number.exe %1");
         },
         ""},
        {"a binary name",
         [](const std::string &e) {
             PutChoice(ChoiceKey(e), REG_BINARY, std::string("Chosen.File\0", 12));
             hostwin::RegPutString(OpenCommandKey("Chosen.File"), nullptr, "chosen.exe %1");
         },
         ""},
        {"a Hash but no ProgId",
         [](const std::string &e) {
             hostwin::RegPutString(ChoiceKey(e), "Hash", "x2GUhTGYVJY=");
             hostwin::RegPutString("HKCR\\shell\\open\\command", nullptr, "rootless.exe %1");
         },
         ""},
        {"the other extension's choice",
         [](const std::string &e) { Choose(e == ".sis" ? ".html" : ".sis", "Other.File", "other.exe %1"); }, ""},
        {"the newer key alone",
         [](const std::string &e) { ChooseLatest(e, "Latest.File", "\"C:\\Latest\\latest.exe\" \"%1\""); },
         "\"C:\\Latest\\latest.exe\" \"%1\""},
        {"the newer key beside a stale older one",
         [](const std::string &e) {
             Choose(e, "Stale.File", "stale.exe %1");
             ChooseLatest(e, "Latest.File", "latest.exe %1");
         },
         "latest.exe %1"},
        {"the newer key picked by browsing",
         [](const std::string &e) {
             Choose(e, "Stale.File", "stale.exe %1");
             ChooseLatest(e, "Applications\\latest.exe", "\"C:\\Tools\\latest.exe\" \"%1\"");
         },
         "\"C:\\Tools\\latest.exe\" \"%1\""},
        {"a newer class without an open command, beside a good older choice",
         [](const std::string &e) {
             ChooseLatest(e, "Latest.File");
             hostwin::RegPutString("HKCR\\Latest.File\\shell\\edit\\command", nullptr, "edit.exe %1");
             Choose(e, "Chosen.File", "chosen.exe %1");
         },
         "chosen.exe %1"},
        {"a newer class with only a DelegateExecute handler, beside a good older choice",
         [](const std::string &e) {
             ChooseLatest(e, "AppX4hxtad77fbk3jkkeerkrm0ze94wjf3s9");
             hostwin::RegPutString(OpenCommandKey("AppX4hxtad77fbk3jkkeerkrm0ze94wjf3s9"), "DelegateExecute",
                                   "{4ED3A719-CEA8-4BD9-910D-E252F997AFC2}");
             Choose(e, "Chosen.File", "chosen.exe %1");
         },
         "chosen.exe %1"},
        {"a newer class with an empty command beside DelegateExecute, beside a good older choice",
         [](const std::string &e) {
             ChooseLatest(e, "AppX.File", "");
             hostwin::RegPutString(OpenCommandKey("AppX.File"), nullptr, "");
             hostwin::RegPutString(OpenCommandKey("AppX.File"), "DelegateExecute", "{4ED3A719}");
             Choose(e, "Chosen.File", "chosen.exe %1");
         },
         "chosen.exe %1"},
        {"a newer class that is not there, beside a good older choice",
         [](const std::string &e) {
             ChooseLatest(e, "Gone.File");
             Choose(e, "Chosen.File", "chosen.exe %1");
         },
         "chosen.exe %1"},
        {"a newer command that does not fit, beside a good older choice",
         [](const std::string &e) {
             ChooseLatest(e, "Latest.File", "l" + std::string(259, 'l'));
             Choose(e, "Chosen.File", "chosen.exe %1");
         },
         "chosen.exe %1"},
        {"a newer name of another type, beside a good older choice",
         [](const std::string &e) {
             PutLatestChoice(LatestChoiceKey(e), REG_BINARY, std::string("Latest.File\0", 12));
             hostwin::RegPutString(OpenCommandKey("Latest.File"), nullptr, "latest.exe %1");
             Choose(e, "Chosen.File", "chosen.exe %1");
         },
         "chosen.exe %1"},
        {"a newer name of another type alone",
         [](const std::string &e) {
             PutLatestChoice(LatestChoiceKey(e), REG_DWORD, std::string("\x01\0\0\0", 4));
             hostwin::RegPutString(OpenCommandKey("\x01"), nullptr, "number.exe %1");
         },
         ""},
        {"a newer class without an open command alone",
         [](const std::string &e) { ChooseLatest(e, "Gone.File"); }, ""},
        {"a ProgId on UserChoiceLatest itself, not on its ProgId key",
         [](const std::string &e) {
             PutChoice(ChoiceKey(e) + "Latest", REG_SZ, std::string("Latest.File\0", 12));
             hostwin::RegPutString(OpenCommandKey("Latest.File"), nullptr, "latest.exe %1");
         },
         ""},
        {"the other extension's newer choice",
         [](const std::string &e) { ChooseLatest(e == ".sis" ? ".html" : ".sis", "Other.File", "other.exe %1"); },
         ""},
    };
    for (const char *extension : {".sis", ".html"}) {
        for (auto &c : cases) {
            hostwin::Reset();
            hostwin::SetEnvironment("ProgramFiles", "C:\\Program Files (x86)");
            Associate(extension, "Registered.File", registered);
            c.choose(extension);
            std::string command;
            EXPECT_EQ(1, Find(extension, &command)) << extension << ", " << c.name;
            EXPECT_EQ(c.command.empty() ? registered : c.command, command) << extension << ", " << c.name;
        }
    }
}

TEST_F(OpenCommandTest, AChoiceAloneIsFoundAndAnUnusableOneAloneIsNot)
{
    Choose(".sis", "Chosen.sis", "chosen.exe %1");
    std::string command;
    EXPECT_EQ(1, Find(".sis", &command));
    EXPECT_EQ("chosen.exe %1", command);

    hostwin::Reset();
    Choose(".sis", "Gone.sis");
    command = "unchanged";
    EXPECT_EQ(0, Find(".sis", &command));
    EXPECT_EQ("", command);

    hostwin::Reset();
    Choose(".sis", "Chosen.sis", "c" + std::string(300, 'c'));
    command = "unchanged";
    EXPECT_EQ(0, Find(".sis", &command)) << "a command too long for the buffer leaves nothing behind";
    EXPECT_EQ("", command);
}

/* The choice's lookup takes the caller's capacity as it is: with none, nothing is written; with one byte,
   no command but the empty one, which is no command to start. */
TEST_F(OpenCommandTest, AChoiceAtCapacitiesZeroAndOne)
{
    for (DWORD capacity : {0u, 1u}) {
        hostwin::Reset();
        Choose(".sis", "Chosen.sis", "chosen.exe %1");
        Guarded<MAX_PATH> out;
        EXPECT_EQ(0, FindChosenCommand(FILE_CHOICES, ".sis", '\0', out.data(), capacity)) << "capacity " << capacity;
        EXPECT_TRUE(out.IntactFrom(capacity)) << "written past capacity " << capacity;
        EXPECT_EQ(0, hostwin::OpenKeys()) << "capacity " << capacity;
    }
}

TEST_F(OpenCommandTest, EachLookupReadsTheChoiceAfresh)
{
    Associate(".sis", "cls", "viewer.exe %1");
    std::string command;
    EXPECT_EQ(1, Find(".sis", &command));
    EXPECT_EQ("viewer.exe %1", command);
    Choose(".sis", "Chosen.sis", "chosen.exe %1");
    EXPECT_EQ(1, Find(".sis", &command));
    EXPECT_EQ("chosen.exe %1", command);
    hostwin::RegPutString(ChoiceKey(".sis"), "ProgId", "cls");
    EXPECT_EQ(1, Find(".sis", &command));
    EXPECT_EQ("viewer.exe %1", command) << "a choice changed between two lookups";
}

/* The choice is read, never written or created: a key that refuses every right but reading still serves,
   and the other key of the choice is not made. */
TEST_F(OpenCommandTest, TheChoiceIsOpenedForQueryOnly)
{
    const REGSAM allButQuery = 0x000F003Fu & ~KEY_QUERY_VALUE; /* KEY_ALL_ACCESS less the one right */
    struct {
        const char *name;
        void (*choose)(const std::string &extension, const std::string &progId, const std::string &command);
        std::string key, otherKey, progId, command;
    } cases[] = {
        {"the older key", Choose, ChoiceKey(".sis"), LatestChoiceKey(".sis"), "Chosen.sis", "chosen.exe %1"},
        {"the newer key", ChooseLatest, LatestChoiceKey(".sis"), ChoiceKey(".sis"), "Latest.sis", "latest.exe %1"},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        Associate(".sis", "cls", "viewer.exe %1");
        c.choose(".sis", c.progId, c.command);
        hostwin::RegDeny(c.key, allButQuery);
        hostwin::RegDeny(OpenCommandKey(c.progId), allButQuery);
        std::string command;
        EXPECT_EQ(1, Find(".sis", &command)) << c.name;
        EXPECT_EQ(c.command, command) << c.name;
        EXPECT_FALSE(hostwin::RegKeyExists(c.otherKey)) << c.name << ": the other key is not made";
        EXPECT_FALSE(hostwin::RegKeyExists("HKCU\\" RECORD_KEY)) << c.name;
    }
}

TEST_F(OpenCommandTest, ReadRegistryStringLeavesTheBufferOnAMissingKey)
{
    char buffer[8] = "keep";
    DWORD type = 0;
    EXPECT_EQ(0, ReadRegistryString(HKEY_CLASSES_ROOT, ".none", nullptr, buffer, sizeof buffer, &type));
    EXPECT_STREQ("keep", buffer);
}

}

namespace {

/* Commands as set-ups write them, in UTF-16: each part that the code page cannot hold goes by its 8.3 path;
   without one the class's command is given in the code page's best form, as one that is not to be
   started, and a choice's is passed over for the association. */
TEST_F(OpenCommandTest, CommandsOutsideTheCodePage)
{
    const std::u16string ivan = u"C:\\Users\\\u0418\u0432\u0430\u043d";
    struct {
        const char *name;
        UINT codePage;
        bool shortNames, chosen;
        std::u16string command;
        int found;
        const char *expected;
    } cases[] = {
        {"a program under a folder outside the code page", 1252, true, false,
         u"\"" + ivan + u"\\Phone\\install.exe\" \"%1\" /q", 1, "\"C:\\Users\\____~1\\Phone\\install.exe\" \"%1\" /q"},
        {"no 8.3 names: the best form, not to be started", 1252, false, false,
         u"\"" + ivan + u"\\Phone\\install.exe\" \"%1\"", COMMAND_NOT_HELD, "\"C:\\Users\\????\\Phone\\install.exe\" \"%1\""},
        {"a choice that the code page cannot hold leaves the association", 1252, false, true,
         u"\"" + ivan + u"\\Phone\\install.exe\" \"%1\"", 1, "registered.exe %1"},
        {"a choice held through 8.3 names", 1252, true, true, u"\"" + ivan + u"\\Phone\\install.exe\" %1", 1,
         "\"C:\\Users\\____~1\\Phone\\install.exe\" %1"},
        {"a blank inside the quotes is the name's", 1252, true, false,
         u"\"" + ivan + u"\\Phone Suite\\install.exe\" \"%1\"", 1,
         "\"C:\\Users\\____~1\\PHONES~1\\install.exe\" \"%1\""},
        {"letters that the code page holds go as they are", 932, true, false,
         u"\"C:\\\u30bd\u30d5\u30c8\\install.exe\" %1", 1, "\"C:\\\x83\x5c\x83\x74\x83\x67\\install.exe\" %1"},
        {"a best fit is not the same name", 1252, true, false, u"C:\\\u0141\u00f3d\u017a\\install.exe %1", 1,
         "C:\\__D_~1\\install.exe %1"},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::SetAnsiCodePage(c.codePage);
        hostwin::SetShortNames(c.shortNames);
        std::u16string program = c.command.substr(c.command[0] == u'"', c.command.find(u".exe") + 4 - (c.command[0] == u'"'));
        PutProgram(program);
        Associate(".sis", "Registered.File", "registered.exe %1");
        if (c.chosen) {
            Choose(".sis", "Chosen.File");
            hostwin::RegPutWide(OpenCommandKey("Chosen.File"), nullptr, c.command);
        } else {
            hostwin::RegPutWide(OpenCommandKey("Registered.File"), nullptr, c.command);
        }
        std::string command;
        EXPECT_EQ(c.found, Find(".sis", &command)) << c.name;
        EXPECT_EQ(c.expected, command) << c.name;
    }
}

/* Whatever the caller's capacity, a value is read into a buffer of 1,024 characters: one without its NUL
   that fills it is refused, one a character shorter is terminated. */
TEST_F(OpenCommandTest, AValueAtTheReadingBuffersLimit)
{
    for (size_t length : {1023u, 1024u}) {
        hostwin::Reset();
        hostwin::RegPut("HKCR\\.sis", nullptr, REG_SZ, "cls");
        hostwin::RegPut(OpenCommandKey("cls"), nullptr, REG_SZ, std::string(length, 'v'));
        std::vector<char> out(2000, '\x5a');
        int found = FindOpenCommand(".sis", out.data(), (DWORD)out.size());
        EXPECT_EQ(length < 1024 ? 1 : 0, found) << length << " characters without NUL";
        if (found) {
            EXPECT_EQ(std::string(length, 'v'), out.data());
        }
    }
}

/* Under a double-byte code page a command of fewer characters than the buffer can take more bytes than
   it: one whose closing quote and NUL just fit is found, one a byte longer is not. */
TEST_F(OpenCommandTest, ADoubleByteCommandAtTheCallersCapacity)
{
    for (size_t padding : {1u, 2u}) {
        hostwin::Reset();
        hostwin::SetAnsiCodePage(932);
        /* A quote, 128 katakana of two bytes each, the padding, a quote: 259 bytes, or 260. */
        std::u16string command = u"\"" + std::u16string(128, u'\u30bd') + std::u16string(padding, u'x') + u"\"";
        Associate(".sis", "cls", "");
        hostwin::RegPutWide(OpenCommandKey("cls"), nullptr, command);
        std::string got;
        int found = Find(".sis", &got);
        EXPECT_EQ(padding == 1 ? 1 : 0, found) << 258 + padding << " bytes";
        if (found) {
            EXPECT_EQ(259u, got.size());
            EXPECT_EQ('"', got.back());
        }
    }
}

}

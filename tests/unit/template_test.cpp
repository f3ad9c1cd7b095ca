#include "fixture.h"

#include "shell/template.h"

namespace {

struct ExpandCase {
    const char *commandTemplate;
    const char *expected;
    int substituted;
    const char *commandLine; /* after the append rule */
};

/* Argument 1 is AB, no other argument. */
const ExpandCase kCases[] = {
    {"open %1", "open AB", 1, "open AB"},
    {"%1 and %1", "AB and AB", 1, "AB and AB"},
    {"%10", "AB0", 1, "AB0"},
    {"open", "open", 0, "open AB"},
    {"50%%", "50%", 0, "50% AB"},
    {"%%1", "%1", 0, "%1 AB"},
    {"%0", "AB", 1, "AB"},
    {"%L", "AB", 1, "AB"},
    {"x%2y", "xy", 0, "xy AB"},
    {"100%", "100", 0, "100 AB"},
    {"", "", 0, " AB"},
    {"%1", "AB", 1, "AB"},
    {"\"viewer.exe\" \"%1\"", "\"viewer.exe\" \"AB\"", 1, "\"viewer.exe\" \"AB\""},
    {"viewer.exe -new", "viewer.exe -new", 0, "viewer.exe -new AB"},
    {"a%*b% c%\\d", "ab c\\d", 0, "ab c\\d AB"},
    /* The shell's long name and remaining arguments: "%L" and "%l" are "%1", "%*" is nothing. */
    {"\"i.exe\" \"%L\"", "\"i.exe\" \"AB\"", 1, "\"i.exe\" \"AB\""},
    {"i.exe %l", "i.exe AB", 1, "i.exe AB"},
    {"\"i.exe\" \"%1\" %*", "\"i.exe\" \"AB\" ", 1, "\"i.exe\" \"AB\" "},
    {"i.exe %*", "i.exe ", 0, "i.exe  AB"},
    {"%L%*%l", "ABAB", 1, "ABAB"},
    {"%%L %%*", "%L %*", 0, "%L %* AB"},
    /* "%V" and "%v", the verb's file, are the long name too, and "%0" the file, "%1". */
    {"\"recorder.exe\" \"%V\"", "\"recorder.exe\" \"AB\"", 1, "\"recorder.exe\" \"AB\""},
    {"i.exe %v", "i.exe AB", 1, "i.exe AB"},
    {"\"i.exe\" \"%0\"", "\"i.exe\" \"AB\"", 1, "\"i.exe\" \"AB\""},
    {"%%V %%v %%0", "%V %v %0", 0, "%V %v %0 AB"},
    {"%W%U%w%u", "WUwu", 0, "WUwu AB"},
    {"%\x10", "\x10", 0, "\x10 AB"}, /* the byte that 0x20 added would make a "0" */
    {"%K%M%k%m", "KMkm", 0, "KMkm AB"},
    {"%SystemRoot%\\v.exe", "SystemRoot\\v.exe", 0, "SystemRoot\\v.exe AB"},
    {"x\x80%\x81y", "x\x80\x81y", 0, "x\x80\x81y AB"},
    {"%9%1", "AB", 1, "AB"},
};

TEST(ExpandCommandTemplate, FollowsThePlaceholderRules)
{
    LPCSTR arguments[] = {"AB"};
    for (const ExpandCase &c : kCases) {
        Guarded<64> out;
        int fitted = -1;
        int result = ExpandCommandTemplate(out.data(), 64, c.commandTemplate, arguments, 1, &fitted);
        EXPECT_STREQ(c.expected, out.data()) << "template [" << c.commandTemplate << "]";
        EXPECT_EQ(c.substituted, result) << "template [" << c.commandTemplate << "]";
        EXPECT_EQ(1, fitted) << "template [" << c.commandTemplate << "]";
        EXPECT_TRUE(out.Intact());

        Guarded<64> line;
        EXPECT_EQ(1, BuildCommandLine(line.data(), 64, c.commandTemplate, "AB"));
        EXPECT_STREQ(c.commandLine, line.data()) << "template [" << c.commandTemplate << "]";
    }
}

TEST(ExpandCommandTemplate, EmptyAndNullArguments)
{
    LPCSTR empty[] = {""};
    char out[32];
    int fitted;
    EXPECT_EQ(1, ExpandCommandTemplate(out, sizeof out, "x%1y", empty, 1, &fitted));
    EXPECT_STREQ("xy", out);
    char line[32];
    EXPECT_EQ(1, BuildCommandLine(line, sizeof line, "x%1y", ""));
    EXPECT_STREQ("xy", line) << "a replaced empty argument is not appended again";

    LPCSTR absent[] = {nullptr, "second"};
    EXPECT_EQ(0, ExpandCommandTemplate(out, sizeof out, "a%1b", absent, 2, &fitted));
    EXPECT_STREQ("ab", out) << "a null entry is an absent argument";
    EXPECT_EQ(1, ExpandCommandTemplate(out, sizeof out, "a%1b%2", absent, 2, &fitted));
    EXPECT_STREQ("absecond", out);
    EXPECT_EQ(0, ExpandCommandTemplate(out, sizeof out, "a%Lb%*", absent, 2, &fitted));
    EXPECT_STREQ("ab", out) << "%L stands for an absent first argument too";
    EXPECT_EQ(1, ExpandCommandTemplate(out, sizeof out, "x%Ly", empty, 1, &fitted));
    EXPECT_STREQ("xy", out) << "an empty first argument still counts";
}

TEST(ExpandCommandTemplate, ArgumentTextIsNotExpandedAgain)
{
    LPCSTR arguments[] = {"50%%1"};
    char out[32];
    int fitted;
    EXPECT_EQ(1, ExpandCommandTemplate(out, sizeof out, "[%1]", arguments, 1, &fitted));
    EXPECT_STREQ("[50%%1]", out);
}

TEST(ExpandCommandTemplate, NeverWritesPastItsBufferAndNeverGivesACutCommand)
{
    LPCSTR arguments[] = {"0123456789"};
    /* "%1 %1" needs 21 characters and the NUL. */
    for (int capacity = 1; capacity <= 24; capacity++) {
        Guarded<24> out;
        int fitted = -1;
        int result = ExpandCommandTemplate(out.data(), capacity, "%1 %1", arguments, 1, &fitted);
        EXPECT_EQ(1, result) << "capacity " << capacity;
        EXPECT_EQ(capacity >= 22, fitted) << "capacity " << capacity;
        EXPECT_STREQ(capacity >= 22 ? "0123456789 0123456789" : "", out.data()) << "capacity " << capacity;
        for (int i = capacity; i < 24 + 16; i++)
            ASSERT_EQ('\x5a', out.bytes[i]) << "capacity " << capacity << ", byte " << i;
    }
    /* No buffer at all: nothing is expanded, and nothing written. */
    Guarded<24> none;
    int fitted = -1;
    EXPECT_EQ(0, ExpandCommandTemplate(none.data(), 0, "%1 %1", arguments, 1, &fitted)) << "capacity 0";
    EXPECT_EQ(0, fitted) << "capacity 0";
    EXPECT_TRUE(none.IntactFrom(0)) << "capacity 0: the buffer was touched";
}

TEST(BuildCommandLine, AppendsWithinCapacityOnly)
{
    struct {
        const char *name, *commandTemplate, *argument, *expected;
        int needed; /* bytes, the NUL included */
    } cases[] = {
        {"plain", "viewer", "AB", "viewer AB", 10},
        {"quoted for a blank", "x.exe", "a b", "x.exe \"a b\"", 12},
        {"quoted for a tab", "x.exe", "a\tb", "x.exe \"a\tb\"", 12},
        {"quoted after an expansion", "x.exe %2", "a b", "x.exe  \"a b\"", 13},
    };
    for (auto &c : cases) {
        for (int capacity = 1; capacity <= 16; capacity++) {
            Guarded<16> line;
            int built = BuildCommandLine(line.data(), capacity, c.commandTemplate, c.argument);
            EXPECT_EQ(capacity >= c.needed, built) << c.name << ", capacity " << capacity;
            EXPECT_STREQ(capacity >= c.needed ? c.expected : "", line.data()) << c.name << ", capacity " << capacity;
            EXPECT_TRUE(line.IntactFrom(capacity)) << c.name << ": written past capacity " << capacity;
        }
    }
}

TEST(ExpandCommandTemplate, CapacitiesOfZeroAndOne)
{
    LPCSTR arguments[] = {"AB"};
    struct {
        const char *name, *commandTemplate;
        int capacity;
        int fitted;
        const char *expected; /* nullptr: the buffer is not touched */
    } cases[] = {
        {"placeholder into 0", "open %1", 0, 0, nullptr},
        {"plain text into 0", "open", 0, 0, nullptr},
        {"empty template into 0", "", 0, 0, nullptr},
        {"placeholder into 1", "open %1", 1, 0, ""},
        {"argument alone into 1", "%1", 1, 0, ""},
        {"plain text into 1", "open", 1, 0, ""},
        {"empty template into 1", "", 1, 1, ""},
    };
    for (auto &c : cases) {
        Guarded<8> out;
        int fitted = -1;
        ExpandCommandTemplate(out.data(), c.capacity, c.commandTemplate, arguments, 1, &fitted);
        EXPECT_EQ(c.fitted, fitted) << c.name;
        if (c.expected) {
            EXPECT_STREQ(c.expected, out.data()) << c.name;
        }
        EXPECT_TRUE(out.IntactFrom(c.capacity)) << c.name << ": written past the capacity";

        Guarded<8> line;
        EXPECT_EQ(0, BuildCommandLine(line.data(), c.capacity, c.commandTemplate, "AB")) << c.name;
        EXPECT_TRUE(line.IntactFrom(c.capacity)) << c.name << ": command line written past the capacity";
    }
}

TEST(BuildCommandLine, QuotesAnAppendedArgumentThatHoldsABlank)
{
    struct {
        const char *commandTemplate, *argument, *expected;
    } cases[] = {
        {"installer.exe", "C:\\Long Folder\\cardwick_ostra.jar", "installer.exe \"C:\\Long Folder\\cardwick_ostra.jar\""},
        {"installer.exe", "C:\\LONGFO~1\\CARDWI~1.JAR", "installer.exe C:\\LONGFO~1\\CARDWI~1.JAR"},
        {"installer.exe \"%1\"", "C:\\Long Folder\\a.jar", "installer.exe \"C:\\Long Folder\\a.jar\""},
        {"browser", "http://www.cardwick.example/x?a=1&b=2", "browser http://www.cardwick.example/x?a=1&b=2"},
    };
    for (auto &c : cases) {
        char line[128];
        EXPECT_EQ(1, BuildCommandLine(line, sizeof line, c.commandTemplate, c.argument));
        EXPECT_STREQ(c.expected, line);
    }
    char small[16];
    EXPECT_EQ(0, BuildCommandLine(small, sizeof small, "x.exe", "a b c d e"));
    EXPECT_STREQ("", small) << "the quotes count against the capacity";
}

}

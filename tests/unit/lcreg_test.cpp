#include "fixture.h"

#include "common/lcreg/lcreg.h"

#include <set>

namespace {

using hostwin::Call;

const char *kKey = "HKCU\\" RECORD_KEY;

class RecordTest : public HostTest {
protected:
    static std::string Value(const char *name, DWORD *type = nullptr)
    {
        std::string bytes;
        DWORD got = 0;
        if (!hostwin::RegGet(kKey, name, &got, &bytes))
            return "<absent>";
        if (type)
            *type = got;
        return bytes;
    }
};

TEST_F(RecordTest, WritesTheThreeValuesWithTheirNul)
{
    EXPECT_EQ(1, WriteInstallRecord());
    EXPECT_EQ(1, WriteUserName(""));
    struct {
        const char *name;
        std::string bytes;
    } expected[] = {
        {"Installed Edition", std::string(CARDWICK_EDITION, sizeof CARDWICK_EDITION)},
        {"Installed Version", std::string(CARDWICK_RECORD_VERSION, sizeof CARDWICK_RECORD_VERSION)},
        {"User Name", std::string("\0", 1)},
    };
    for (auto &e : expected) {
        DWORD type = 0;
        EXPECT_EQ(e.bytes, Value(e.name, &type)) << e.name;
        EXPECT_EQ(REG_SZ, type) << e.name;
    }
    EXPECT_EQ(3u, hostwin::RegValueNames(kKey).size());
    EXPECT_TRUE(TraceCalls().empty());
    EXPECT_EQ(0, hostwin::OpenKeys());
}

TEST_F(RecordTest, LeavesTheRestOfTheKeyAlone)
{
    hostwin::RegPutString(kKey, "Other", "kept");
    hostwin::RegPutString(std::string(kKey) + "\\Sub", nullptr, "kept too");
    hostwin::RegPutString(kKey, "User Name", "Jo Bloggs");
    hostwin::RegPutString(kKey, "Installed Version", "4.00");
    EXPECT_EQ(1, WriteInstallRecord());
    EXPECT_EQ(1, WriteUserName(""));
    EXPECT_EQ(std::string("kept\0", 5), Value("Other"));
    EXPECT_EQ(std::vector<std::string>{"sub"}, hostwin::RegSubkeys(kKey));
    EXPECT_EQ(std::string("\0", 1), Value("User Name")) << "a name stored before becomes empty";
    EXPECT_EQ(std::string(CARDWICK_RECORD_VERSION, sizeof CARDWICK_RECORD_VERSION), Value("Installed Version"));
    EXPECT_EQ(1, WriteInstallRecord()) << "a second Install gives the same record";
    EXPECT_EQ(4u, hostwin::RegValueNames(kKey).size());
}

TEST_F(RecordTest, EachFailurePointOfTheInstallRecord)
{
    struct {
        const char *name;
        Call call;
        int nth;
        std::string edition, version;
    } cases[] = {
        {"key", Call::RegCreateKeyEx, 1, "<absent>", "<absent>"},
        {"edition", Call::RegSetValueEx, 1, "<absent>", "<absent>"},
        {"version", Call::RegSetValueEx, 2, std::string(CARDWICK_EDITION, sizeof CARDWICK_EDITION), "<absent>"},
    };
    std::set<int> lines;
    for (auto &c : cases) {
        hostwin::Reset();
        TraceCalls().clear();
        hostwin::FailCall(c.call, c.nth, ERROR_ACCESS_DENIED);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(0, WriteInstallRecord()) << c.name;
        EXPECT_EQ(c.edition, Value("Installed Edition")) << c.name;
        EXPECT_EQ(c.version, Value("Installed Version")) << c.name;
        EXPECT_EQ(0, hostwin::OpenKeys()) << c.name << ": the key is closed on every path";
        ASSERT_EQ(1u, TraceCalls().size()) << c.name;
        EXPECT_EQ("desktop/common/lcreg/lcreg.cpp", TraceCalls()[0].file) << c.name;
        EXPECT_EQ(0xdeadbeefu, TraceCalls()[0].error) << c.name << ": the thread's last-error code at the trace";
        lines.insert(TraceCalls()[0].line);
    }
    EXPECT_EQ(3u, lines.size()) << "each failure point traces a line of its own";
}

TEST_F(RecordTest, AFailedVersionLeavesAnEarlierVersionAndAFailedEditionTheVersion)
{
    struct {
        const char *name;
        int failingWrite; /* 1: the edition, 2: the version */
        std::string edition;
    } cases[] = {
        {"a failed edition: the version is not attempted", 1, std::string("Old\0", 4)},
        {"a failed version: the edition is written, the earlier version stays", 2, std::string(CARDWICK_EDITION) + '\0'},
    };
    for (auto &c : cases) {
        hostwin::Reset();
        hostwin::RegPutString(kKey, "Installed Edition", "Old");
        hostwin::RegPutString(kKey, "Installed Version", "4.00");
        hostwin::FailCall(Call::RegSetValueEx, c.failingWrite, ERROR_ACCESS_DENIED);
        EXPECT_EQ(0, WriteInstallRecord()) << c.name;
        EXPECT_EQ(c.edition, Value("Installed Edition")) << c.name;
        EXPECT_EQ(std::string("4.00\0", 5), Value("Installed Version")) << c.name;
        EXPECT_EQ(0, hostwin::OpenKeys()) << c.name;
    }
}

TEST_F(RecordTest, UserNameFailuresAreNotTraced)
{
    for (Call call : {Call::RegCreateKeyEx, Call::RegSetValueEx}) {
        hostwin::Reset();
        TraceCalls().clear();
        hostwin::RegPutString(kKey, "User Name", "Jo");
        hostwin::FailCall(call, 1, ERROR_ACCESS_DENIED);
        EXPECT_EQ(0, WriteUserName(""));
        EXPECT_EQ(std::string("Jo\0", 3), Value("User Name"));
        EXPECT_TRUE(TraceCalls().empty());
        EXPECT_EQ(0, hostwin::OpenKeys());
    }
    hostwin::Reset();
    EXPECT_EQ(1, WriteUserName("Jo Bloggs"));
    EXPECT_EQ(std::string("Jo Bloggs\0", 10), Value("User Name"));
}

TEST_F(RecordTest, AKeyThatDeniesWritingChangesNothing)
{
    hostwin::RegPutString(kKey, "User Name", "Jo");
    hostwin::RegDeny(kKey, KEY_SET_VALUE);
    EXPECT_EQ(0, WriteInstallRecord());
    EXPECT_EQ(0, WriteUserName(""));
    EXPECT_EQ(std::vector<std::string>{"User Name"}, hostwin::RegValueNames(kKey));
    EXPECT_EQ(1u, TraceCalls().size());
}

}

/* The host tests' common ground: a fresh hostwin for every test, misuse reported as a test failure, and no
   trace of an earlier test's record writers. */
#ifndef CARDWICK_TEST_FIXTURE_H
#define CARDWICK_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include "associations.h"
#include "hostwin.h"
#include "setup/setup.h"

#include <string>
#include <vector>

struct TraceCall {
    std::string file;
    int line;
    DWORD error;
};
/* What the record writers handed to TraceFailure since the last Clear. */
std::vector<TraceCall> &TraceCalls();

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostwin::Reset();
        hostwin::SetFailureReporter([](const std::string &message) { ADD_FAILURE() << "hostwin: " << message; });
        g_hInstance = hostwin::Module();
        TraceCalls().clear();
    }
};

/* The Install road's tests: ".sis" registered to a phone installer whose path holds a blank, unless a test
   registers another. */
class InstallerTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        RegisterInstaller("\"C:\\Phone Suite\\install.exe\" \"%1\"");
    }
};

/* A buffer with sentinel bytes behind its capacity, to show that nothing is written past it. */
template <size_t Capacity> struct Guarded {
    char bytes[Capacity + 16];
    Guarded() { Fill('\x5a'); }
    void Fill(char c)
    {
        for (char &b : bytes)
            b = c;
    }
    char *data() { return bytes; }
    bool Intact() const { return IntactFrom(Capacity); }
    /* For a call given a smaller capacity than the buffer has. */
    bool IntactFrom(size_t capacity) const
    {
        for (size_t i = capacity; i < sizeof bytes; i++)
            if (bytes[i] != '\x5a')
                return false;
        return true;
    }
};

std::string ReadHostFile(const char *path);

/* From the menu: Install, Yes, then Exit. *mainMenu is the menu's window from before the Install on, for
   hooks that run during it. */
inline void InstallFromTheMenu(HWND *mainMenu)
{
    hostwin::SetDialogHook([mainMenu](HWND dialog, int id) {
        if (id == IDD_LICENSE) {
            hostwin::SendCommand(dialog, IDYES);
            return;
        }
        *mainMenu = dialog;
        hostwin::SendCommand(dialog, IDC_INSTALL);
        hostwin::SendCommand(dialog, IDC_EXIT);
    });
    WinMain(hostwin::Module(), nullptr, (LPSTR) "", 0);
}

#endif

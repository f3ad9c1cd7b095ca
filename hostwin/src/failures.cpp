/* Failures that a test injects: each call is counted, and the nth one from a chosen moment fails. */
#include "internal.h"

namespace hostwin {
namespace {

struct Pending {
    int at;
    DWORD error;
    DWORD result;
};

int g_counts[(int)Call::Count];
std::vector<Pending> g_pending[(int)Call::Count];

}

void ResetFailures()
{
    for (int i = 0; i < (int)Call::Count; i++) {
        g_counts[i] = 0;
        g_pending[i].clear();
    }
}

void FailCall(Call call, int nth, DWORD error, DWORD result)
{
    g_pending[(int)call].push_back({g_counts[(int)call] + nth, error, result});
}

bool Injected(Call call, DWORD *result, DWORD *error)
{
    int count = ++g_counts[(int)call];
    for (const Pending &pending : g_pending[(int)call]) {
        if (pending.at != count)
            continue;
        bool registry = call >= Call::RegOpenKeyEx && call <= Call::RegSetValueEx;
        if (!registry) /* registry calls report through their result alone */
            SetLastError(pending.error);
        if (result)
            *result = pending.result;
        if (error)
            *error = pending.error;
        return true;
    }
    return false;
}

}

#include "common/wow64.h"
#include "common/exports.h"

typedef BOOL(WINAPI *IsWow64ProcessFunction)(HANDLE, PBOOL);

int IsWow64()
{
    /* KERNEL32 of XP before its second service pack lacks the call, and runs only 32-bit programs. */
    auto isWow64Process = ExportOf<IsWow64ProcessFunction>(GetModuleHandleA("KERNEL32"), "IsWow64Process");
    BOOL wow64 = FALSE;
    if (isWow64Process != NULL)
        isWow64Process(GetCurrentProcess(), &wow64);
    return wow64;
}

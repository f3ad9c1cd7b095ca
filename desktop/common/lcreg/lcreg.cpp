#include "common/lcreg/lcreg.h"
#include "setup/setup.h"

/* A fixed text, not __FILE__: no path of the build machine may enter the exe. */
#define LCREG_SOURCE "desktop/common/lcreg/lcreg.cpp"
/* Each trace passes its own __LINE__, just below the failing call: the three failure points differ by it. */

static LONG OpenRecordKey(HKEY *key)
{
    DWORD disposition;
    return RegCreateKeyExA(HKEY_CURRENT_USER, RECORD_KEY, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE, NULL,
                           key, &disposition);
}

static LONG SetTextValue(HKEY key, LPCSTR name, LPCSTR text)
{
    return RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)text, (DWORD)lstrlenA(text) + 1);
}

int WriteInstallRecord(void)
{
    HKEY key;
    if (OpenRecordKey(&key) != ERROR_SUCCESS) {
        TraceFailure(LCREG_SOURCE, __LINE__, GetLastError());
        return 0;
    }
    if (SetTextValue(key, "Installed Edition", CARDWICK_EDITION) != ERROR_SUCCESS) {
        RegCloseKey(key);
        TraceFailure(LCREG_SOURCE, __LINE__, GetLastError());
        return 0;
    }
    LONG version = SetTextValue(key, "Installed Version", CARDWICK_RECORD_VERSION);
    RegCloseKey(key);
    if (version != ERROR_SUCCESS) {
        TraceFailure(LCREG_SOURCE, __LINE__, GetLastError());
        return 0;
    }
    return 1;
}

/* Untraced on purpose: the hook diagnoses the installation record, and the user name is no part of it. */
int WriteUserName(LPCSTR name)
{
    HKEY key;
    if (OpenRecordKey(&key) != ERROR_SUCCESS)
        return 0;
    LONG status = SetTextValue(key, "User Name", name);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

#include "setup/setup.h"
#include "buildcfg.h"
#include "install/extract.h"

#define LICENSE_FILE_NAME "license.txt"
#define LICENSE_MAX_BYTES 10000
#define LABEL_CAPACITY 128

/* Static: a 10 KB frame would need a stack probe, and the dialog never nests in itself. */
static char s_licenseText[LICENSE_MAX_BYTES + 1];

static void ReadLicenseFile(HWND textBox, LPCSTR path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD read = 0;
    if (ReadFile(file, s_licenseText, LICENSE_MAX_BYTES, &read, NULL)) {
        s_licenseText[read] = '\0';
        SetWindowTextA(textBox, s_licenseText);
    }
    CloseHandle(file);
}

void LoadLicenseText(HWND textBox)
{
    char path[MAX_PATH];
    MakeWorkingFolderPath(LICENSE_FILE_NAME, path);
    /* An older file that could not be replaced is not the licence the user agrees to: show it never. */
    if (ExtractResourceToFile(g_hInstance, "LIC", IDR_LICENSE_TEXT, path))
        ReadLicenseFile(textBox, path);
    DeleteFileA(path);
}

void FormatVersionLabel(HWND label)
{
    char format[LABEL_CAPACITY];
    char text[LABEL_CAPACITY];
    GetWindowTextA(label, format, LABEL_CAPACITY);
    /* The label's own text is the format with one "%s"; a label too long to format stays as it is. */
    if (lstrlenA(format) - 2 + lstrlenA(CARDWICK_VERSION) >= LABEL_CAPACITY)
        return;
    wsprintfA(text, format, CARDWICK_VERSION);
    SetWindowTextA(label, text);
}

INT_PTR CALLBACK LicenseDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    HWND textBox = GetDlgItem(dialog, IDC_LICENSE_TEXT);
    HWND label = GetDlgItem(dialog, IDC_VERSION_LABEL);
    switch (message) {
    case WM_INITDIALOG:
        LoadLicenseText(textBox);
        FormatVersionLabel(label);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDYES) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDNO) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

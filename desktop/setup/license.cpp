#include "setup/setup.h"
#include "install/extract.h"

#define LABEL_CAPACITY 128

/* Static: a 10 KB frame would need a stack probe, and the dialog never nests in itself. */
static char s_licenseText[LICENSE_MAX_BYTES + 1];

/* Straight from the resource: a file in the working folder could be the user's own, or not ours at all. */
void LoadLicenseText(HWND textBox)
{
    DWORD size;
    HGLOBAL loaded;
    LPCSTR bytes = LockResourceBytes(g_hInstance, "LIC", IDR_LICENSE_TEXT, &size, &loaded);
    if (bytes == NULL)
        return;
    DWORD count = size > LICENSE_MAX_BYTES ? LICENSE_MAX_BYTES : size;
    LPSTR text = s_licenseText;
    for (; count != 0; count--)
        *text++ = *bytes++;
    *text = '\0'; /* the resource holds no NUL of its own */
    SetWindowTextA(textBox, s_licenseText);
    FreeResource(loaded);
}

void FormatVersionLabel(HWND label)
{
    char format[LABEL_CAPACITY];
    char text[LABEL_CAPACITY];
    int length = GetWindowTextA(label, format, LABEL_CAPACITY);
    /* The label's own text is the format with one "%s"; a label too long to format stays as it is, and so
       does one whose text could not be had (the buffer is then undefined). */
    if (length == 0 || length - 2 + (int)(sizeof CARDWICK_VERSION - 1) >= LABEL_CAPACITY)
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

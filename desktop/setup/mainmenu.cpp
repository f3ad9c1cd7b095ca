#include "setup/setup.h"
#include "buildcfg.h"
#include "install/handoff.h"
#include "common/lcreg/lcreg.h"
#include "shell/webpage.h"

HINSTANCE g_hInstance;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    g_hInstance = instance;
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), NULL, MainDlgProc, 0);
    return 0; /* also when the menu could not be made (-1): the exit code is always 0 */
}

void OnInstall(HWND mainMenu)
{
    if (DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_LICENSE), mainMenu, LicenseDlgProc, 0) != 1)
        return;
    InstallPackage(mainMenu);
    WriteInstallRecord();
    WriteUserName("");
}

static INT_PTR OnMainCommand(HWND mainMenu, WORD id)
{
    switch (id) {
    case IDC_INSTALL:
        OnInstall(mainMenu);
        return TRUE;
    case IDC_DOCUMENTATION:
        OpenWebPage(CARDWICK_DOC_URL);
        return TRUE;
    case IDC_SUPPORT:
        OpenWebPage(CARDWICK_SUPPORT_URL);
        return TRUE;
    case IDC_EXIT:
        EndDialog(mainMenu, 6); /* the menu's own result: WinMain drops it, so it never reaches the exit code */
        return TRUE;
    }
    return FALSE; /* IDCANCEL too: Escape and close requests leave the menu open */
}

INT_PTR CALLBACK MainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowTextA(dialog, CARDWICK_MAIN_TITLE);
        return TRUE;
    case WM_COMMAND:
        return OnMainCommand(dialog, LOWORD(wParam));
    }
    return FALSE;
}

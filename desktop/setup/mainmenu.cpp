#include "setup/setup.h"
#include "buildcfg.h"
#include "install/handoff.h"
#include "install/cleanup.h"
#include "common/lcreg/lcreg.h"
#include "shell/webpage.h"

HINSTANCE g_hInstance;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    g_hInstance = instance;
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), NULL, MainDlgProc, 0);
    return 0; /* also when the menu could not be made (-1): the exit code is always 0 */
}

/* The four buttons, not the menu itself: a disabled top-level window cannot be activated, and Windows would
   bring another program to the front once the phone installer's window closed. */
void ShowMenuBusy(HWND mainMenu, BOOL busy)
{
    for (int id = IDC_INSTALL; id <= IDC_EXIT; id++)
        EnableWindow(GetDlgItem(mainMenu, id), !busy);
    if (busy)
        return;
    /* Clicks and keys queued meanwhile were meant for a menu that could not act: carried out now, a click on
       Install and an Enter behind it would accept a licence that nobody read. On the frame and caption too,
       where a late click would start a move. */
    static const UINT input[] = { WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, WM_KEYFIRST, WM_KEYLAST, WM_MOUSEFIRST,
                                  WM_MOUSELAST };
    MSG message;
    for (unsigned i = 0; i < sizeof input / sizeof input[0]; i += 2)
        while (PeekMessageA(&message, NULL, input[i], input[i + 1], PM_REMOVE)) {
        }
    /* Disabling the focus took it away. */
    SetFocus(GetDlgItem(mainMenu, IDC_INSTALL));
}

void OnInstall(HWND mainMenu)
{
    if (DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_LICENSE), mainMenu, LicenseDlgProc, 0) != 1)
        return;
    ShowMenuBusy(mainMenu, TRUE);
    InstallPackage(mainMenu);
    ShowMenuBusy(mainMenu, FALSE);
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

#ifdef CARDWICK_ICON_FILE
/* Not shared: an older Windows hands a shared icon back at the size first loaded. The menu lives as long as
   the process, which frees both. */
static LPARAM LoadProductIcon(int widthMetric, int heightMetric)
{
    return (LPARAM)LoadImageA(g_hInstance, MAKEINTRESOURCEA(IDI_CARDWICK), IMAGE_ICON,
                              GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), 0);
}
#endif

INT_PTR CALLBACK MainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowTextA(dialog, CARDWICK_MAIN_TITLE);
#ifdef CARDWICK_ICON_FILE
        /* For the taskbar button and Alt+Tab; the title bar, without a system menu, shows neither. */
        SendMessageA(dialog, WM_SETICON, ICON_BIG, LoadProductIcon(SM_CXICON, SM_CYICON));
        SendMessageA(dialog, WM_SETICON, ICON_SMALL, LoadProductIcon(SM_CXSMICON, SM_CYSMICON));
#endif
        return TRUE;
    case WM_COMMAND:
        return OnMainCommand(dialog, LOWORD(wParam));
    case WM_ENDSESSION:
        /* Also amid the hand-off, where a pause answers what is sent. WM_QUERYENDSESSION is left to the
           dialog manager, which lets the session end: the phone installer answers for itself. */
        if (wParam)
            EndWithSession();
        break;
    }
    return FALSE;
}

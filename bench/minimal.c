/* The memory baseline of the benchmark: the smallest MinGW dialog program without a C runtime. */
#include <windows.h>

static INT_PTR CALLBACK MinimalDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

static struct {
    DLGTEMPLATE dialog;
    WORD menu, windowClass;
    WCHAR title[8];
} s_template = {
    {WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER, 0, 0, 0, 0, 200, 80}, 0, 0, L"Minimal"
};

void WINAPI MinimalStart(void)
{
    ExitProcess((UINT)DialogBoxIndirectParamA(GetModuleHandleA(NULL), &s_template.dialog, NULL, MinimalDlgProc, 0));
}

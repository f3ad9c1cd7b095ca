/* Lists the visible top-level windows and their controls as JSON lines, for the end-to-end tests:
   class, id, text, style, screen rectangles, enabled state, owner and keyboard focus. Also posts a
   message, or lays a plain window over part of the screen for a while, as another program would, or
   measures what the texts of the controls need in a dialog font. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char s_text[65536];

static void PrintJsonString(const char *text)
{
    putchar('"');
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        if (*p == '"' || *p == '\\')
            printf("\\%c", *p);
        else if (*p < 0x20 || *p >= 0x7f)
            printf("\\u%04x", *p);
        else
            putchar(*p);
    }
    putchar('"');
}

static const char *WindowText(HWND window)
{
    DWORD_PTR length = 0;
    s_text[0] = '\0';
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return s_text;
    if (length >= sizeof s_text)
        length = sizeof s_text - 1;
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, length + 1, (LPARAM)s_text, SMTO_ABORTIFHUNG, 2000, &copied);
    s_text[sizeof s_text - 1] = '\0';
    return s_text;
}

static void PrintEntry(const char *kind, HWND window, HWND focus)
{
    char className[256];
    RECT rect, client;
    POINT origin = { 0, 0 };
    GetClassNameA(window, className, sizeof className);
    GetWindowRect(window, &rect);
    GetClientRect(window, &client);
    ClientToScreen(window, &origin);
    printf("{\"kind\":\"%s\",\"hwnd\":%lu,\"parent\":%lu,\"owner\":%lu,\"id\":%d,\"class\":", kind,
           (unsigned long)(ULONG_PTR)window, (unsigned long)(ULONG_PTR)GetParent(window),
           (unsigned long)(ULONG_PTR)GetWindow(window, GW_OWNER), (int)(short)GetDlgCtrlID(window));
    PrintJsonString(className);
    printf(",\"text\":");
    PrintJsonString(WindowText(window));
    printf(",\"style\":%lu,\"exstyle\":%lu,\"rect\":[%ld,%ld,%ld,%ld],\"client\":[%ld,%ld,%ld,%ld]",
           (unsigned long)GetWindowLongA(window, GWL_STYLE), (unsigned long)GetWindowLongA(window, GWL_EXSTYLE),
           rect.left, rect.top, rect.right, rect.bottom, origin.x, origin.y, origin.x + client.right,
           origin.y + client.bottom);
    printf(",\"enabled\":%d,\"visible\":%d,\"focus\":%d}\n", IsWindowEnabled(window) ? 1 : 0,
           IsWindowVisible(window) ? 1 : 0, window == focus ? 1 : 0);
}

static HWND s_focus;

static BOOL CALLBACK EachChild(HWND window, LPARAM unused)
{
    (void)unused;
    PrintEntry("control", window, s_focus);
    return TRUE;
}

static BOOL CALLBACK EachTopLevel(HWND window, LPARAM unused)
{
    (void)unused;
    if (!IsWindowVisible(window))
        return TRUE;
    GUITHREADINFO info;
    info.cbSize = sizeof info;
    s_focus = NULL;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &info))
        s_focus = info.hwndFocus;
    PrintEntry("window", window, s_focus);
    EnumChildWindows(window, EachChild, 0);
    return TRUE;
}

/* probe cover X Y WIDTH HEIGHT MS: a magenta window over that rectangle, not activated (so the window
   under it keeps its looks), "shown" once it is drawn, then MS milliseconds of its own message loop. */
static int Cover(char **argv)
{
    WNDCLASSA windowClass = { 0 };
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
    windowClass.lpszClassName = "CardwickCover";
    RegisterClassA(&windowClass);
    HWND cover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, "CardwickCover", "cover",
                                 WS_POPUP, atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), NULL, NULL,
                                 windowClass.hInstance, NULL);
    if (cover == NULL)
        return 1;
    ShowWindow(cover, SW_SHOWNOACTIVATE);
    UpdateWindow(cover);
    GdiFlush();
    printf("shown\n");
    fflush(stdout);
    DWORD end = GetTickCount() + (DWORD)atol(argv[6]);
    for (DWORD now; (now = GetTickCount()) < end;) {
        MsgWaitForMultipleObjects(0, NULL, FALSE, end - now, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    DestroyWindow(cover);
    return 0;
}

/* probe fit FACE POINTS: the dialog base units of that font as a dialog template names it (what the
   dialog manager sizes a dialog by), then for each static text and button of the visible windows the
   rectangle its text needs, wrapped within the control's width as a static text wraps it. A window whose
   size follows from these base units was made with this font, so its texts need what is printed. */
static HDC s_fitDc;

static BOOL CALLBACK EachFit(HWND control, LPARAM unused)
{
    (void)unused;
    char className[16];
    RECT client, need;
    GetClassNameA(control, className, sizeof className);
    UINT format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS;
    if (lstrcmpiA(className, "Static") == 0)
        format |= DT_WORDBREAK;
    else if (lstrcmpiA(className, "Button") == 0)
        format |= DT_SINGLELINE;
    else
        return TRUE;
    GetClientRect(control, &client);
    SetRect(&need, 0, 0, client.right, 0);
    DrawTextA(s_fitDc, WindowText(control), -1, &need, format);
    printf("{\"kind\":\"fit\",\"hwnd\":%lu,\"need\":[%ld,%ld]}\n", (unsigned long)(ULONG_PTR)control,
           need.right - need.left, need.bottom - need.top);
    return TRUE;
}

static BOOL CALLBACK EachFitWindow(HWND window, LPARAM unused)
{
    (void)unused;
    if (IsWindowVisible(window))
        EnumChildWindows(window, EachFit, 0);
    return TRUE;
}

static int Fit(char **argv)
{
    s_fitDc = GetDC(NULL);
    HFONT font = CreateFontA(-MulDiv(atoi(argv[3]), GetDeviceCaps(s_fitDc, LOGPIXELSY), 72), 0, 0, 0, FW_DONTCARE,
                             FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, argv[2]);
    SelectObject(s_fitDc, font);
    TEXTMETRICA metrics;
    SIZE alphabet;
    char face[LF_FACESIZE];
    GetTextMetricsA(s_fitDc, &metrics);
    GetTextExtentPoint32A(s_fitDc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
    GetTextFaceA(s_fitDc, sizeof face, face);
    printf("{\"kind\":\"font\",\"dpi\":%d,\"face\":", GetDeviceCaps(s_fitDc, LOGPIXELSY));
    PrintJsonString(face);
    printf(",\"base\":[%ld,%ld]}\n", (alphabet.cx / 26 + 1) / 2, metrics.tmHeight);
    EnumWindows(EachFitWindow, 0);
    fflush(stdout);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 4 && strcmp(argv[1], "fit") == 0)
        return Fit(argv);
    if (argc == 7 && strcmp(argv[1], "cover") == 0)
        return Cover(argv);
    /* probe post HWND MESSAGE WPARAM LPARAM: what a click on a close box or a menu item would send */
    if (argc == 6 && strcmp(argv[1], "post") == 0) {
        HWND window = (HWND)(ULONG_PTR)strtoul(argv[2], NULL, 10);
        return PostMessageA(window, (UINT)strtoul(argv[3], NULL, 10), (WPARAM)strtoul(argv[4], NULL, 10),
                            (LPARAM)strtol(argv[5], NULL, 10)) ? 0 : 1;
    }
    EnumWindows(EachTopLevel, 0);
    fflush(stdout);
    return 0;
}

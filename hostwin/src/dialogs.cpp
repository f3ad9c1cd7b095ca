/* Modal dialogs from their templates, window texts and message boxes. */
#include "internal.h"

#include <cstring>

struct HostWindow : hostwin::Object {
    HostWindow() : Object(hostwin::Kind::Window) {}
    hostwin::DialogItem item;
    HostWindow *parent = nullptr;
    HostWindow *owner = nullptr;
    std::vector<HostWindow *> children;
    std::string text;
    bool enabled = true;
    DLGPROC procedure = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    HostWindow *focus = nullptr;
    bool pressed = false; /* a push button between a click's press and its release */
};

namespace hostwin {
namespace {

DialogHook g_dialogHook;
std::vector<MessageBoxCall> g_messageBoxes;
std::function<void()> g_messageBoxHook;
std::map<int, int> g_dialogCounts;
std::vector<EnableCall> g_enableCalls;
std::vector<HostWindow *> g_open; /* the dialogs open now, the innermost last: it holds the thread's focus */
const DWORD kTabStop = 0x00010000u;

HostWindow *NewWindow() { return Register(std::make_unique<HostWindow>()); }

/* The window that `call` was given, or null: NULL fails quietly with ERROR_INVALID_HANDLE, as on Windows;
   a window that hostwin never made is reported (see Use). */
HostWindow *Window(const char *call, HWND window)
{
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return static_cast<HostWindow *>(Use(call, window, Kind::Window));
}

HostWindow *Create(const DialogTemplate &dialogTemplate, HWND owner, DLGPROC procedure)
{
    HostWindow *dialog = NewWindow();
    dialog->item = {0, "#32770", dialogTemplate.style, dialogTemplate.exStyle, dialogTemplate.x, dialogTemplate.y,
                    dialogTemplate.cx, dialogTemplate.cy, dialogTemplate.caption};
    dialog->text = dialogTemplate.caption;
    dialog->owner = owner;
    dialog->procedure = procedure;
    for (const DialogItem &item : dialogTemplate.items) {
        HostWindow *control = NewWindow();
        control->item = item;
        control->text = item.text;
        control->parent = dialog;
        dialog->children.push_back(control);
    }
    return dialog;
}

HostWindow *FirstTabStop(HostWindow *dialog)
{
    for (HostWindow *control : dialog->children)
        if ((control->item.style & kTabStop) && control->enabled)
            return control;
    return nullptr;
}

bool IsPushButton(const HostWindow *window)
{
    return window->parent != nullptr && window->item.className == "button" &&
           (window->item.style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
}

HostWindow *DefaultButton(const HostWindow *dialog)
{
    for (HostWindow *control : dialog->children)
        if (IsPushButton(control) && (control->item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return control;
    return nullptr;
}

/* A disabled button sends no BN_CLICKED, as the notification's documentation says. */
void Click(HostWindow *button)
{
    if (button->enabled)
        CallProcedure(button->parent, WM_COMMAND, MAKEWPARAM(button->item.id, BN_CLICKED), (LPARAM)button);
}

/* The button class: a press and then a release of the left button click it, as BM_CLICK does. The other
   controls do nothing with what they get. */
INT_PTR ControlProcedure(HostWindow *control, UINT message)
{
    if (!IsPushButton(control))
        return 0;
    if (message == WM_LBUTTONDOWN)
        control->pressed = control->enabled;
    else if (message == WM_LBUTTONUP && control->pressed) {
        control->pressed = false;
        Click(control);
    } else if (message == BM_CLICK)
        Click(control);
    return 0;
}

/* Enter presses the push button that has the focus, else the default one, else IDOK; a disabled one
   takes it and does nothing. */
void PressEnter(HostWindow *dialog)
{
    HostWindow *button = dialog->focus && IsPushButton(dialog->focus) ? dialog->focus : DefaultButton(dialog);
    for (HostWindow *control : dialog->children)
        if (button == nullptr && control->item.id == IDOK)
            button = control;
    if (button != nullptr)
        Click(button);
    else
        CallProcedure(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}

void ResetDialogs()
{
    g_dialogHook = nullptr;
    g_messageBoxes.clear();
    g_messageBoxHook = nullptr;
    g_dialogCounts.clear();
    g_open.clear();
    g_enableCalls.clear();
}

void SetDialogHook(DialogHook hook) { g_dialogHook = std::move(hook); }

INT_PTR SendCommand(HWND dialog, int id, WORD notification)
{
    HWND control = GetDlgItem(dialog, id);
    return dialog->procedure(dialog, WM_COMMAND, MAKEWPARAM(id, notification), (LPARAM)control);
}

INT_PTR CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window->procedure == nullptr)
        return ControlProcedure(window, message);
    INT_PTR handled = window->procedure(window, message, wParam, lParam);
    if (handled || message != DM_GETDEFID)
        return handled;
    /* The dialog manager's own answer, for a procedure that left it alone. */
    HostWindow *button = DefaultButton(window);
    return button ? MAKELONG(button->item.id, DC_HASDEFID) : 0;
}

INT_PTR DispatchPosted(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG posted{window, message, wParam, lParam, 0, {0, 0}};
    HWND dialog = window != nullptr && window->parent != nullptr ? window->parent : window;
    if (dialog != nullptr && dialog->procedure != nullptr && IsDialogMessageA(dialog, &posted))
        return 0;
    return DispatchMessageA(&posted);
}

std::string WindowText(HWND window) { return window ? window->text : std::string(); }
int FocusId(HWND dialog) { return dialog->focus ? dialog->focus->item.id : 0; }
bool IsEnabled(HWND window) { return window->enabled; }
bool Ended(HWND dialog) { return dialog->ended; }
const std::vector<EnableCall> &EnableCalls() { return g_enableCalls; }
HWND Owner(HWND dialog) { return dialog->owner; }
int DialogCount(int templateId) { return g_dialogCounts[templateId]; }
const std::vector<MessageBoxCall> &MessageBoxes() { return g_messageBoxes; }
void SetMessageBoxHook(std::function<void()> hook) { g_messageBoxHook = std::move(hook); }

}

using namespace hostwin;

INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam)
{
    if (owner != nullptr && Window("DialogBoxParamA", owner) == nullptr)
        return -1;
    DialogTemplate dialogTemplate;
    int templateId = IS_INTRESOURCE(templateName) ? (int)(ULONG_PTR)templateName : -1;
    if (templateId < 0 || !ParseDialog(templateId, &dialogTemplate)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    g_dialogCounts[templateId]++;
    HostWindow *dialog = Create(dialogTemplate, owner, procedure);
    if (owner)
        owner->enabled = false;
    g_open.push_back(dialog);
    HostWindow *first = FirstTabStop(dialog);
    if (procedure(dialog, WM_INITDIALOG, (WPARAM)first, initParam))
        dialog->focus = first;
    if (!dialog->ended && g_dialogHook)
        g_dialogHook(dialog, templateId);
    if (!dialog->ended) {
        Fail("dialog " + std::to_string(templateId) + " is still open: nothing called EndDialog");
        dialog->result = -1;
    }
    g_open.pop_back();
    if (owner)
        owner->enabled = true;
    return dialog->result;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    if (Window("EndDialog", dialog) == nullptr)
        return FALSE;
    if (dialog->procedure == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    dialog->ended = true;
    dialog->result = result;
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id)
{
    if (dialog != nullptr && Use("GetDlgItem", dialog, Kind::Window) != nullptr)
        for (HostWindow *control : dialog->children)
            if (control->item.id == id)
                return control;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    if (Window("SetWindowTextA", window) == nullptr)
        return FALSE;
    window->text = text ? text : "";
    return TRUE;
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int capacity)
{
    if (Injected(Call::GetWindowText)) {
        std::memset(buffer, 'x', capacity > 0 ? (size_t)capacity : 0);
        return 0;
    }
    if (Window("GetWindowTextA", window) == nullptr)
        return 0;
    if (capacity <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    size_t count = window->text.size() < (size_t)capacity - 1 ? window->text.size() : (size_t)capacity - 1;
    std::memcpy(buffer, window->text.data(), count);
    buffer[count] = '\0';
    return (int)count;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    g_messageBoxes.push_back({owner, text ? text : "", caption ? caption : "", type});
    if (g_messageBoxHook)
        g_messageBoxHook();
    return IDOK;
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable)
{
    g_enableCalls.push_back({window, enable != FALSE, Now()});
    if (Window("EnableWindow", window) == nullptr)
        return FALSE;
    BOOL wasDisabled = !window->enabled;
    window->enabled = enable != FALSE;
    if (!enable) {
        window->pressed = false;
        /* A disabled window cannot keep the keyboard focus: nothing has it then. */
        HostWindow *dialog = window->parent ? window->parent : window;
        if (dialog->focus == window)
            dialog->focus = nullptr;
    }
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND window)
{
    return Window("IsWindowEnabled", window) != nullptr && window->enabled;
}

HWND WINAPI GetFocus(void) { return g_open.empty() ? nullptr : g_open.back()->focus; }

HWND WINAPI SetFocus(HWND window)
{
    HWND previous = GetFocus();
    if (window == nullptr) {
        if (!g_open.empty())
            g_open.back()->focus = nullptr; /* keystrokes go nowhere */
        return previous;
    }
    if (Window("SetFocus", window) == nullptr)
        return nullptr;
    (window->parent ? window->parent : window)->focus = window;
    return previous;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Window("SendMessageA", window) == nullptr)
        return 0;
    return CallProcedure(window, message, wParam, lParam);
}

BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG message)
{
    if (Window("IsDialogMessageA", dialog) == nullptr || message == nullptr)
        return FALSE;
    HWND target = message->hwnd;
    if (target == nullptr || (target != dialog && target->parent != dialog))
        return FALSE;
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
        PressEnter(dialog);
    else
        DispatchMessageA(message);
    return TRUE;
}

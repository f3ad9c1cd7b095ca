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
};

namespace hostwin {
namespace {

DialogHook g_dialogHook;
std::vector<MessageBoxCall> g_messageBoxes;
std::function<void()> g_messageBoxHook;
std::map<int, int> g_dialogCounts;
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

}

void ResetDialogs()
{
    g_dialogHook = nullptr;
    g_messageBoxes.clear();
    g_messageBoxHook = nullptr;
    g_dialogCounts.clear();
}

void SetDialogHook(DialogHook hook) { g_dialogHook = std::move(hook); }

INT_PTR SendCommand(HWND dialog, int id, WORD notification)
{
    HWND control = GetDlgItem(dialog, id);
    return dialog->procedure(dialog, WM_COMMAND, MAKEWPARAM(id, notification), (LPARAM)control);
}

INT_PTR CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return window->procedure ? window->procedure(window, message, wParam, lParam) : 0;
}

std::string WindowText(HWND window) { return window ? window->text : std::string(); }
int FocusId(HWND dialog) { return dialog->focus ? dialog->focus->item.id : 0; }
bool IsEnabled(HWND window) { return window->enabled; }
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
    HostWindow *first = FirstTabStop(dialog);
    if (procedure(dialog, WM_INITDIALOG, (WPARAM)first, initParam))
        dialog->focus = first;
    if (!dialog->ended && g_dialogHook)
        g_dialogHook(dialog, templateId);
    if (!dialog->ended) {
        Fail("dialog " + std::to_string(templateId) + " is still open: nothing called EndDialog");
        dialog->result = -1;
    }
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

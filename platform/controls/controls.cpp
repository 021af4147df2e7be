// The control classes, registered from one table, and what the controls share.
#include "platform/controls/controls.h"

#include "platform/controls/control_class.h"
#include "platform/gdi/gdi.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace {
const ControlClass* const kClasses[] = {&kStaticClass, &kButtonClass, &kEditClass, &kListBoxClass};
}  // namespace

// Each class's dump hook is added even when the class already exists, and a registration that
// fails does not stop the rest.
bool RegisterControlClasses() {
    bool all = true;
    for (const ControlClass* c : kClasses) {
        DumpAddHook(c->dump);
        WNDCLASSW wc{};
        if (GetClassInfoW(nullptr, c->name, &wc)) continue;
        wc.style = c->style;
        wc.lpfnWndProc = c->proc;
        // One pointer-sized slot at offset 0 holds the control's record.
        wc.cbWndExtra = sizeof(void*);
        wc.lpszClassName = c->name;
        // RegisterClassW is called before && is tested, so one earlier failure does not skip the
        // later registrations.
        all = RegisterClassW(&wc) != 0 && all;
    }
    return all;
}

void* ControlState(HWND hwnd) { return (void*)GetWindowLongPtrW(hwnd, 0); }

void ControlSetState(HWND hwnd, void* state) { SetWindowLongPtrW(hwnd, 0, (LONG_PTR)state); }

bool ControlIs(HWND hwnd, const ControlClass& cls) {
    WCHAR name[32];
    int n = GetClassNameW(hwnd, name, 32);
    for (int i = 0; i < n; ++i) {
        WCHAR a = name[i], b = cls.name[i];
        // ASCII letters are folded by setting bit 0x20, so 'B' matches 'b'; a descriptor name that
        // ends early makes the names differ.
        if (!b || (a | 0x20) != (b | 0x20)) return false;
    }
    // The descriptor's name must end where the window's name ends, so BUTTONX does not match
    // BUTTON.
    return n > 0 && cls.name[n] == 0;
}

void ControlNotify(HWND hwnd, UINT code) {
    HWND parent = GetParent(hwnd);
    if (parent) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), (LPARAM)hwnd);
}

void ControlEraseStatic(HWND hwnd, HDC dc, const RECT& r) {
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    HWND parent = GetParent(hwnd);
    // Without a parent, or with a zero answer, the fill is the stock white brush.
    HBRUSH brush = parent ? (HBRUSH)SendMessageW(parent, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)hwnd) : nullptr;
    FillRect(dc, &r, brush ? brush : (HBRUSH)GetStockObject(WHITE_BRUSH));
}

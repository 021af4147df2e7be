// One descriptor per control class, each defined beside its procedure; the table in
// controls.cpp registers them all. Internal to platform/controls/.
#pragma once

#include "platform/win_types.h"
#include "platform/window/dump.h"

struct ControlClass {
    const WCHAR* name;
    WNDPROC proc;
    UINT style;     // the class style
    DumpHook dump;  // adds the control's state to its dump line and parts
};

extern const ControlClass kStaticClass;
extern const ControlClass kButtonClass;
extern const ControlClass kEditClass;
extern const ControlClass kListBoxClass;

// The control's record, kept in its window's extra bytes; null before WM_NCCREATE
// made it and after WM_NCDESTROY freed it.
void* ControlState(HWND hwnd);
void ControlSetState(HWND hwnd, void* state);
// True when `hwnd` is a window of that class (names compare without regard to case).
bool ControlIs(HWND hwnd, const ControlClass& cls);
// Sends the parent WM_COMMAND with the control's id and `code`.
void ControlNotify(HWND hwnd, UINT code);
// Fills the control's background as its parent asks with WM_CTLCOLORSTATIC (white
// with black text unless the parent answers with a brush and colours of its own).
void ControlEraseStatic(HWND hwnd, HDC dc, const RECT& r);

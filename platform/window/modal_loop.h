// The one modal loop that dialogs, message boxes and popup menus run, and the stack of
// open loops that the orderly close cancels innermost first. Internal to the window
// manager (platform/window/).
#pragma once

#include "platform/win_types.h"

struct ModalLoop {
    HWND window;        // the modal window; the loop ends when it goes away
    HWND owner;         // its top-level owner, or null: gets WM_ENTERIDLE when idle
    bool disableOwner;  // disabled while the loop runs (dialogs and boxes; not menus)
    WPARAM idleKind;    // MSGF_DIALOGBOX or MSGF_MENU, the WM_ENTERIDLE wParam
    // Sees each message before it is dispatched; true when it took the message (it may
    // dispatch it itself). Null: every message is translated and dispatched.
    bool (*filter)(ModalLoop* loop, MSG* msg);
    // The orderly close: ends the loop as cancelling would (a dialog is sent IDCANCEL
    // first). Null: ModalLoopEnd with cancelResult.
    void (*cancel)(ModalLoop* loop);
    // The result when the loop ends without being ended: on WM_QUIT, when the window
    // goes away, and for a null `cancel`.
    INT_PTR cancelResult;
    void* data;  // the caller's record
    bool ended;
    INT_PTR result;
    bool ownerDisabled;  // this loop disabled the owner and enables it again
};

// Runs the loop until ModalLoopEnd or the window goes away; returns the result. The
// owner (with disableOwner) is disabled meanwhile and keeps painting, and is enabled
// again before this returns, so the caller can destroy its window and the activation
// goes back to the owner. A WM_QUIT taken inside is posted again for the outer loop.
INT_PTR ModalLoopRun(ModalLoop* loop);
// Disables the owner now (a dialog does before it is made), or enables it again; each
// does nothing the second time.
void ModalLoopDisableOwner(ModalLoop* loop);
void ModalLoopEnableOwner(ModalLoop* loop);
// Sets the end flag and the result, and posts WM_NULL so that a loop waiting for input
// notices. A second end keeps the first result.
void ModalLoopEnd(ModalLoop* loop, INT_PTR result);
// How many loops are open (nested), innermost last.
int ModalLoopDepth();
// The orderly close's step: cancels the innermost loop that has not ended. Returns
// 1 when it cancelled one, 2 when every open loop has ended but not yet returned
// (the close waits for them), 0 when no loop is open.
int ModalLoopCancelInnermost();

// The one modal loop: a flag and a wake-up. Ending sets the flag and posts WM_NULL; a
// WM_QUIT taken inside is posted again for the outer loop; the open loops form a
// stack that the orderly close unwinds innermost first.
#include "platform/window/modal_loop.h"

#include <algorithm>
#include <vector>

#include "platform/window/message.h"
#include "platform/window/window.h"

namespace {
std::vector<ModalLoop*>& Stack() {
    static std::vector<ModalLoop*> stack;
    return stack;
}
}  // namespace

void ModalLoopEnd(ModalLoop* loop, INT_PTR result) {
    if (!loop || loop->ended) return;
    loop->ended = true;
    loop->result = result;
    PostMessageW(nullptr, WM_NULL, 0, 0);
}

void ModalLoopDisableOwner(ModalLoop* loop) {
    if (loop->disableOwner && !loop->ownerDisabled && IsWindow(loop->owner))
        loop->ownerDisabled = !EnableWindow(loop->owner, FALSE);
}

void ModalLoopEnableOwner(ModalLoop* loop) {
    if (!loop->ownerDisabled) return;
    loop->ownerDisabled = false;
    if (IsWindow(loop->owner)) EnableWindow(loop->owner, TRUE);
}

INT_PTR ModalLoopRun(ModalLoop* loop) {
    Stack().push_back(loop);
    HWND owner = IsWindow(loop->owner) ? loop->owner : nullptr;
    ModalLoopDisableOwner(loop);
    while (!loop->ended && IsWindow(loop->window)) {
        MSG m;
        if (owner && !PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) {
            SendMessageW(owner, WM_ENTERIDLE, loop->idleKind, (LPARAM)loop->window);
            if (loop->ended) break;
        }
        BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got <= 0) {
            // The outer loop ends too.
            PostQuitMessage(got == 0 ? (int)m.wParam : 1);
            break;
        }
        if (loop->filter && loop->filter(loop, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    if (!loop->ended) {
        loop->ended = true;
        loop->result = loop->cancelResult;
    }
    auto& stack = Stack();
    stack.erase(std::find(stack.begin(), stack.end(), loop));
    ModalLoopEnableOwner(loop);
    return loop->result;
}

int ModalLoopDepth() { return (int)Stack().size(); }

int ModalLoopCancelInnermost() {
    auto& stack = Stack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        ModalLoop* loop = *it;
        if (loop->ended) continue;
        if (loop->cancel) loop->cancel(loop);
        // Whatever the cancel did, the close must go on.
        ModalLoopEnd(loop, loop->cancelResult);
        return 1;
    }
    return stack.empty() ? 0 : 2;
}

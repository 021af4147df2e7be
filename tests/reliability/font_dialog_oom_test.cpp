// The font dialog with every allocation failing in turn: opening it, trying a face and
// a size, and OK, which lays the lesson out again in the new font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/command_ids.h"
#include "fontdlg/font_dialog.h"
#include "platform/backend/backend.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/dialog.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "tests/platform/scripted_input.h"
#include "tests/reliability/oom_fixture.h"
#include "view/text_view.h"

namespace {

HWND Dialog() { return FindWindowW(nullptr, u"Choose Font"); }

// Taps the entry of a list of the dialog, when the dialog and the entry are there (a
// list that ran short of memory may lack it).
void TapEntry(int id, const std::u16string& text) {
    HWND list = GetDlgItem(Dialog(), id);
    if (!list) return;
    int row = -1;
    for (int i = 0, n = (int)SendMessageW(list, LB_GETCOUNT, 0, 0); i < n && row < 0; ++i) {
        WCHAR entry[64] = {};
        if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 64 && SendMessageW(list, LB_GETTEXT, i, (LPARAM)entry) >= 0 &&
            text == entry)
            row = i;
    }
    if (row < 0) return;
    SendMessageW(list, LB_SETTOPINDEX, (WPARAM)row, 0);
    TapListRow(list, row - (int)SendMessageW(list, LB_GETTOPINDEX, 0, 0));
}

std::u16string Face() { return std::u16string(g_app.font.face); }
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// The selected entry of a list of the dialog, or "" when none is selected.
std::u16string Selected(int id) {
    HWND list = GetDlgItem(Dialog(), id);
    LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    WCHAR text[64] = {};
    if (row < 0 || SendMessageW(list, LB_GETTEXTLEN, row, 0) >= 64) return u"";
    SendMessageW(list, LB_GETTEXT, row, (LPARAM)text);
    return text;
}

class FontDialogOom : public OutOfMemoryTest {};

TEST_F(FontDialogOom, EveryAllocationOfChoosingAFontFailsInTurn) {
    settings_ = "\"FontName\"=\"DejaVu Sans\"\n\"FontSize\"=dword:0000000e\n\"Lesson\"=dword:00000008\n";
    int changed = 0, kept = 0;
    // What the lists showed selected when OK was pressed; "-" when it never was.
    std::u16string face, size;
    long count = EveryAllocationFails(
        [&] { face = size = u"-"; },
        [&] {
            UseSteps({[] { TapEntry(kFontFaceListId, u"DejaVu Serif"); },
                      [] { TapEntry(kFontSizeListId, u"20"); },
                      [&] {
                          face = Selected(kFontFaceListId);
                          size = Selected(kFontSizeListId);
                          InputKey(VK_RETURN, true);
                          InputKey(VK_RETURN, false);
                      }});
            Send(WM_COMMAND, kCmdFont, 0);
        },
        [&](const OomRun& run) {
            EXPECT_EQ(Dialog(), nullptr);
            if (run.exited) return;
            // No message but the out-of-memory one: the dialog's own failures are
            // silent (a face list cut short, a preview in the system font).
            EXPECT_TRUE(run.boxes.empty());
            // OK takes what is selected, and keeps the face or the size when none is.
            std::u16string expectFace = face == u"-" || face.empty() ? u"DejaVu Sans" : face;
            int expectSize = size == u"-" || size.empty() ? 14 : std::stoi(Narrow(size));
            EXPECT_EQ(Narrow(Face()), Narrow(expectFace));
            EXPECT_EQ(g_app.font.size, expectSize);
            Face() == u"DejaVu Serif" && g_app.font.size == 20 ? ++changed : ++kept;
            // The reader goes on: a page forward and a resize lay out and paint.
            if (g_app.view) {
                Send(WM_KEYDOWN, VK_NEXT, 0);
                MoveWindow(g_app.mainWindow, 0, 26, 300, 400, TRUE);
                Pump();
            }
        });
    EXPECT_GT(count, 20);
    // Some failures cost the choice; a late one leaves it whole.
    EXPECT_GT(changed, 0);
    EXPECT_GT(kept, 0);
}

}  // namespace

// Dialog template 105: "Choose Font". The controls' places are where the template puts
// them; the dialog moves them to fit its size when it opens.
#include "resources/dialog_builder.h"
#include "resources/ui_resource_parts.h"

namespace {

// WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_SETFONT, and the
// OK button in the caption (WS_EX_CAPTIONOKBTN), as every dialog of the program.
constexpr uint32_t kDialogStyle = 0x90C80840;
constexpr uint32_t kCaptionOk = 0x80000000;

// WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_GROUP | WS_TABSTOP |
// LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, and LBS_SORT for the faces only.
constexpr uint32_t kSortedList = 0x50A30103;
constexpr uint32_t kList = 0x50A30101;
// WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL.
constexpr uint32_t kPreview = 0x50810044;

constexpr uint16_t kListBox = 0x83, kEdit = 0x81;

constexpr res::DialogHeader kHeader{kDialogStyle, kCaptionOk, 0, 0, 152, 167, u"Choose Font", 8, u"System"};
constexpr res::DialogItem kItems[] = {
    //  style        ex  x    y    cx   cy  id    class     text
    {kSortedList,    0,  7,   7,   107, 94, 1001, kListBox, u""},  // faces
    {kList,          0,  120, 44,  25,  56, 1006, kListBox, u""},  // sizes
    {kPreview,       0,  7,   106, 138, 50, 1002, kEdit,    u""},  // preview
};
alignas(4) constexpr auto kFontDialog =
    res::DialogTemplate<res::DialogSize(kHeader, kItems), 3>(kHeader, kItems);

constexpr uint16_t kRtDialog = 5;

}  // namespace

const ResourceEntry kFontDialogResources[] = {
    {kRtDialog, 105, kFontDialog.data(), (DWORD)kFontDialog.size()},
};
const size_t kFontDialogResourceCount = sizeof kFontDialogResources / sizeof kFontDialogResources[0];

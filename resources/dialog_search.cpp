// Dialog template 115: the Search dialog.
#include "platform/controls/controls.h"
#include "platform/window/dialog.h"
#include "platform/window/window.h"
#include "resources/dialog_builder.h"
#include "resources/ui_resource_parts.h"

namespace {

// The ordinal class atoms that a dialog item template uses for the system button, edit and static
// classes.
constexpr uint16_t kStatic = 0x82, kEdit = 0x81, kButton = 0x80;
constexpr uint16_t kNoId = 0xFFFF;  // -1

// Popup, visible, caption, system menu, centred, font; OK in the caption.
constexpr res::DialogHeader kHeader{WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_SETFONT,
                                    WS_EX_CAPTIONOKBTN, 0, 0, 126, 58, u"Velmora", 8, u"System"};

// Every item is a visible child, and each row below adds its own flags to this.
constexpr uint32_t kItem = WS_CHILD | WS_VISIBLE;

//                       style                                            ex  x   y   cx   cy  id    class    text
constexpr res::DialogItem kItems[] = {
    {kItem | WS_GROUP | SS_NOPREFIX | SS_CENTER,                          0,  7,  7,  112, 8,  kNoId, kStatic, u"Search"},
    {kItem | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,                     0,  7,  21, 112, 13, 1013,  kEdit,   u""},
    {kItem | WS_TABSTOP | BS_AUTOCHECKBOX,                                0,  7,  41, 112, 10, 1014,  kButton, u"Match Case"},
};
// These asserts stop the build if the named flags ever combine into values other than these
// numbers.
static_assert(kHeader.style == 0x90C80840);
static_assert(kItems[0].style == 0x50020081 && kItems[1].style == 0x50810080 && kItems[2].style == 0x50010003);

// The template is sized at compile time from the header and items, and kept on a 4-byte boundary
// as dialog templates require.
alignas(4) constexpr auto kTemplate = res::DialogTemplate<res::DialogSize(kHeader, kItems)>(kHeader, kItems);

}  // namespace

const ResourceEntry kSearchDialogResources[] = {{RT_DIALOG, 115, kTemplate.data(), (DWORD)kTemplate.size()}};
// This count is written by hand, so an entry added above needs it raised too, or the table builder
// copies only the first entry.
const size_t kSearchDialogResourceCount = 1;

// Dialog template 103: the About box. The link's text is the host of the home page
// (about/about.cpp), which the link opens.
#include "resources/dialog_builder.h"
#include "resources/ui_resource_parts.h"

namespace {

constexpr uint32_t kDialogStyle = 0x90C80840;  // popup, visible, caption, system menu, centred, font
constexpr uint32_t kCaptionOk = 0x80000000;    // an OK button in the caption
constexpr uint16_t kNoId = 0xFFFF;
constexpr uint16_t kStatic = 0x82, kButton = 0x80;

constexpr res::DialogHeader kHeader{kDialogStyle, kCaptionOk, 0, 0, 130, 85, u"Velmora", 8, u"System"};
constexpr res::DialogItem kItems[] = {
    {0x50020080, 0, 7, 7, 81, 8, kNoId, kStatic, u"Velmora Guide (5765)"},  // left, no prefix, group
    {0x5000000E, 0, 88, 7, 47, 20, kNoId, kStatic, u"", 113},              // bitmap 113
    {0x50020000, 0, 7, 24, 45, 8, kNoId, kStatic, u"Version 1.84c"},
    {0x50020000, 0, 7, 41, 80, 8, kNoId, kStatic, u"\u00A9 Orlavex"},
    {0x5001000B, 0, 7, 58, 100, 8, 1025, kButton, u"velmora.org"},  // owner-drawn link, tab stop
};
alignas(4) constexpr auto kAboutTemplate = res::DialogTemplate<res::DialogSize(kHeader, kItems), 5>(kHeader, kItems);

constexpr WORD kRtDialog = 5;

}  // namespace

const ResourceEntry kAboutDialogResources[] = {
    {kRtDialog, 103, kAboutTemplate.data(), (DWORD)kAboutTemplate.size()},
};
const size_t kAboutDialogResourceCount = sizeof kAboutDialogResources / sizeof kAboutDialogResources[0];

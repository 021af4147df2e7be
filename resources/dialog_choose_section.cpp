// Dialog template 118, "Choose Section": no controls; the outline draws the whole
// client area and the scroll bar comes with the first range to scroll.
#include "resources/dialog_builder.h"
#include "resources/ui_resource_parts.h"

namespace {

// Popup, visible, caption, system menu, centred, with a font; an OK button in the
// caption.
constexpr res::DialogHeader kChooseSection{0x90C80840, 0x80000000, 0, 0, 160, 160, u"Choose Section", 8, u"System"};
constexpr auto kTemplate = res::DialogTemplate<res::DialogSize(kChooseSection)>(kChooseSection);

}  // namespace

const ResourceEntry kChooseSectionDialogResources[] = {{RT_DIALOG, 118, kTemplate.data(), (DWORD)kTemplate.size()}};
const size_t kChooseSectionDialogResourceCount = 1;

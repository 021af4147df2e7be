// The parts of the UI resource table, one per source file, joined by ui_table.cpp.
#pragma once

#include <cstddef>

#include "platform/resource.h"

// Menu 102, the menu-bar words 102 and the strings (menus.cpp).
extern const ResourceEntry kMenuResources[];
extern const size_t kMenuResourceCount;
// The toolbar strip 114, the outline icons 201 to 203, the About picture 113 and the
// program icon 101 (images.cpp).
extern const ResourceEntry kImageResources[];
extern const size_t kImageResourceCount;
// Dialog templates, one file each: Search 115 (dialog_search.cpp), Choose Section 118
// (dialog_choose_section.cpp), Choose Font 105 (dialog_font.cpp), About 103 (dialog_about.cpp).
extern const ResourceEntry kSearchDialogResources[];
extern const size_t kSearchDialogResourceCount;
extern const ResourceEntry kChooseSectionDialogResources[];
extern const size_t kChooseSectionDialogResourceCount;
extern const ResourceEntry kFontDialogResources[];
extern const size_t kFontDialogResourceCount;
extern const ResourceEntry kAboutDialogResources[];
extern const size_t kAboutDialogResourceCount;

// Dialog template 105.
#include "resources/dialog_builder.h"
#include "resources/ui_resource_parts.h"

// Filled in with the dialog's table.
const ResourceEntry kFontDialogResources[] = {{0, 0, nullptr, 0}};
const size_t kFontDialogResourceCount = 0;

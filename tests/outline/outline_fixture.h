// Helpers of the outline tests: index buffers made by the real packer from index
// sources, an outline on a canvas in the test face, the row icons, and a table of
// resources with the UI resources and an index for the dialog.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outline/outline_view.h"
#include "platform/resource.h"
#include "platform/win_types.h"
#include "tests/view/view_fixture.h"

// The decoded index the packer makes of `source` (library/README.md's index format);
// lessons 1 to 131 exist. Its content resource, compressed as the packer stores it.
std::vector<uint8_t> DecodedIndex(const std::string& source);
std::vector<uint8_t> IndexContainer(const std::string& source);
// The decoded index in a LocalAlloc block, as the loader hands it out.
BYTE* PackedIndex(const std::string& source);

// One line per row of the table: "TEXT x,width,height level key-kind visible|hidden
// open|closed", for readable expectations.
std::vector<std::string> DescribeRows(const OutlineView* view);
// The texts of the visible rows, in order.
std::vector<std::string> VisibleTexts(const OutlineView* view);
// The row whose text starts with `text`; the end row when there is none.
OutlineRow* RowOf(OutlineView* view, const std::string& text);
std::string RowText(const OutlineView* view, const OutlineRow* row);

// Installs the UI resources, plus the index packed from `source` as resource 32767
// when `source` is not null, as the module's table; loads the row icons into g_app.
// Undone by UninstallResources.
void InstallResources(const char* source);
void UninstallResources();

// A 480 x 640 canvas with the row icons loaded, and an outline on it.
class OutlineTest : public ::testing::Test {
protected:
    Canvas canvas;
    OutlineView* view = nullptr;

    void SetUp() override;
    void TearDown() override;
    // An outline at x, y of the given size in the test face of `size`, laid out with the
    // index packed from `source`; the layout must succeed.
    void Open(const std::string& source, int width = 300, int height = 400, int x = 0, int y = 0, int size = 16);
};

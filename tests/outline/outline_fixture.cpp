/*
 * Builds the outline tests' inputs and reads back their results: index buffers copied into
 * LocalAlloc blocks, one text line per laid-out row, and a module resource table with the row
 * icons. InstallResources keeps its table and the packed index in file-scope vectors, and the
 * index entry points into that container's bytes. OutlineTest sets up in order: SetUp makes the
 * canvas and installs the UI resources, Open lays out a fresh view, and TearDown frees the view,
 * the resources and then the canvas.
 */
#include "outline_fixture.h"

#include <cstring>

#include "app/app_state.h"
#include "content/index_records.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/shell/ui_resources.h"
#include "resources/ui_resources.h"

namespace {

std::vector<uint8_t> g_container;
std::vector<ResourceEntry> g_table;

}  // namespace

BYTE* PackedIndex(const std::string& source) {
    std::vector<uint8_t> index = DecodedIndex(source);
    // An empty index still asks for a zero-byte block, and the copy is skipped.
    BYTE* block = (BYTE*)LocalAlloc(LMEM_FIXED, index.size());
    if (block && !index.empty()) std::memcpy(block, index.data(), index.size());
    return block;
}

std::string RowText(const OutlineView* view, const OutlineRow* row) {
    // Row text is a slice of the shared buffer, with no terminator of its own.
    return std::string((const char*)view->text + row->offset, row->count);
}

std::vector<std::string> DescribeRows(const OutlineView* view) {
    std::vector<std::string> out;
    // The row table ends at the first row whose style is 0.
    for (const OutlineRow* row = view->rows; row->style != 0; ++row) {
        out.push_back(RowText(view, row) + " " + std::to_string(row->x) + "," + std::to_string(row->width) + "," +
                      std::to_string(row->height) + " " + std::to_string(OutlineRowLevel(view, row)) +
                      ((row->key & kIndexKeySection) ? " section" : " lesson") +
                      ((row->style & kIndexStyleVisible) ? " visible" : " hidden") +
                      ((row->style & kIndexStyleOpen) ? " open" : " closed"));
    }
    return out;
}

std::vector<std::string> VisibleTexts(const OutlineView* view) {
    std::vector<std::string> out;
    for (const OutlineRow* row = view->rows; row->style != 0; ++row)
        if (row->style & kIndexStyleVisible) out.push_back(RowText(view, row));
    return out;
}

OutlineRow* RowOf(OutlineView* view, const std::string& text) {
    OutlineRow* row = view->rows;
    while (row->style != 0 && RowText(view, row).rfind(text, 0) != 0) ++row;
    return row;
}

namespace {
void FreeIcons() {
    // Each handle is cleared so a second call deletes nothing twice.
    for (HBITMAP& bitmap : g_app.outlineBitmaps) {
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
    }
}
}  // namespace

void InstallResources(const char* source) {
    FreeIcons();
    const ResourceEntry* ui = nullptr;
    size_t count = 0;
    UiResources(&ui, &count);
    // The UI entries are copied so the index entry can be appended after them.
    g_table.assign(ui, ui + count);
    g_container.clear();
    if (source) {
        g_container = IndexContainer(source);
        g_table.push_back({RT_RCDATA, 32767, g_container.data(), (DWORD)g_container.size()});
    }
    ResourceInstallTable(g_table.data(), g_table.size());
    // The bitmaps 201 to 203 are loaded only after the new table is installed.
    for (int i = 0; i < 3; ++i) g_app.outlineBitmaps[i] = LoadBitmapW(nullptr, MAKEINTRESOURCEW(201 + i));
}

void UninstallResources() {
    FreeIcons();
    ResourceInstallTable(nullptr, 0);
}

void OutlineTest::SetUp() {
    ASSERT_TRUE(CanvasCreate(&canvas, 480, 640));
    InstallResources(nullptr);
}

void OutlineTest::TearDown() {
    OutlineDestroy(view);
    view = nullptr;
    UninstallResources();
    CanvasDestroy(&canvas);
}

void OutlineTest::Open(const std::string& source, int width, int height, int x, int y, int size) {
    // The previous view is destroyed first, so one test may call Open repeatedly.
    OutlineDestroy(view);
    FontSpec font = TestFace(size);
    RECT r = {x, y, x + width, y + height};
    view = OutlineCreate(canvas.dc, &r, &font, 100);
    ASSERT_NE(view, nullptr);
    BYTE* text = PackedIndex(source);
    ASSERT_EQ(OutlineLayout(view, text), kOutlineOk);
}

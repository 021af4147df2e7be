// The reader's main window in this process on the headless layer, with the real
// library, timed against floors measured in the same run:
//   a lesson change (the Right key, until the view is painted again)
//       vs  decoding the lesson, laying it out and filling the view once;
//   a resize of the screen (until everything is painted again)
//       vs  one layout and one paint of the view at the new size.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame_services.h"
#include "app/startup.h"
#include "bench/bench_reader.h"
#include "bench/bench_rounds.h"
#include "content/content_resource.h"
#include "platform/backend/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/heap.h"
#include "platform/platform.h"
#include "platform/registry/registry.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "view/text_paint.h"

namespace {

// A view like the reader's, on a memory DC of the screen's size, for the floors.
struct FloorView {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    TextView* view = nullptr;
};

bool OpenFloorView(FloorView* f, const TextView* like, int width, int height) {
    f->dc = CreateCompatibleDC(nullptr);
    f->bitmap = CreateCompatibleBitmap(f->dc, width, height);
    if (!f->dc || !f->bitmap) return false;
    f->oldBitmap = SelectObject(f->dc, f->bitmap);
    RECT r = {like->x, like->y, like->x + like->width, like->y + like->height};
    f->view = CreateTextView(f->dc, &r, &like->font, 100);
    return f->view != nullptr;
}

void CloseFloorView(FloorView* f) {
    if (f->view) DestroyTextView(f->view, 1);
    if (f->oldBitmap) SelectObject(f->dc, f->oldBitmap);
    if (f->bitmap) DeleteObject(f->bitmap);
    if (f->dc) DeleteDC(f->dc);
    *f = FloorView();
}

}  // namespace

// With an argument ("lesson" or "resize"), only that figure: handy under a profiler.
int main(int argc, char** argv) {
    std::string only = argc > 1 ? argv[1] : "";
    std::string folder = bench::UseRunFolder("velmora-bench-frame");

    std::memset(&g_app, 0, sizeof g_app);
    HWND main = CreateMainWindow(SW_SHOW);
    bench::Pump();
    if (!main || !g_app.view) {
        std::fprintf(stderr, "bench_frame: the main window did not open\n");
        return 1;
    }
    TextView* shown = g_app.view;
    std::printf("bench_frame: the reader's window at 480x640, view %dx%d\n", (int)shown->width, (int)shown->height);

    // A lesson change: the Right key, through the whole library once a round.
    if (only.empty() || only == "lesson") {
        FloorView f;
        if (!OpenFloorView(&f, shown, 480, 640)) return 1;
        std::vector<uint32_t> pixels((size_t)shown->width * shown->height);
        int next = 1;
        auto work = [&] {
            InputKey(VK_RIGHT, true);
            InputKey(VK_RIGHT, false);
            bench::Pump();
        };
        auto floor = [&] {
            next = next % 131 + 1;
            BYTE* text = LoadContentResource(next, nullptr);
            LayoutText(f.view, text, 1);
            bench::FillPixels(pixels.data(), pixels.size(), 0xFFFFFFu);
            bench::Keep(pixels.data());
        };
        bench::PrintRatio("lesson change (Right key to repainted view) vs decode, layout and one fill",
                          bench::Compare(work, floor), 2.0);
        CloseFloorView(&f);
    }

    // A resize: between two screen sizes, each step a resize.
    if (only.empty() || only == "resize") {
        const int sizes[2][2] = {{480, 640}, {472, 628}};
        FloorView f[2];
        for (int i = 0; i < 2; ++i) {
            InputResize(sizes[i][0], sizes[i][1]);
            bench::Pump();
            if (!OpenFloorView(&f[i], g_app.view, sizes[i][0], sizes[i][1])) return 1;
            BYTE* text = LoadContentResource(g_app.lesson, nullptr);
            LayoutText(f[i].view, text, 1);
        }
        int at = 1;
        auto work = [&] {
            at ^= 1;
            InputResize(sizes[at][0], sizes[at][1]);
            bench::Pump();
        };
        int floorAt = 1;
        auto floor = [&] {
            floorAt ^= 1;
            TextView* v = f[floorAt].view;
            LayoutText(v, v->text, 0);
            PaintTextView(v, 1);
        };
        bench::PrintRatio("resize vs one layout and one paint at the new size", bench::Compare(work, floor), 1.5);
        for (FloorView& one : f) CloseFloorView(&one);
    }

    DestroyWindow(main);
    bench::Pump();
    PlatformShutdown();
    RegistrySetFolder(nullptr);
    std::filesystem::remove_all(folder);
    return 0;
}

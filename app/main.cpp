// The process entry: the platform layer takes its options, then the program runs.
#include "app/startup.h"
#include "clipboard/text_export.h"
#include "platform/platform.h"
#include "platform/window/window.h"

int main(int argc, char** argv) {
    // Before the layer starts: the export needs no display and never meets a running
    // reader.
    int exported = ExportFromCommandLine(argc, argv);
    if (exported >= 0) return exported;
    int start = PlatformInit(&argc, argv);
    if (start != PLATFORM_RUN) return start == PLATFORM_DONE ? 0 : 2;
    int code = StartUp(nullptr, nullptr, u"", SW_SHOW);
    PlatformShutdown();
    return code;
}

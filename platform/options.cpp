// The layer's start-up: command-line options, the backend, signals, shutdown; the
// version the program asks for; the last error.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/backend.h"
#include "platform/controls/controls.h"
#include "platform/instance/instance.h"
#include "platform/shell/shell_internal.h"
#include "platform/platform.h"
#include "platform/signal_wake.h"
#include "platform/window/msgbox.h"
#include "platform/window/window_internal.h"

namespace {
PlatformOptions& Options() {
    // Built on first use with the defaults: not headless, no script, a 480 by 640 screen, scale 0
    // for auto, shell version 5.0 and no flags set; GetVersionExW reads it even before
    // PlatformInit runs.
    static PlatformOptions o{false, "", 480, 640, 0, 5, 0, false, false, false};
    return o;
}
// Zero-filled at start, so PlatformLastError gives an empty string until something is set.
char g_error[256];

void OnSignal(int) { InputRequestCloseFromSignal(); }

// Accepts only WIDTHxHEIGHT (either case of x) with nothing after it: "800x600" gives 800 and 600,
// while "800x" or "800x600px" fail, and each side must lie between 16 and 16384.
bool ParseSize(const char* s, int* w, int* h) {
    char* end;
    long a = strtol(s, &end, 10);
    if (end == s || (*end != 'x' && *end != 'X')) return false;
    const char* t = end + 1;
    long b = strtol(t, &end, 10);
    if (end == t || *end || a < 16 || b < 16 || a > 16384 || b > 16384) return false;
    *w = (int)a;
    *h = (int)b;
    return true;
}

// A missing minor part means 0, so "5" gives 5.0 and "4.2" gives 4.2; each part runs from 0 to 99
// and trailing text fails.
bool ParseVersion(const char* s, DWORD* major, DWORD* minor) {
    char* end;
    long a = strtol(s, &end, 10);
    if (end == s || a < 0 || a > 99) return false;
    long b = 0;
    if (*end == '.') {
        const char* t = end + 1;
        b = strtol(t, &end, 10);
        if (end == t || b < 0 || b > 99) return false;
    }
    if (*end) return false;
    *major = (DWORD)a;
    *minor = (DWORD)b;
    return true;
}

const char kHelp[] =
    "Usage: velmora [options]\n"
    "  --headless            run without a display; input comes from the script\n"
    "  --script FILE         the script to run (implies --headless unless --window)\n"
    "  --window              the desktop window even with --script\n"
    "  --screen WxH          the screen size (default 480x640, or the size the window was left at)\n"
    "  --scale N|auto        show the screen N times larger in the desktop window; auto\n"
    "                        (the default) suits the display's density\n"
    "  --shell-version X.Y   the shell version to behave as (default 5.0)\n"
    "  --export N|index      print lesson N (1 to 131), or the table of contents, as text\n"
    "  --help, --version     print this or the version and exit\n";
}  // namespace

int PlatformInit(int* argc, char** argv) {
    PlatformOptions& o = Options();
    // Reset on every call so the options of an earlier call never carry over.
    o = PlatformOptions{false, "", 480, 640, 0, 5, 0, false, false, false};
    bool headlessAsked = false;
    int out = 1;
    for (int i = 1; i < *argc; ++i) {
        const char* arg = argv[i];
        static const char* const withValue[] = {"--script", "--screen", "--scale", "--shell-version"};
        const char* value = nullptr;
        const char* name = nullptr;
        // A match needs the whole name followed by its end or '=', so "--scalex" matches nothing
        // and falls through to the program's arguments.
        for (const char* opt : withValue) {
            size_t n = strlen(opt);
            if (strncmp(arg, opt, n) == 0 && (arg[n] == 0 || arg[n] == '=')) {
                name = opt;
                if (arg[n] == '=') {
                    value = arg + n + 1;
                } else if (i + 1 < *argc) {
                    // The next argument is taken whatever it is, so "--script --window" uses
                    // "--window" as the path.
                    value = argv[++i];
                } else {
                    fprintf(stderr, "velmora: %s needs a value (see --help)\n", opt);
                    return PLATFORM_FAILED;
                }
            }
        }
        if (name && strcmp(name, "--script") == 0) {
            // The buffer holds 4096 chars including the terminator, so paths up to 4095 characters
            // fit.
            if (strlen(value) >= sizeof o.script) {
                fprintf(stderr, "velmora: the script path is too long\n");
                return PLATFORM_FAILED;
            }
            strcpy(o.script, value);
        } else if (name && strcmp(name, "--screen") == 0) {
            if (!ParseSize(value, &o.screenWidth, &o.screenHeight)) {
                fprintf(stderr, "velmora: --screen wants WIDTHxHEIGHT, each 16 to 16384, not \"%s\"\n", value);
                return PLATFORM_FAILED;
            }
            o.screenGiven = true;
        } else if (name && strcmp(name, "--scale") == 0) {
            char* end;
            // Parsed before the auto check; "auto" then overrides n with 0, which the options read
            // as auto.
            long n = strtol(value, &end, 10);
            if (strcmp(value, "auto") == 0) {
                n = 0;
            } else if (end == value || *end || n < 1 || n > 8) {
                fprintf(stderr, "velmora: --scale wants auto or a whole number from 1 to 8, not \"%s\"\n", value);
                return PLATFORM_FAILED;
            }
            o.scale = (int)n;
            o.scaleGiven = true;
        } else if (name) {
            if (!ParseVersion(value, &o.shellMajor, &o.shellMinor)) {
                fprintf(stderr, "velmora: --shell-version wants X.Y, not \"%s\"\n", value);
                return PLATFORM_FAILED;
            }
        } else if (strcmp(arg, "--headless") == 0) {
            headlessAsked = true;
        } else if (strcmp(arg, "--window") == 0) {
            o.window = true;
        } else if (strcmp(arg, "--help") == 0) {
            fputs(kHelp, stdout);
            return PLATFORM_DONE;
        } else if (strcmp(arg, "--version") == 0) {
            puts("velmora 1.84c");
            return PLATFORM_DONE;
        } else {
            // Unrecognised arguments are moved down, in order, over the consumed ones.
            argv[out++] = argv[i];  // the program's own
        }
    }
    // argv stays null-terminated after the shrink, and argc counts the kept entries including the
    // program name.
    argv[out] = nullptr;
    *argc = out;
    if (headlessAsked && o.window) {
        fprintf(stderr, "velmora: --headless and --window exclude each other\n");
        return PLATFORM_FAILED;
    }
    // A script alone implies headless unless --window asked for the desktop window.
    o.headless = headlessAsked || (o.script[0] && !o.window);

    // The screen size is set before the backend opens.
    ScreenSetSize(o.screenWidth, o.screenHeight);
    const Backend* backend = &kHeadlessBackend;
#if VELMORA_HAVE_SDL
    if (!o.headless) backend = &kSdlBackend;
#else
    if (!o.headless) {
        fprintf(stderr, "velmora: built without a display backend; run with --headless --script FILE\n");
        return PLATFORM_FAILED;
    }
#endif
    // If the backend cannot open, none is selected and start-up stops here.
    if (!backend->Open(&o)) return PLATFORM_FAILED;
    BackendSelect(backend);

    SignalWakeOpen();
    struct sigaction sa{};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // All three signals share one handler, which asks for the orderly close instead of ending the
    // process at once.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
    // Without a socket the program still runs; it just cannot be found by another start.
    InstanceListen();
    RegisterControlClasses();
    // The drawn box needs a loop that gets input: a script or a desktop window. Unit
    // tests keep the stand-in with its queued answers.
    if (backend != &kHeadlessBackend || o.script[0]) MessageBoxSetHandler(MessageBoxModal);
    // The task bar exists from the start, so the program can find it.
    ShellInit();
    return PLATFORM_RUN;
}

// Stops the instance listener first, then resets the window manager, and only then closes the
// backend, whose Close is optional and skipped when null, and clears the selection.
void PlatformShutdown() {
    InstanceStop();
    WindowManagerReset();
    const Backend* b = BackendCurrent();
    if (b->Close) b->Close();
    BackendSelect(nullptr);
}


// The size field is neither read nor checked; only a null pointer fails.
BOOL GetVersionExW(OSVERSIONINFOW* info) {
    if (!info) return FALSE;
    info->dwMajorVersion = Options().shellMajor;
    info->dwMinorVersion = Options().shellMinor;
    info->dwBuildNumber = 0;
    info->dwPlatformId = 3;  // the handheld platform
    info->szCSDVersion[0] = 0;
    return TRUE;
}

const char* PlatformLastError() { return g_error; }

void PlatformSetError(const char* why) {
    // A null reason clears the message; longer reasons are cut to 255 characters.
    snprintf(g_error, sizeof g_error, "%s", why ? why : "");
}

// velmora-monkey: runs the reader on seeded random scripts and reports every run that
// crashes, trips a sanitizer, hangs, fails, damages its settings or leaves files
// behind, each with its script shrunk to the few lines that still show the fault.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/monkey/monkey_run.h"
#include "tools/monkey/monkey_script.h"
#include "tools/monkey/monkey_shrink.h"

namespace fs = std::filesystem;

namespace {

// Printed on stderr whenever ParseArgs fails. The exit codes it lists are the ones main returns.
const char kUsage[] =
    "usage: velmora-monkey [--exe PATH] [--seeds N] [--events M] [--first-seed S] [--jobs J]\n"
    "                      [--timeout SECONDS] [--work DIR] [--keep] [--no-shrink] [--shrink-runs R]\n"
    "       velmora-monkey [--exe PATH] --replay SEED [--events M]    one seed, its script printed\n"
    "Runs the reader (by default the one of this build) on N seeded random scripts of M\n"
    "events, J at a time, and checks each run: no crash, no sanitizer report, no hang,\n"
    "exit code 0, a settings file that parses with every value in range, no socket or\n"
    "temporary file left behind. A failing seed's script is shrunk and printed. Exit\n"
    "code 0 when every run passed, 1 when one failed, 2 for a usage error, 130 when\n"
    "interrupted (the runs under way are killed).\n";

// Campaign settings filled by ParseArgs. `run` goes unchanged to StartMonkeyRun and RunMonkeyCase,
// and the other fields steer the scheduler in main. shrinkRuns caps the tries ShrinkLines gets for
// each reported kind of fault.
struct Options {
    MonkeyOptions run;
    long seeds = 30;
    int events = 300;
    uint64_t firstSeed = 1;
    int jobs = 1;
    std::string work;
    bool keep = false;
    bool shrink = true;
    int shrinkRuns = 300;
    bool replay = false;
};

// Accepts only a whole decimal string in [lo, hi]. An empty string, trailing characters as in
// "12x", or a value out of range fails and leaves *out untouched. For example "-5" passes strtol
// but is refused by lo 1.
bool ParseNumber(const char* s, long lo, long hi, long* out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Walks argv once, and a later repeat of an option overwrites an earlier one. An option taking a
// value consumes the next word only when that word is present and valid. Otherwise the chain falls
// to the final else and the whole parse fails.
bool ParseArgs(int argc, char** argv, Options* o) {
#ifdef VELMORA_EXE
    o->run.exe = VELMORA_EXE;
#endif
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        // Moves i past the value only on success, so a missing or bad number leaves the option to
        // the usage error.
        auto number = [&](long lo, long hi) {
            if (!value || !ParseNumber(value, lo, hi, &n)) return false;
            ++i;
            return true;
        };
        if (a == "--exe" && value) {
            o->run.exe = argv[++i];
        } else if (a == "--work" && value) {
            o->work = argv[++i];
        } else if (a == "--seeds" && number(1, 100000000)) {
            o->seeds = n;
        } else if (a == "--events" && number(1, 20000)) {
            o->events = (int)n;
        } else if ((a == "--first-seed" || a == "--replay") && number(0, 0x7FFFFFFFFFFFFFFF)) {
            o->firstSeed = (uint64_t)n;
            // --replay forces a count of one seed, but a --seeds given after it overrides that
            // count.
            if (a == "--replay") o->replay = true, o->seeds = 1;
        } else if (a == "--jobs" && number(1, 64)) {
            o->jobs = (int)n;
        } else if (a == "--timeout" && number(1, 86400)) {
            // The bound of 86400 keeps the product within int: at most 86,400,000 ms.
            o->run.timeoutMs = (int)n * 1000;
        } else if (a == "--shrink-runs" && number(0, 100000)) {
            o->shrinkRuns = (int)n;
        } else if (a == "--keep") {
            o->keep = true;
        } else if (a == "--no-shrink") {
            o->shrink = false;
        } else {
            return false;
        }
    }
    // Fails when no program is known, from either --exe or the build-time default.
    return !o->run.exe.empty();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The replay line shown in reports: the program, the case's own arguments joined by single spaces
// without quoting, then --script and the path.
std::string CommandLine(const Options& o, const MonkeyCase& c, const std::string& script) {
    std::string line = o.run.exe;
    for (const std::string& a : c.args) line += " " + a;
    return line + " --script " + script;
}

// Prints a failure and keeps what reproduces it in work/seed-N.
void Report(const Options& o, const MonkeyCase& c, const MonkeyVerdict& v, const std::vector<std::string>& lines,
            int runs) {
    // The directory is named by seed, so a seed reported again in the same work directory
    // overwrites its files. Errors from creating it are ignored.
    std::string dir = o.work + "/seed-" + std::to_string(c.seed);
    std::error_code ec;
    fs::create_directories(dir, ec);
    WriteText(dir + "/script.txt", MonkeyScriptText(lines));
    if (!c.registry.empty()) WriteText(dir + "/registry.reg", c.registry);
    std::printf("monkey: seed %llu: %s\n", (unsigned long long)c.seed, v.kind.c_str());
    std::istringstream detail(v.detail);
    for (std::string l; std::getline(detail, l);) std::printf("    %s\n", l.c_str());
    // runs is -1 when no shrinking happened (--no-shrink, or a replayed seed that passed), so this
    // heading tells a shrunk script from the original.
    if (runs >= 0) std::printf("  shrunk to %zu line(s) in %d runs:\n", lines.size(), runs);
    else std::printf("  the script (%zu lines):\n", lines.size());
    std::printf("    %s\n", CommandLine(o, c, dir + "/script.txt").c_str());
    if (!c.registry.empty()) {
        std::printf("    settings to start from (%s/registry.reg, copy to $XDG_CONFIG_HOME/velmora/):\n", dir.c_str());
        std::istringstream reg(c.registry);
        for (std::string l; std::getline(reg, l);)
            if (!l.empty()) std::printf("      %s\n", l.c_str());
    }
    std::printf("    ---\n");
    for (const std::string& l : lines) std::printf("    %s\n", l.c_str());
    std::printf("    ---\n");
    std::fflush(stdout);
}

// Written only by the signal handler, and polled by the scheduler loop and the shrink predicate.
// volatile sig_atomic_t is what a handler may write.
volatile sig_atomic_t g_stop = 0;
void OnStop(int) { g_stop = 1; }

// One concurrent job. busy marks a started run not yet judged, and home is the directory
// o.work/job-i reused by every run of this slot.
struct Slot {
    bool busy = false;
    MonkeyCase c;
    MonkeyRun run;
    std::string home;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, &o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The runs start in folders of their own.
    std::error_code absError;
    // Made absolute because each run starts in a folder of its own, where a relative path would
    // not resolve.
    o.run.exe = fs::absolute(o.run.exe, absError).string();
    if (access(o.run.exe.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "velmora-monkey: %s: no such program\n", o.run.exe.c_str());
        return 2;
    }
    // Only a work directory made here may be removed at the end; one given with --work is never
    // deleted.
    bool ownWork = o.work.empty();
    if (ownWork) {
        char tmpl[] = "/tmp/velmora-monkey-XXXXXX";
        if (!mkdtemp(tmpl)) {
            std::perror("velmora-monkey: mkdtemp");
            return 2;
        }
        o.work = tmpl;
    }
    std::error_code ec;
    fs::create_directories(o.work, ec);

    // Interrupted, the campaign takes its runs down with it and reports what it has.
    signal(SIGINT, OnStop);
    signal(SIGTERM, OnStop);
    const int64_t started = MonkeyNowMs();
    std::vector<Slot> slots(o.jobs);
    for (int i = 0; i < o.jobs; ++i) slots[i].home = o.work + "/job-" + std::to_string(i);
    struct Failure {
        MonkeyCase c;
        MonkeyVerdict v;
    };
    std::vector<Failure> failures;
    // next counts seeds handed out and finished counts seeds judged. The seed handed out is
    // firstSeed + next, so --first-seed 10 --seeds 3 runs seeds 10, 11 and 12.
    long next = 0, finished = 0;
    long long events = 0;
    // A progress line every 500 seeds for campaigns of 1000 or more, every 50 for 100 to 999, and
    // none below that.
    long reportEvery = o.seeds >= 1000 ? 500 : o.seeds >= 100 ? 50 : 0;
    while (finished < o.seeds) {
        // Every busy run is killed and reaped, and o.seeds drops to finished so the summary counts
        // only judged seeds.
        if (g_stop) {
            for (Slot& s : slots) {
                if (!s.busy) continue;
                kill(s.run.pid, SIGKILL);
                waitpid(s.run.pid, nullptr, 0);
            }
            std::printf("monkey: interrupted after %ld of %ld seeds\n", finished, o.seeds);
            o.seeds = finished;
            break;
        }
        bool idle = true;
        // Each slot is harvested and refilled in the same pass, so no slot waits a pass while
        // seeds remain.
        for (Slot& s : slots) {
            if (s.busy && PollMonkeyRun(&s.run)) {
                MonkeyVerdict v = JudgeMonkeyRun(s.run);
                s.busy = false;
                idle = false;
                ++finished;
                // Sums the script lines of finished runs for the final "events in all".
                events += (long long)s.c.lines.size();
                if (!v.ok) {
                    std::printf("monkey: seed %llu failed: %s\n", (unsigned long long)s.c.seed, v.kind.c_str());
                    std::fflush(stdout);
                    failures.push_back({s.c, v});
                }
                if (reportEvery && finished % reportEvery == 0) {
                    std::printf("monkey: %ld of %ld seeds, %zu failed\n", finished, o.seeds, failures.size());
                    std::fflush(stdout);
                }
            }
            if (!s.busy && next < o.seeds) {
                s.c = GenerateMonkeyCase(o.firstSeed + (uint64_t)next, o.events);
                ++next;
                std::string error;
                if (!StartMonkeyRun(o.run, s.c, s.c.lines, s.home, &s.run, &error)) {
                    std::fprintf(stderr, "velmora-monkey: %s\n", error.c_str());
                    return 2;
                }
                s.busy = true;
                idle = false;
            }
        }
        // Sleeps 5 ms only after a pass that neither finished nor started a run, so the loop does
        // not spin while runs are under way.
        if (idle) usleep(5000);
    }
    const double seconds = (MonkeyNowMs() - started) / 1000.0;

    // Each kind of fault once, shrunk; the other seeds that showed it are listed.
    std::map<std::string, std::vector<uint64_t>> seen;
    for (const Failure& f : failures) {
        std::vector<uint64_t>& seeds = seen[f.v.kind];
        seeds.push_back(f.c.seed);
        // Only the first seed showing each kind is shrunk and reported; later ones just join its
        // list.
        if (seeds.size() > 1) continue;
        std::vector<std::string> lines = f.c.lines;
        int runs = -1;
        MonkeyVerdict shown = f.v;
        if (o.shrink) {
            const std::string home = o.work + "/shrink";
            lines = ShrinkLines(
                f.c.lines,
                [&](const std::vector<std::string>& candidate) {
                    // After an interrupt every candidate counts as passing, so no more runs start
                    // and the shrink keeps the smallest failing script found so far.
                    if (g_stop) return false;
                    MonkeyVerdict v = RunMonkeyCase(o.run, f.c, candidate, home);
                    // Only the same kind of fault counts as still failing, so the shrink cannot
                    // drift to a different fault. shown keeps the latest matching verdict, so the
                    // report's detail fits the shrunk script.
                    if (v.ok || v.kind != f.v.kind) return false;
                    shown = v;
                    return true;
                },
                o.shrinkRuns, &runs);
        }
        Report(o, f.c, shown, lines, runs);
    }
    for (const auto& [kind, seeds] : seen) {
        if (seeds.size() < 2) continue;
        std::printf("monkey: %s also in seeds", kind.c_str());
        // Index 0 is the seed already reported, so at most 39 further seeds are listed and any
        // beyond are marked "...".
        for (size_t i = 1; i < seeds.size() && i < 40; ++i) std::printf(" %llu", (unsigned long long)seeds[i]);
        std::printf("%s\n", seeds.size() > 40 ? " ..." : "");
    }
    // A replayed seed that passed still has its script printed, with the passing verdict.
    if (o.replay && failures.empty()) {
        MonkeyCase c = GenerateMonkeyCase(o.firstSeed, o.events);
        Report(o, c, MonkeyVerdict{true, "passed", ""}, c.lines, -1);
    }
    std::printf("monkey: %ld seeds x %d events (%lld events in all) in %.1f s: %zu failed\n", o.seeds, o.events, events,
                seconds, failures.size());
    // Removal needs an all-pass campaign, no --keep and a directory made here. A passing campaign
    // in a user-given directory without --keep prints neither line.
    if (failures.empty() && !o.keep && ownWork) fs::remove_all(o.work, ec);
    else if (!failures.empty() || o.keep) std::printf("monkey: files kept in %s\n", o.work.c_str());
    // An interrupt returns 130 even when failures were found.
    if (g_stop) return 130;
    return failures.empty() ? 0 : 1;
}

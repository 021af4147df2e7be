// The trace of a DC: every drawing call as a line of text, for readable golden tests.
#include <cstdio>
#include <new>

#include "platform/gdi/gdi_internal.h"

namespace {
// Owns the text that GdiTraceEnd returns, so the pointer stays valid until the next GdiTraceEnd.
std::string g_traceResult;
}

void GdiTrace(DcRec* dc, const char* fmt, ...) {
    // Callers also test trace first, which skips building their argument strings.
    if (!dc->trace) return;
    char line[512];
    va_list args;
    va_start(args, fmt);
    int n = vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf reports the full length, so n >= 512 means the line was cut short. The consumed
    // va_list must be restarted before formatting again.
    if ((size_t)n >= sizeof line) {
        // A long text: format again into a buffer of the right size.
        std::string big((size_t)n + 1, '\0');
        va_start(args, fmt);
        vsnprintf(big.data(), big.size(), fmt, args);
        va_end(args);
        // Drops the terminating NUL before appending.
        big.resize((size_t)n);
        dc->trace->append(big);
        return;
    }
    dc->trace->append(line, (size_t)n);
}

std::string GdiTraceText(const WCHAR* text, int n) {
    std::string out = "\"";
    for (int i = 0; i < n; ++i) {
        WCHAR u = text[i];
        char esc[8];
        if (u == '"' || u == '\\') {
            out += '\\';
            out += (char)u;
        } else if (u >= 0x20 && u <= 0x7E) {
            out += (char)u;
        } else {
            // A tab becomes \x09; a unit above 0xFF uses four hex digits.
            snprintf(esc, sizeof esc, u <= 0xFF ? "\\x%02x" : "\\u%04x", (unsigned)u);
            out += esc;
        }
    }
    out += '"';
    return out;
}

std::string GdiTraceColour(COLORREF c, bool isNull) {
    if (isNull) return "none";
    char hex[8];
    snprintf(hex, sizeof hex, "%06x", (unsigned)(c & 0xFFFFFF));
    return hex;
}

std::string GdiTraceFont(DcRec* dc) {
    FontInstance* f = GdiDcFont(dc, nullptr);
    std::string s = std::to_string(FontHeight(f));
    // Height, then 'b' when bold, e.g. "13b".
    if (FontIsBold(f)) s += 'b';
    return s;
}

bool GdiTraceBegin(HDC dc) {
    DcRec* d = GdiDc(dc);
    if (!d) return false;
    // Beginning again on a traced DC only clears the text.
    if (d->trace) {
        d->trace->clear();
        return true;
    }
    d->trace = new (std::nothrow) std::string();
    return d->trace != nullptr;
}

const char* GdiTraceEnd(HDC dc) {
    g_traceResult.clear();
    DcRec* d = GdiDc(dc);
    if (d && d->trace) {
        // Swap moves the text without copying it; an untraced DC yields an empty string.
        g_traceResult.swap(*d->trace);
        delete d->trace;
        d->trace = nullptr;
    }
    return g_traceResult.c_str();
}

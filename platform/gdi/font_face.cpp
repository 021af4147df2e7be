// Fonts: faces found through fontconfig and rasterised by FreeType, the built-in test
// face, glyph caches and metrics. Instances are cached for the whole run: the program
// uses a handful of sizes, and a font object only points at its instance.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H
#include FT_ADVANCES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/cp1252.h"
#include "platform/gdi/gdi_internal.h"

// One glyph's metrics together with the buffers they point into. FontGlyph points info.coverage at
// coverage, and FontGlyphPixels points info.pixels at pixels, so those pointers hold only while
// the entry stays where it is.
struct GlyphEntry {
    GlyphInfo info;
    std::vector<uint8_t> coverage;
    std::vector<uint32_t> pixels;  // FontGlyphPixels', in info's colours
};

// One face at one pixel size and weight, made once per cache key and kept for the run. make_unique
// value-initialises it, so fast, loaded and advances start zeroed and advancesReady starts false.
struct FontInstance {
    bool test;
    FT_Face face;     // shared by every instance of the same file
    FT_Size size;     // this instance's size on the face
    bool synthBold;   // the face has no bold of its own
    bool bold;
    int height, ascent, descent, internalLeading, aveWidth, maxWidth;
    // These entries for units below 256 point into glyphs. std::unordered_map keeps element
    // addresses across rehashing, so they stay valid as more glyphs are added.
    GlyphEntry* fast[256];
    const GlyphInfo* loaded[256];  // &fast[u]->info, for FontLoadedGlyphs
    std::unordered_map<uint32_t, GlyphEntry> glyphs;
    // Advances of the 8-bit units, all filled when the instance is made, so measuring
    // 8-bit text is a table look-up a character.
    int advances[256];
    // FinishMetrics sets this only after filling every entry; until then FontAdvance computes any
    // entry that is still 0.
    bool advancesReady;
};

namespace {

struct FaceFile {
    std::string path;
    int index;
    // True when bold was requested but the matched file is lighter than demibold, so each loaded
    // glyph is emboldened by FreeType.
    bool synthBold;
};

FT_Library g_ft = nullptr;
// Opened faces by file and index, shared by every instance made on that file and never closed
// here.
std::map<std::pair<std::string, int>, FT_Face> g_faces;
std::map<std::string, FaceFile> g_matches;                 // "name|bold" -> file
// Instances by a key of face, height kind, height and weight. The unique_ptr keeps each instance
// at a fixed address for the font objects that point at it.
std::map<std::string, std::unique_ptr<FontInstance>> g_instances;
FontInstance* g_default = nullptr;

// Converts at most max units, stopping at a NUL. Surrogate units become '?', so each unit takes 1
// to 3 bytes; for example, 0xE9 becomes C3 A9.
std::string Utf8(const WCHAR* s, int max) {
    std::string out;
    for (int i = 0; i < max && s[i]; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDFFF) c = '?';
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A UTF-8 family name as a NUL-terminated face name; false when it does not fit.
bool Utf16Name(const std::string& s, WCHAR* out) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t c = (unsigned char)s[i];
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        // A sequence cut short by the end of the string is decoded from the bytes that are
        // present.
        for (int k = 1; k <= extra && i + k < s.size(); ++k) c = (c << 6) | ((unsigned char)s[i + k] & 0x3F);
        i += 1 + extra;
        // A character above 0xFFFF cannot fit in one WCHAR and rejects the name. Reaching
        // LF_FACESIZE - 1 units also rejects it, leaving room for the terminator.
        if (c > 0xFFFF || n + 1 >= LF_FACESIZE) return false;
        out[n++] = (WCHAR)c;
    }
    out[n] = 0;
    return true;
}

// fontconfig keeps what it parsed from its configuration until FcFini; releasing it
// at exit keeps leak checkers quiet about memory that is not ours.
bool FontconfigReady() {
    // FcInit is tried once per process; a failure is remembered, and every later call returns
    // false.
    static int state = 0;  // 0 not tried, 1 ready, 2 failed
    if (state == 0) {
        state = FcInit() ? 1 : 2;
        if (state == 1) std::atexit([] { FcFini(); });
    }
    return state == 1;
}

bool SameName(const std::string& a, const std::string& b) {
    // Compares byte by byte with std::tolower, so names of equal length that differ only in letter
    // case match.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// fontconfig's best file for a family; `exact` demands that the family really exists
// (fontconfig otherwise answers with whatever it likes best).
bool MatchFamily(const std::string& family, bool bold, bool exact, FaceFile* out) {
    if (!FontconfigReady()) return false;
    FcPattern* pat = FcPatternCreate();
    if (!pat) return false;
    FcPatternAddString(pat, FC_FAMILY, (const FcChar8*)family.c_str());
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    // Configuration and default substitutions fill in the pattern, and fontconfig expects this
    // before FcFontMatch.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return false;
    bool ok = true;
    // A match may carry several family names; any one equal to the request, ignoring case, accepts
    // it.
    if (exact) {
        ok = false;
        FcChar8* name;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            if (SameName((const char*)name, family)) ok = true;
    }
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR;
    if (ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        *out = FaceFile{(const char*)file, index, bold && weight < FC_WEIGHT_DEMIBOLD};
    } else {
        ok = false;
    }
    FcPatternDestroy(match);
    return ok;
}

// The file for a face name: the family itself when installed, else the sans face.
bool FindFace(const std::string& name, bool bold, FaceFile* out) {
    std::string key = name + (bold ? "|b" : "|r");
    auto it = g_matches.find(key);
    if (it != g_matches.end()) {
        *out = it->second;
        return true;
    }
    // Fallback order: the named family if installed, then DejaVu Sans if installed, then whatever
    // fontconfig offers for sans-serif. An empty name, as from a zeroed LOGFONTW, starts at DejaVu
    // Sans. Only successes are cached under the requested key.
    bool ok = (!name.empty() && MatchFamily(name, bold, true, out)) || MatchFamily("DejaVu Sans", bold, true, out) ||
              MatchFamily("sans-serif", bold, false, out);
    if (!ok) return false;
    g_matches[key] = *out;
    return true;
}

FT_Face OpenFace(const FaceFile& f) {
    // FreeType is started on first use; a failed start leaves g_ft null, so the next call tries
    // again.
    if (!g_ft && FT_Init_FreeType(&g_ft) != 0) {
        g_ft = nullptr;
        return nullptr;
    }
    auto key = std::make_pair(f.path, f.index);
    auto it = g_faces.find(key);
    if (it != g_faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(g_ft, f.path.c_str(), f.index, &face) != 0) return nullptr;
    // Bitmap-only faces cannot be sized to an arbitrary ppem, so they are closed and refused.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    // With the Unicode charmap, FT_Get_Char_Index takes code points, which GdiCodePoint supplies.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    g_faces[key] = face;
    return face;
}

int HeightOf(LONG lfHeight) {
    if (lfHeight == 0) return GDI_DEFAULT_FONT_HEIGHT;
    long h = lfHeight < 0 ? -(long)lfHeight : lfHeight;
    return (int)std::min(h, 1000L);  // far beyond any screen; keeps glyph buffers bounded
}

void FinishMetrics(FontInstance* f) {
    // 'x' first: a glyph that cannot be loaded takes the average width.
    f->aveWidth = FontAdvance(f, 'x');
    // Fills advances for every unit 0..255 through FontAdvance, which stores each one. 'x' is
    // already stored, so it is not measured again.
    for (int u = 0; u < 256; ++u) FontAdvance(f, (WCHAR)u);
    f->advancesReady = true;
    f->maxWidth = 0;
    // maxWidth covers only 0x20..0xFF, the range FontMetrics reports as first and last character.
    for (int u = 0x20; u <= 0xFF; ++u) f->maxWidth = std::max(f->maxWidth, f->advances[u]);
}

FontInstance* MakeTestInstance(const LOGFONTW* lf) {
    int h = HeightOf(lf->lfHeight);
    bool bold = lf->lfWeight >= 600;
    std::string key = "test|" + std::to_string(h) + (bold ? "b" : "r");
    auto it = g_instances.find(key);
    if (it != g_instances.end()) return it->second.get();
    auto f = std::make_unique<FontInstance>();
    f->test = true;
    f->bold = bold;
    f->height = h;
    // Ascent is 13/16 of the cell, rounded: height 16 gives (208 + 8) / 16 = 13, leaving a descent
    // of 3. internalLeading stays 0.
    f->ascent = (13 * h + 8) / 16;
    f->descent = h - f->ascent;
    FinishMetrics(f.get());
    return (g_instances[key] = std::move(f)).get();
}

FontInstance* MakeFreeTypeInstance(const LOGFONTW* lf) {
    bool bold = lf->lfWeight >= 600;
    FaceFile file;
    std::string name = Utf8(lf->lfFaceName, LF_FACESIZE);
    if (!FindFace(name, bold, &file)) {
        GdiFail("fontconfig found no font file");
        return nullptr;
    }
    // A negative height is the em size, a positive one the cell; 0 is a cell of 16.
    LONG lfHeight = lf->lfHeight == 0 ? GDI_DEFAULT_FONT_HEIGHT : lf->lfHeight;
    int h = HeightOf(lfHeight);
    // The key records whether the height is an em or a cell, so -12 and 12 are separate instances
    // of different size.
    std::string key = file.path + "#" + std::to_string(file.index) + (lfHeight < 0 ? "|em" : "|cell") +
                      std::to_string(h) + (bold ? "b" : "r");
    auto it = g_instances.find(key);
    if (it != g_instances.end()) return it->second.get();

    FT_Face face = OpenFace(file);
    if (!face) {
        GdiFail("FreeType cannot open the font file");
        return nullptr;
    }
    double upem = face->units_per_EM ? face->units_per_EM : 2048;
    double winAscent = face->ascender, winDescent = -face->descender;
    // The OS/2 win ascent and descent are used when their sum is positive. Otherwise the face's
    // own ascender and descender are used, and if those sum to nothing, the whole em is ascent.
    if (TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2)) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
    }
    if (winAscent + winDescent <= 0) winAscent = upem, winDescent = 0;
    // Example: units per em 1000, win ascent 900 and descent 300. A cell of 12 gives ppem 12 *
    // 1000 / 1200 = 10, ascent 9, descent 3, height 12 and leading 2. An em of -12 gives ppem 12,
    // ascent 11, descent 4, height 15 and leading 3.
    double ppem = lfHeight < 0 ? h : h * upem / (winAscent + winDescent);

    auto f = std::make_unique<FontInstance>();
    f->face = face;
    f->bold = bold;
    f->synthBold = file.synthBold;
    // Each instance owns a size object on the shared face. The size is set in 26.6 units at 72
    // dpi, so points equal pixels, and any later use of the face must first activate this size.
    if (FT_New_Size(face, &f->size) != 0 || FT_Activate_Size(f->size) != 0 ||
        FT_Set_Char_Size(face, 0, (FT_F26Dot6)std::lround(ppem * 64), 72, 72) != 0) {
        GdiFail("FreeType cannot size the face");
        return nullptr;
    }
    f->ascent = (int)std::lround(winAscent * ppem / upem);
    // For a cell, the ascent is capped at the cell and the descent takes the rest, so the height
    // equals the requested cell exactly.
    if (lfHeight > 0) {
        f->ascent = std::min(f->ascent, h);
        f->descent = h - f->ascent;
    } else {
        f->descent = (int)std::lround(winDescent * ppem / upem);
    }
    f->height = f->ascent + f->descent;
    // Leading is the amount by which the line height exceeds the em, and it is never negative.
    f->internalLeading = std::max(0, f->height - (int)std::lround(ppem));
    FinishMetrics(f.get());
    return (g_instances[key] = std::move(f)).get();
}

// An outlined box for a glyph the face lacks.
void MissingBox(FontInstance* f, GlyphEntry* g) {
    int adv = g->info.advance;
    // Example: advance 10 and ascent 12 give an 8 x 9 outline with left offset 1. It sits on the
    // baseline because top equals its height.
    int w = std::max(2, adv - 2), h = std::max(2, f->ascent * 3 / 4);
    g->coverage.assign((size_t)w * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) g->coverage[(size_t)y * w + x] = 255;
    g->info.left = (adv - w) / 2;
    g->info.top = h;
    g->info.width = w;
    g->info.height = h;
}

void LoadTestGlyph(FontInstance* f, WCHAR unit, GlyphEntry* g) {
    g->info.advance = GdiTestFaceAdvance(unit, f->height, f->bold ? 700 : 400);
    // Space and no-break space get an advance but no coverage, so nothing is drawn for them.
    if (unit == 0x20 || unit == 0xA0) return;
    int w = g->info.advance - 1, h = f->ascent;
    if (w <= 0 || h <= 0) return;
    // Every other unit is a solid block one pixel narrower than its advance and as tall as the
    // ascent, standing on the baseline.
    g->coverage.assign((size_t)w * h, 255);
    g->info.top = f->ascent;
    g->info.width = w;
    g->info.height = h;
}

void LoadFreeTypeGlyph(FontInstance* f, uint32_t cp, GlyphEntry* g) {
    FT_Face face = f->face;
    // The face is shared by other sizes, so this instance's size must be made current before
    // loading.
    FT_Activate_Size(f->size);
    FT_UInt index = FT_Get_Char_Index(face, cp);
    // Index 0 is the face's missing-glyph slot; it is still loaded, to take its advance.
    bool missing = index == 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) {
        // A glyph that cannot be loaded at all takes the average width as its advance (at least 1)
        // and is shown as the box.
        g->info.advance = std::max(1, f->aveWidth);
        MissingBox(f, g);
        return;
    }
    FT_GlyphSlot slot = face->glyph;
    if (f->synthBold) FT_GlyphSlot_Embolden(slot);
    // Integer advances: the pen moves by whole pixels, so a run's measured extent is
    // exactly the sum of these and drawing lands where measuring said.
    g->info.advance = (int)((slot->advance.x + 32) >> 6);
    if (missing) {
        // A missing-glyph slot with no advance takes half the ascent, at least 2.
        if (g->info.advance <= 0) g->info.advance = std::max(2, f->ascent / 2);
        MissingBox(f, g);
        return;
    }
    // A failed render, a non-grey bitmap or an empty one, as a space gives, leaves the glyph with
    // an advance and no coverage.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return;
    g->info.left = slot->bitmap_left;
    g->info.top = slot->bitmap_top;
    g->info.width = (int)bm.width;
    g->info.height = (int)bm.rows;
    g->coverage.resize((size_t)bm.width * bm.rows);
    for (unsigned y = 0; y < bm.rows; ++y) {
        // A negative pitch means the rows are stored bottom-up. Either way, rows are copied
        // top-down and packed to width bytes each.
        const uint8_t* row = bm.pitch >= 0 ? bm.buffer + (size_t)y * bm.pitch
                                           : bm.buffer + (size_t)(bm.rows - 1 - y) * (-bm.pitch);
        std::memcpy(&g->coverage[(size_t)y * bm.width], row, bm.width);
    }
}

}  // namespace

uint32_t GdiCodePoint(WCHAR unit) { return Cp1252CodePoint(unit); }

// Widths are given for a 16-pixel cell and scaled with rounding: 'M' (14) at height 24 gives (336
// + 8) / 16 = 21, plus 1 at weight 600 or more. Height 0 means the default, and a negative height
// counts by its magnitude. Units outside the listed ranges take 8.
int GdiTestFaceAdvance(WCHAR unit, int height, int weight) {
    int a = 8;
    if (unit >= 'A' && unit <= 'Z') {
        a = unit == 'I' ? 4 : unit == 'J' ? 6 : (unit == 'M' || unit == 'W') ? 14 : 10;
    } else if (unit >= 'a' && unit <= 'z') {
        switch (unit) {
            case 'f': case 'r': case 't': a = 5; break;
            case 'i': case 'j': case 'l': a = 3; break;
            case 'm': case 'w': a = 12; break;
            default: a = 8;
        }
    } else if (unit >= '0' && unit <= '9') {
        a = 8;
    } else if (unit >= 0x20 && unit < 0x7F) {
        static const char punct[] = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
        static const uint8_t widths[] = {4, 4, 5, 8, 8, 12, 10, 3, 5, 5, 6, 8, 4, 5, 4, 5, 4,
                                         4, 8, 8, 8, 7, 13, 5, 5, 5, 8, 8, 5, 6, 3, 6, 8};
        // Each punctuation character's width sits at that character's position in punct, so the
        // two tables must stay in step; space comes first and takes 4.
        a = widths[std::strchr(punct, (char)unit) - punct];
    } else if (unit >= 0x80 && unit <= 0x9F) {
        switch (unit) {
            case 0x85: case 0x97: a = 14; break;
            case 0x91: case 0x92: a = 3; break;
            case 0x93: case 0x94: a = 5; break;
            case 0x95: a = 6; break;
            default: a = 8;
        }
    } else if (unit == 0xA0) {
        a = 4;
    } else if (unit >= 0xC0 && unit <= 0xDE) {
        a = 10;
    }
    int h = height == 0 ? GDI_DEFAULT_FONT_HEIGHT : std::abs(height);
    int scaled = std::max(1, (a * h + 8) / 16);
    return scaled + (weight >= 600 ? 1 : 0);
}

FontInstance* FontInstanceGet(const LOGFONTW* lf) {
    // The copy forces a terminator into the last face-name slot without changing the caller's
    // structure.
    LOGFONTW copy = *lf;
    copy.lfFaceName[LF_FACESIZE - 1] = 0;
    // Only the test face's name, in any letter case, selects the built-in metrics; every other
    // name goes to fontconfig and FreeType.
    if (SameName(Utf8(copy.lfFaceName, LF_FACESIZE), "Velmora Test")) return MakeTestInstance(&copy);
    return MakeFreeTypeInstance(&copy);
}

FontInstance* FontDefaultInstance() {
    if (g_default) return g_default;
    // A zeroed LOGFONTW has an empty name and height 0, so FindFace goes straight to its fallbacks
    // at the default cell height.
    LOGFONTW lf{};
    lf.lfWeight = FW_NORMAL;
    g_default = FontInstanceGet(&lf);
    if (!g_default) {
        // No usable font file at all: the test face keeps text measurable and visible.
        std::memcpy(lf.lfFaceName, GDI_TEST_FACE, sizeof(GDI_TEST_FACE));
        g_default = FontInstanceGet(&lf);
    }
    return g_default;
}

// The table is complete once an instance has been returned, since both constructors run
// FinishMetrics first.
const int* FontAdvances(FontInstance* f) { return f->advances; }

int FontAdvance(FontInstance* f, WCHAR unit) {
    // For units below 256, a stored advance is returned directly. Before advancesReady, a 0 entry
    // means the advance has not yet been measured; after it, the entry is returned as it is.
    if (unit < 256 && (f->advancesReady || f->advances[unit] > 0)) return f->advances[unit];
    int advance = 0;
    // Synthetic bold widens glyphs only when they are loaded, and the test face has no FreeType
    // face, so both of these measure by loading the glyph.
    if (!f->test && !f->synthBold) {
        // Light hinting leaves advances alone, so FreeType reads them without loading
        // the glyph; drawing uses this same value, so runs land where they were measured.
        FT_UInt index = FT_Get_Char_Index(f->face, GdiCodePoint(unit));
        FT_Fixed scaled;
        FT_Activate_Size(f->size);
        if (index != 0 && FT_Get_Advance(f->face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT, &scaled) == 0)
            advance = (int)((scaled + 0x8000) >> 16);
    }
    // A missing glyph (index 0) or a failed read falls back to the loaded glyph's advance.
    if (advance <= 0) advance = FontGlyph(f, unit)->advance;
    // Units 256 and above are not stored, so they are measured again on each call, although their
    // glyph stays cached.
    if (unit < 256) f->advances[unit] = advance;
    return advance;
}

const GlyphInfo* FontGlyph(FontInstance* f, WCHAR unit) {
    if (unit < 256 && f->fast[unit]) return &f->fast[unit]->info;
    uint32_t cp = GdiCodePoint(unit);
    // try_emplace creates the entry only the first time a unit is seen, so each glyph is loaded
    // once.
    auto [it, added] = f->glyphs.try_emplace(unit);
    GlyphEntry* g = &it->second;
    if (added) {
        if (f->test)
            LoadTestGlyph(f, unit, g);
        else
            LoadFreeTypeGlyph(f, cp, g);
        g->info.coverage = g->coverage.empty() ? nullptr : g->coverage.data();
        // A known advance overrides the loaded glyph's own, so drawing moves the pen exactly as
        // measuring did.
        if (unit < 256 && f->advances[unit] > 0) g->info.advance = f->advances[unit];
    }
    if (unit < 256) {
        f->fast[unit] = g;
        f->loaded[unit] = &g->info;
    }
    return &g->info;
}

const GlyphInfo* const* FontLoadedGlyphs(FontInstance* f) { return f->loaded; }

// over maps each coverage level 0..255 to a colour. The pixel array is rebuilt only when over's
// first or last entry differs from those used in the last build. Glyphs without coverage return
// null.
const uint32_t* FontGlyphPixels(FontInstance* f, WCHAR unit, const uint32_t* over) {
    FontGlyph(f, unit);
    // FontGlyph has just set fast for units below 256; other units are found in the map.
    GlyphEntry* g = unit < 256 ? f->fast[unit] : &f->glyphs[unit];
    if (g->coverage.empty()) return nullptr;
    if (g->pixels.empty() || g->info.pixelsBg != over[0] || g->info.pixelsFg != over[255]) {
        g->pixels.resize(g->coverage.size());
        for (size_t i = 0; i < g->coverage.size(); ++i) g->pixels[i] = over[g->coverage[i]];
        g->info.pixels = g->pixels.data();
        g->info.pixelsBg = over[0];
        g->info.pixelsFg = over[255];
    }
    return g->pixels.data();
}

void FontMetrics(FontInstance* f, TEXTMETRICW* tm) {
    *tm = TEXTMETRICW{};
    tm->tmHeight = f->height;
    tm->tmAscent = f->ascent;
    tm->tmDescent = f->descent;
    tm->tmInternalLeading = f->internalLeading;
    tm->tmAveCharWidth = f->aveWidth;
    tm->tmMaxCharWidth = f->maxWidth;
    tm->tmWeight = f->bold ? FW_BOLD : FW_NORMAL;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmPitchAndFamily = f->test ? 0 : 0x06;  // variable pitch, TrueType
}

int FontHeight(FontInstance* f) { return f->height; }
int FontAscent(FontInstance* f) { return f->ascent; }
bool FontIsBold(FontInstance* f) { return f->bold; }

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
    if (!lf) {
        GdiFail("no LOGFONTW");
        return nullptr;
    }
    FontInstance* f = FontInstanceGet(lf);
    if (!f) return nullptr;
    GdiObjectRec* o = GdiNewObject(GDI_KIND_FONT);
    if (!o) return nullptr;
    // The object points at the shared instance. Underline is kept on the object because instance
    // keys ignore it, and the LOGFONTW is stored for GetObjectW.
    o->font = f;
    o->underline = lf->lfUnderline != 0;
    o->logFont = *lf;
    return o;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm) {
    DcRec* d = GdiDc(dc);
    if (!d || !tm) return FALSE;
    FontInstance* f = GdiDcFont(d, nullptr);
    if (!f) return GdiFail("no font");
    FontMetrics(f, tm);
    return TRUE;
}

int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam) {
    if (!proc) return 0;
    // The comparator folds letter case, so families that differ only in case are listed once, in
    // case-insensitive order.
    std::set<std::string, bool (*)(const std::string&, const std::string&)> names(
        [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return std::tolower((unsigned char)x) < std::tolower((unsigned char)y);
            });
        });
    if (FontconfigReady()) {
        FcPattern* pat = FcPatternCreate();
        // Only family and scalability are fetched; families without a scalable face are skipped.
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, nullptr);
        FcFontSet* fs = pat && os ? FcFontList(nullptr, pat, os) : nullptr;
        for (int i = 0; fs && i < fs->nfont; ++i) {
            FcChar8* name;
            FcBool scalable = FcFalse;
            FcPatternGetBool(fs->fonts[i], FC_SCALABLE, 0, &scalable);
            if (scalable && FcPatternGetString(fs->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
                names.insert((const char*)name);
        }
        if (fs) FcFontSetDestroy(fs);
        if (os) FcObjectSetDestroy(os);
        if (pat) FcPatternDestroy(pat);
    }
    // The test face is not one of the machine's families: a user choosing among them
    // must never meet it, so only a request by its name finds it.
    if (family && SameName(Utf8(family, LF_FACESIZE), "Velmora Test")) names.insert("Velmora Test");
    std::string wanted = family ? Utf8(family, LF_FACESIZE) : std::string();
    int result = 0;
    // Each listed family is instanced at the default height and normal weight to report its
    // metrics, which also opens and caches it. The loop stops when the callback returns 0. The
    // result is the last callback's value, or 0 when none was called.
    for (const std::string& name : names) {
        // When a family is given, only names equal to it, ignoring case, are reported.
        if (family && !SameName(name, wanted)) continue;
        LOGFONTW lf{};
        lf.lfHeight = GDI_DEFAULT_FONT_HEIGHT;
        lf.lfWeight = FW_NORMAL;
        if (!Utf16Name(name, lf.lfFaceName)) continue;  // too long for a LOGFONTW
        FontInstance* f = FontInstanceGet(&lf);
        if (!f) continue;
        TEXTMETRICW tm;
        FontMetrics(f, &tm);
        result = proc(&lf, &tm, f->test ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE, lParam);
        if (!result) break;
    }
    return result;
}

// Dialog templates written at run time read back as they were written, and a template
// cut short anywhere is refused rather than read past its end.
#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/window/dialog.h"
#include "platform/window/dialog_template.h"
#include "platform/window/window.h"

namespace {

// Builds one control entry with fixed extended style 0x200, y of -3 and a 40 by 12 size, so every
// round trip also carries a negative signed coordinate.
DialogItemTemplate Item(DWORD style, short x, WORD id, DialogName cls, DialogName text) {
    DialogItemTemplate it{};
    it.style = style;
    it.exStyle = 0x200;
    it.x = x;
    it.y = -3;
    it.cx = 40;
    it.cy = 12;
    it.id = id;
    it.className = cls;
    it.text = text;
    return it;
}

// A DialogName holds either an ordinal or a UTF-16 string, chosen by its first field; the unused
// part stays zero or empty.
DialogName Ordinal(WORD n) { return DialogName{true, n, {}}; }
DialogName Name(std::u16string s) { return DialogName{false, 0, std::move(s)}; }

// Covers both name forms: a string dialog class, a title with a non-ASCII unit, DS_SETFONT with
// point size and face, and items whose class and text are ordinals or strings, one of them empty.
DialogTemplate Sample() {
    DialogTemplate t{};
    t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    t.exStyle = WS_EX_CAPTIONOKBTN;
    t.x = 1;
    t.y = 2;
    t.cx = 130;
    t.cy = 85;
    t.className = Name(u"HHMsgBox");
    t.title = u"Ch\u00f6ose";
    t.pointSize = 8;
    t.face = u"System";
    t.items.push_back(Item(SS_LEFT, 7, 0xFFFF, Ordinal(CTL_ATOM_STATIC), Name(u"Velmora Guide (5765)")));
    t.items.push_back(Item(SS_BITMAP, 88, 20, Ordinal(CTL_ATOM_STATIC), Ordinal(113)));
    t.items.push_back(Item(BS_OWNERDRAW, 7, 1025, Name(u"Link"), Name(u"")));
    return t;
}

// The header is checked on a few fields only; each item is compared field by field except cx and
// cy.
TEST(DialogTemplate, WhatIsWrittenReadsBackTheSame) {
    const DialogTemplate t = Sample();
    std::vector<BYTE> bytes;
    ASSERT_TRUE(DialogWriteTemplate(t, &bytes));
    DialogTemplate back;
    ASSERT_TRUE(DialogParseTemplate(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.style, t.style);
    EXPECT_EQ(back.exStyle, t.exStyle);
    EXPECT_EQ(back.x, 1);
    EXPECT_EQ(back.cy, 85);
    EXPECT_EQ(back.className.text, u"HHMsgBox");
    EXPECT_EQ(back.title, t.title);
    EXPECT_EQ(back.pointSize, 8);
    EXPECT_EQ(back.face, u"System");
    ASSERT_EQ(back.items.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DialogItemTemplate &a = t.items[i], &b = back.items[i];
        EXPECT_EQ(b.style, a.style);
        EXPECT_EQ(b.exStyle, a.exStyle);
        EXPECT_EQ(b.x, a.x);
        EXPECT_EQ(b.y, a.y);
        EXPECT_EQ(b.id, a.id);
        EXPECT_EQ(b.className.isOrdinal, a.className.isOrdinal);
        EXPECT_EQ(b.className.ordinal, a.className.ordinal);
        EXPECT_EQ(b.className.text, a.className.text);
        EXPECT_EQ(b.text.isOrdinal, a.text.isOrdinal);
        EXPECT_EQ(b.text.ordinal, a.text.ordinal);
        EXPECT_EQ(b.text.text, a.text.text);
    }
}

TEST(DialogTemplate, ATemplateCutShortAnywhereIsRefused) {
    std::vector<BYTE> bytes;
    ASSERT_TRUE(DialogWriteTemplate(Sample(), &bytes));
    // The last item ends with its creation-data word; anything less is short.
    for (size_t n = 0; n < bytes.size(); ++n) {
        DialogTemplate out;
        // The prefix length is streamed so a failure names the first cut the parser accepted.
        EXPECT_FALSE(DialogParseTemplate(bytes.data(), n, &out)) << n;
    }
    DialogTemplate many = Sample();
    // resize keeps the three sample items and fills the new slots with copies of the first, one
    // past the item limit.
    many.items.resize(kDialogMaxItems + 1, many.items[0]);
    // Only the refusal is checked; what the writer left in bytes is not inspected.
    EXPECT_FALSE(DialogWriteTemplate(many, &bytes));
}

}  // namespace

// The face list: nodes taken 25 to an allocation, kept in enumeration order, and every
// block given back, also when an allocation fails halfway through the families.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdlg/font_face_list.h"
#include "platform/heap.h"

namespace {

std::u16string Family(int i) { return u"Family " + std::u16string(1, (char16_t)(u'A' + i % 26)) + (char16_t)(u'0' + i / 26); }

// Feeds `count` families to the callback as the enumeration would; returns how many
// it took before asking to stop.
int Feed(FontFaceList* list, int count) {
    for (int i = 0; i < count; ++i) {
        LOGFONTW lf{};
        std::u16string name = Family(i);
        name.copy(lf.lfFaceName, name.size());
        TEXTMETRICW tm{};
        if (!EnumFontFaceProc(&lf, &tm, TRUETYPE_FONTTYPE, (LPARAM)list)) return i;
    }
    return count;
}

std::vector<std::u16string> Names(const FontFaceList& list) {
    std::vector<std::u16string> names;
    for (FontFaceNode* n = list.head; n; n = n->next) names.push_back(n->face);
    return names;
}

class FontFaceListTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeapFailAfter(0);
        ResetFontFaceList(&list_);
        baseline_ = HeapLiveBlocks();
    }
    void TearDown() override {
        HeapFailAfter(0);
        FreeFontFaceList(&list_);
    }
    FontFaceList list_;
    long baseline_ = 0;
};

TEST_F(FontFaceListTest, FamiliesTakeBlocksOf25InOrderAndAllGoBack) {
    for (int count : {0, 1, 25, 26, 50, 51}) {
        SCOPED_TRACE(count);
        ASSERT_EQ(Feed(&list_, count), count);
        std::vector<std::u16string> names = Names(list_);
        ASSERT_EQ((int)names.size(), count);
        for (int i = 0; i < count; ++i) EXPECT_EQ(names[i], Family(i));
        EXPECT_EQ(HeapLiveBlocks() - baseline_, (count + kFontFaceBlock - 1) / kFontFaceBlock);
        int i = 0;
        for (FontFaceNode* n = list_.head; n; n = n->next, ++i) EXPECT_EQ(n->blockStart, i % kFontFaceBlock == 0) << i;
        FreeFontFaceList(&list_);
        EXPECT_EQ(HeapLiveBlocks(), baseline_);
        EXPECT_EQ(list_.head, nullptr);
        EXPECT_EQ(list_.tail, &list_.head);
        EXPECT_EQ(list_.freeLeft, 0);
        // An emptied list fills again from its start.
        ASSERT_EQ(Feed(&list_, 2), 2);
        EXPECT_EQ(Names(list_), (std::vector<std::u16string>{Family(0), Family(1)}));
        FreeFontFaceList(&list_);
    }
}

TEST_F(FontFaceListTest, ABlockThatCannotBeHadStopsTheEnumerationKeepingTheFamiliesGathered) {
    HeapFailAfter(2);  // the second block
    EXPECT_EQ(Feed(&list_, 60), kFontFaceBlock);
    HeapFailAfter(0);
    EXPECT_EQ(Names(list_).size(), (size_t)kFontFaceBlock);
    FreeFontFaceList(&list_);
    EXPECT_EQ(HeapLiveBlocks(), baseline_);

    HeapFailAfter(1);  // the first block: an empty list
    EXPECT_EQ(Feed(&list_, 3), 0);
    HeapFailAfter(0);
    EXPECT_EQ(list_.head, nullptr);
    FreeFontFaceList(&list_);
    EXPECT_EQ(HeapLiveBlocks(), baseline_);
}

TEST_F(FontFaceListTest, AFaceNameFillingTheWholeFieldKeepsItsTerminator) {
    LOGFONTW lf{};
    for (WCHAR& c : lf.lfFaceName) c = u'x';  // no NUL at all
    TEXTMETRICW tm{};
    ASSERT_EQ(EnumFontFaceProc(&lf, &tm, TRUETYPE_FONTTYPE, (LPARAM)&list_), 1);
    EXPECT_EQ(std::u16string(list_.head->face), std::u16string(31, u'x'));
}

}  // namespace

// The reader's main window on a library of our own: 131 small lessons packed with the
// real packer, some of them written by the test, installed with the UI resources;
// the view in the test face.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/resource.h"
#include "tests/app/frame_window_fixture.h"
#include "tests/view/view_fixture.h"

struct TestLibrary {
    std::map<int, std::vector<Rec>> lessons;  // the rest are "Filler n" lessons
    std::set<int> missing;                   // no resource at all
    std::set<int> damaged;                   // a resource that does not decode
};

class SearchTest : public FrameWindowTest {
protected:
    void TearDown() override;
    // Installs the library, stores `lesson` as the current one and the test face as
    // the font, and opens the main window.
    HWND Open(const TestLibrary& library, int lesson, const BootValues& boot = {});
    // The search string as the dialog would store it.
    static void SetSearch(const char* text, bool matchCase = false);
    // Search Again from the menu.
    void SearchAgain();
    // The text of the shown lesson's first record ("" without one).
    static std::string FirstRecordText();

    std::vector<std::vector<uint8_t>> containers_;
    std::vector<ResourceEntry> table_;
};

// A lesson whose records are all one-line paragraphs without blank rows, so record i
// is display row i: "row 0", "row 1", ..., with `extra` put in place of the listed rows.
std::vector<Rec> RowsLesson(int rows, const std::map<int, const char*>& extra);

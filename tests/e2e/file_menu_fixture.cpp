/*
 * Finds once, with a run of the reader, where the File button and four of its menu's items lie,
 * keeps them in statics, and turns them into script taps.
 */
#include "file_menu_fixture.h"

#include <vector>

#include "e2e_fixture.h"

std::string FileMenu::Choose(int id) const {
    auto at = items.find(id);
    // An id not found gives no lines, so the script taps nothing.
    if (at == items.end()) return "";
    return Tap(fileX, fileY) + Tap(at->second.first, at->second.second);
}

const FileMenu& FindFileMenu() {
    static FileMenu menu;
    static bool tried = false;
    if (tried) return menu;
    // Set before the search, so a failed search is not run again and later calls get the same
    // result with found false.
    tried = true;
    Home home = MakeHome("find-file-menu");
    std::vector<DumpLine> popupLines;
    if (!DumpMenuOf(home, "File", &menu.fileX, &menu.fileY, &popupLines)) return menu;
    for (int id : {kCmdAboutItem, kCmdUpdatesItem, kCmdCopyItem, kCmdAppendItem}) {
        const DumpLine* item = FindLine(popupLines, "item", id);
        // Any missing item leaves found false.
        if (!item) return menu;
        menu.items[id] = {item->CentreX(), item->CentreY()};
    }
    menu.found = true;
    return menu;
}

// The File menu of the running reader, for scripts that choose its items by tapping.
#pragma once

#include <map>
#include <string>
#include <utility>

// Where the menu bar's "File" button and the File menu's items are on the default
// screen, found once by runs of the program in a home of their own.
struct FileMenu {
    int fileX = 0, fileY = 0;
    std::map<int, std::pair<int, int>> items;  // command id -> the item's centre
    bool found = false;
    // Script lines that open the menu and tap the item with that command id.
    std::string Choose(int id) const;
};
const FileMenu& FindFileMenu();

enum : int { kCmdAboutItem = 40004, kCmdUpdatesItem = 129, kCmdCopyItem = 40007, kCmdAppendItem = 40009 };

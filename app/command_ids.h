// The main window's command ids: the menu's numbers, shared by the command table and
// the frame's services (the Bookmark check mark).
#pragma once

#include "platform/win_types.h"

enum : WORD {
    kCmdChooseArticle = 119,
    kCmdChooseArticleToo = 107,
    kCmdNextArticle = 109,
    kCmdPreviousArticle = 110,
    kCmdSearch = 116,
    kCmdSearchAgain = 117,
    kCmdBookmark = 123,
    kCmdCheckForUpdates = 129,
    kCmdAbout = 40004,
    kCmdExit = 40005,
    kCmdFont = 40006,
    kCmdCopy = 40007,
    kCmdAppend = 40009,
    kCmdFileMenu = 40001,
    kCmdGoMenu = 40002,
};

#include "file_menu_fixture.h"

#include <vector>

#include "e2e_fixture.h"

std::string FileMenu::Choose(int id) const {
    auto at = items.find(id);
    if (at == items.end()) return "";
    return Tap(fileX, fileY) + Tap(at->second.first, at->second.second);
}

const FileMenu& FindFileMenu() {
    static FileMenu menu;
    static bool tried = false;
    if (tried) return menu;
    tried = true;
    Home home = MakeHome("find-file-menu");
    std::string bar = home.Path("bar.txt"), popup = home.Path("popup.txt");
    Child first;
    if (!Start(&first, {"--headless", "--script", home.Write("bar-script.txt", "dump " + bar + "\n")}, home.env,
               home.Path("err1.txt")) ||
        first.Wait().status != 0)
        return menu;
    const std::vector<DumpLine> barLines = ParseDump(ReadFile(bar));
    const DumpLine* file = FindText(barLines, "button", "File");
    if (!file) return menu;
    menu.fileX = file->CentreX();
    menu.fileY = file->CentreY();
    Child second;
    if (!Start(&second, {"--headless", "--script", home.Write("popup-script.txt", Tap(menu.fileX, menu.fileY) + "dump " + popup + "\n")},
               home.env, home.Path("err2.txt")) ||
        second.Wait().status != 0)
        return menu;
    const std::vector<DumpLine> popupLines = ParseDump(ReadFile(popup));
    for (int id : {kCmdAboutItem, kCmdUpdatesItem, kCmdCopyItem, kCmdAppendItem}) {
        const DumpLine* item = FindLine(popupLines, "item", id);
        if (!item) return menu;
        menu.items[id] = {item->CentreX(), item->CentreY()};
    }
    menu.found = true;
    return menu;
}

#include "fontdlg/font_face_list.h"

#include "platform/heap.h"

FontFaceList g_fontFaces;

void ResetFontFaceList(FontFaceList* list) {
    *list = FontFaceList{};
    list->tail = &list->head;
}

int EnumFontFaceProc(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM lParam) {
    FontFaceList* list = (FontFaceList*)lParam;
    if (list->freeLeft == 0) {
        FontFaceNode* block = (FontFaceNode*)LocalAlloc(LPTR, kFontFaceBlock * sizeof(FontFaceNode));
        if (!block) return 0;
        block->blockStart = 1;
        list->nextFree = block;
        list->freeLeft = kFontFaceBlock;
    }
    FontFaceNode* node = list->nextFree++;
    --list->freeLeft;
    // The last unit stays 0 from the zero fill, whatever the name holds.
    for (int i = 0; i < LF_FACESIZE - 1 && lf->lfFaceName[i]; ++i) node->face[i] = lf->lfFaceName[i];
    *list->tail = node;
    list->tail = &node->next;
    return 1;
}

void FreeFontFaceList(FontFaceList* list) {
    FontFaceNode* node = list->head;
    while (node) {
        // Nodes of one block are consecutive in the list: find where the next block
        // starts before this one goes.
        FontFaceNode* next = node->next;
        while (next && !next->blockStart) next = next->next;
        LocalFree(node);
        node = next;
    }
    list->head = nullptr;
    list->tail = &list->head;
    list->nextFree = nullptr;
    list->freeLeft = 0;
}

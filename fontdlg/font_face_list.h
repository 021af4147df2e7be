// The font families the "Choose Font" dialog offers, gathered from the platform's
// enumeration into nodes that are allocated 25 at a time.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win_types.h"
#include "view/font_choice.h"

enum { kFontFaceBlock = 25 };  // nodes per allocation

struct FontFaceNode {
    FontFaceNode* next;  // in enumeration order
    WCHAR face[32];      // the family's face name, NUL-terminated
    uint8_t blockStart;  // 1 on the first node of each allocated block
};

// The dialog's working state: one per process, as the dialog is modal and never open
// twice.
struct FontFaceList {
    FontFaceNode* head;
    FontFaceNode** tail;       // where the next node is linked (&head while empty)
    FontFaceNode* nextFree;    // the node of the current block the next family takes
    int freeLeft;              // nodes of the current block still free
    HFONT previewFont;         // given to the preview box; null when none
    LOGFONTW preview;          // all zero but the face name and the height
    FontSpec* spec;            // the choice being edited
};

extern FontFaceList g_fontFaces;

// Empties `list` (which must hold no blocks): no nodes, no preview font, an all-zero
// preview description and no spec.
void ResetFontFaceList(FontFaceList* list);
// EnumFontFamiliesW's callback; lParam is the FontFaceList. Appends the family's face
// name, taking a new zero-filled block when the current one is used up. 0 (stop) when
// that block cannot be allocated: the list keeps the families it has; else 1.
int EnumFontFaceProc(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD fontType, LPARAM lParam);
// Frees every block of `list`'s nodes and leaves it empty (head null, tail at the
// head, no free nodes). The preview font and the spec are left alone.
void FreeFontFaceList(FontFaceList* list);

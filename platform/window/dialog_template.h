// The reader (and writer) of dialog templates (resource type 5): the classic layout, as
// resources/dialog_builder.h writes it. Every length and offset is checked against
// the bytes given, so a damaged template is refused, never read past its end.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

// A name or an ordinal, as the template gives class names and control texts.
struct DialogName {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::u16string text;
};

struct DialogItemTemplate {
    DWORD style, exStyle;
    short x, y, cx, cy;  // dialog units
    WORD id;
    DialogName className;  // an ordinal: 0x80 BUTTON, 0x81 EDIT, 0x82 STATIC, 0x83 LISTBOX
    DialogName text;       // an ordinal: a resource id (the bitmap of an SS_BITMAP static)
};

struct DialogTemplate {
    DWORD style, exStyle;
    short x, y, cx, cy;  // dialog units
    DialogName className;  // empty: the dialog class
    std::u16string title;
    WORD pointSize;        // with DS_SETFONT
    std::u16string face;   // with DS_SETFONT
    std::vector<DialogItemTemplate> items;
};

// Parses `size` bytes. False (and `out` unspecified) when the bytes end early, a
// string runs past the end, the template is of the extended kind, or it names a menu
// or holds more than kDialogMaxItems items.
enum : int { kDialogMaxItems = 256 };
bool DialogParseTemplate(const void* data, size_t size, DialogTemplate* out);
// Writes `t` in the layout DialogParseTemplate reads (a class or text that is an empty
// string is written as none), so a template built at run time takes the same road as
// one from the resources. False with more than kDialogMaxItems items.
bool DialogWriteTemplate(const DialogTemplate& t, std::vector<BYTE>* out);

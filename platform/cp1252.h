// The characters Windows-1252 places at 0x80..0x9F, where Latin-1 has control codes.
// The library's text is written in that code page, so its bytes in this range are
// drawn as these characters, and text typed in them maps back to these bytes.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

// The character of byte (or code unit) 0x80..0x9F; the five bytes the code page
// leaves undefined, and every value outside the range, stand for themselves.
uint32_t Cp1252CodePoint(uint32_t unit);
// The byte 0x80..0x9F whose character is `unit`, or -1 when no byte of that range
// stands for it.
int Cp1252ByteOf(uint32_t unit);

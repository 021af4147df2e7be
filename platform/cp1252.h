// Windows-1252, the code page the lessons are written in: its bytes 0x80..0x9F are
// typographic marks (dashes, curly quotes, the bullet, ...) where Latin-1 has controls.
#pragma once

#include "platform/win_types.h"

// The character a byte stands for: 0x80..0x9F as Windows-1252 has them (the five it
// leaves undefined, 0x81, 0x8D, 0x8F, 0x90 and 0x9D, stay themselves); every other
// byte the code unit of the same value.
WCHAR WideFromCp1252(BYTE b);

/*
 * Tests command ids against four fixed ranges with both ends included: 0xE110 and 0xE11F are
 * recent-file commands, while 0xE120 is not reserved.
 */
#include "uilib/docking/UxCommandRanges.h"

bool IsMruFileCommand(UINT n) { return n >= 0xE110 && n <= 0xE11F; }
bool IsOleVerbCommand(UINT n) { return n >= 0xE210 && n <= 0xE21F; }
bool IsSystemCommand(UINT n) { return n >= 0xF000 && n <= 0xF1EF; }
bool IsMdiWindowCommand(UINT n) { return n >= 0xFF00 && n <= 0xFF09; }

bool IsReservedCommand(UINT n)
{
    return IsMruFileCommand(n) || IsOleVerbCommand(n) || IsSystemCommand(n) || IsMdiWindowCommand(n);
}

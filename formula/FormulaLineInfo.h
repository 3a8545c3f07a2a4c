// FormulaLineInfo: the description of one formula line kept by figures and
// grid calculations: name, two texts, flags and the line's style.
#pragma once
#include "fw/afx.h"
#include "base/LineStyleItem.h"

// Line description flags (0x100, 0x200, 0x1000 and 0x2000 belong to their users).
enum : WORD
{
    FORMULA_LINE_INFO_SHOW_TEXT2 = 0x800,
};

#pragma pack(push, 1)
class FormulaLineInfo
{
public:
    // Empty texts, flags 0, the style's defaults (kind -1, white, settings 0).
    FormulaLineInfo();

    WORD TestFlags(WORD wMask) const { return (WORD)(flags & wMask); }
    void AddFlags(WORD wMask) { flags |= wMask; }
    void RemoveFlags(WORD wMask) { flags &= (WORD)~wMask; }
    void SetFlags(WORD wValue) { flags = wValue; }

    CString name;
    CString text;
    CString text2;
    WORD flags;
    LineStyleItem style;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(FormulaLineInfo) == 32, "packed record");

// SmallFigureOptions: the switches of the small-figure page, one bit per
// command of its popup menu, in two bytes.
#pragma once
#include "fw/afx.h"

class CKqView;

#pragma pack(push, 1)
struct SmallFigureOptions
{
    BYTE acBits[2];

    SmallFigureOptions() { acBits[0] = acBits[1] = 0; }
    // 1 when the view has option 0x800000; else 0 (off) or -1 (on); 0 for
    // a command not in the table.
    int GetByCommand(UINT nCommand, CKqView* pView) const;
    // The command's bit becomes the lowest bit of the value.
    void SetByCommand(UINT nCommand, int nValue, CKqView* pView = NULL);
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(SmallFigureOptions) == 2, "packed record");

// KqListBoxItem: one typed row of the settings list box.
#pragma once
#include "fw/afxwin.h"

// Row kinds.
enum
{
    KQLB_COLOR = 1,     // colour swatch: the palette
    KQLB_FONT = 2,      // "字体设置" button: the font dialog
    KQLB_OPTION = 8,    // sub-kind 1 check box, 2 "设置" button
    KQLB_INFO = 16,     // information row: Enter tells the parent
    KQLB_FINANCE = 32,  // finance and ex-rights row: command 30019
    KQLB_LEGEND = 64,   // colour legend swatch
};

#pragma pack(push, 1)
struct KqListBoxItem
{
    BYTE nKind;
    BYTE nSubKind;
    LONG nValue;        // low 16 bits: the display-settings entry's id
    COLORREF crColor;   // colour; option rows: the mask while on; sort key
    CString strText;

    KqListBoxItem() : nKind(0), nSubKind(0), nValue(0), crColor(0) {}
    short EntryId() const { return (short)(nValue & 0xFFFF); }
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(KqListBoxItem) == 14, "packed record");

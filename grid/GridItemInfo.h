// The shared records of the grid control: a cell position, a cell range and
// the item record through which one cell is read or written (also the head
// of a report grid's column record).
#pragma once
#include "fw/afx.h"

#pragma pack(push, 1)
struct GridCellPos
{
    int row;
    int col;
};

struct GridCellRange
{
    int minRow;
    int minCol;
    int maxRow;
    int maxCol;
};
#pragma pack(pop)

// Item-mask bits.
enum : DWORD
{
    GVIF_TEXT = 0x1,
    GVIF_DATA = 0x4,
    GVIF_STATE = 0x8,
    GVIF_BKCLR = 0x10,
    GVIF_FGCLR = 0x20,
    GVIF_FORMAT = 0x40,
    GVIF_DRAW = 0x7B,          // what painting fetches
    GVIF_DEFAULT = 0x75,
};

// The no-colour value of an item's colour words.
const COLORREF GRID_NO_COLOR = 0xFF000000;

#pragma pack(push, 1)
struct GridItemInfo
{
    GridItemInfo();

    int row;
    int col;
    DWORD* mask;            // null reads as 0x75
    DWORD state;
    DWORD* format;
    CString text;
    int image;
    COLORREF* bkColor;
    COLORREF* textColor;
    INT_PTR data;           // item data (a heading cell's: its column record)

    DWORD GetMask() const { return mask != NULL ? *mask : GVIF_DEFAULT; }
    DWORD GetFormat() const { return format != NULL ? *format : 0x26; }
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(GridItemInfo) == 40, "packed record");

// Shared words the items point at: the draw mask 0x7B, the default format
// 0x26 and the no-colour word.
DWORD* GridDrawMaskWord();
DWORD* GridDefaultFormatWord();
COLORREF* GridNoColorWord();

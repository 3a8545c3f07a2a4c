// RTableCell: one row or column definition of a side-panel table (size,
// label or sizing text, alignment, colours, separator line), and the colour
// and font members of the display settings that the tables point at.
#pragma once
#include "fw/afx.h"

enum : WORD
{
    RCELL_FILLER = 0x100,      // columns: takes the rest; rows: not counted
    RCELL_VALUE = 0x200,       // cells show values and can be clicked
    RCELL_PERCENT = 0x400,     // size = low byte percent of the content
    RCELL_SHARE = 0x800,       // size = an equal share of the content
    RCELL_MARK_RIGHT = 0x1000, // rise, fall or flat mark right of the value
    RCELL_MARK_LEFT = 0x2000,  // rise or fall mark left of the value
    RCELL_KEEP_MINUS = 0x8000, // only a leading '+' is removed
};

#pragma pack(push, 1)
struct RTableCell
{
    WORD wFlags;
    BYTE cTag;
    long lSize;
    long lMinSize;
    char szText[64];
    long lPenStyle;            // 5 no line, 6 solid line
    long lPenWidthX;
    long lPenWidthY;
    COLORREF* pHorzColor;
    COLORREF* pVertColor;
    COLORREF* pTextColor;
    COLORREF* pValueColor;     // null: coloured by the value's sign character
    WORD wAlign;               // 0 left, 1 centre, 2 right
};
#pragma pack(pop)

// Display-settings colour members by place (the address of the item's
// colour, so a settings change shows at the next paint); a black value when
// the member is missing.
COLORREF* SideColor(int nPlace);
enum
{
    SIDE_COLOR_BACK = 15,      // "背景"
    SIDE_COLOR_RISE = 17,      // "上涨"
    SIDE_COLOR_FALL = 18,      // "下跌"
    SIDE_COLOR_FLAT = 19,      // "平盘"
    SIDE_COLOR_HLINE = 28,     // "横线"
    SIDE_COLOR_VLINE = 29,     // "竖线"
    SIDE_COLOR_FIXED = 36,     // "固定文本"
    SIDE_COLOR_NAME = 37,      // "名称文本"
    SIDE_COLOR_BROKER_ONE = 123,   // "经纪名色一" (value code '~')
    SIDE_COLOR_BROKER_TWO = 124,   // "经纪名色二" (value code '`')
    SIDE_COLOR_BROKER_THREE = 125, // "经纪名色三" (value code '^')
};

// A definition with the defaults: no line (style 5, widths 1), black line
// and text colours, the value colour "固定文本", right alignment.
RTableCell MakeRTableCell(LPCSTR lpszText, WORD wFlags, COLORREF* pValueColor = NULL);

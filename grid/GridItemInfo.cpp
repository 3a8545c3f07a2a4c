/*
 * Gives item records their empty state and supplies the shared words they point at; each call
 * resets its word, undoing any change made through the pointer.
 */
#include "grid/GridItemInfo.h"

GridItemInfo::GridItemInfo()
    : row(-1), col(-1), mask(NULL), state(0), format(NULL), image(-1), bkColor(NULL), textColor(NULL), data(0)
{
}

DWORD* GridDrawMaskWord()
{
    static DWORD s_dwMask;
    s_dwMask = GVIF_DRAW;
    return &s_dwMask;
}

DWORD* GridDefaultFormatWord()
{
    static DWORD s_dwFormat;
    s_dwFormat = 0x26;
    return &s_dwFormat;
}

COLORREF* GridNoColorWord()
{
    static COLORREF s_crNone;
    s_crNone = GRID_NO_COLOR;
    return &s_crNone;
}

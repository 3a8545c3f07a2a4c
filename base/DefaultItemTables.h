// The default colour, font and system-option items of the display settings,
// entered once at start-up by CPublicData::InitDefaultItems: one row per
// item with its id, display name and value, and the place of the member of
// CPublicData that receives it.
#pragma once
#include "fw/afx.h"

// A colour that stands for a system colour (GetSysColor of the index).
#define DEFAULT_SYSCOLOR_FLAG 0x80000000u
#define DEFAULT_SYSCOLOR(nIndex) (DEFAULT_SYSCOLOR_FLAG | (nIndex))

struct DefaultColorRow
{
    short nId;
    const char* pszName;
    DWORD dwColor;      // COLORREF, or DEFAULT_SYSCOLOR(index)
    long nPenStyle;     // -1: only a colour
    long nPenWidth;
    bool bListed;       // appended to the colour list
    int nMember;        // place of the colour member; -1: a new heap item (indicator lines)
};

struct DefaultFontRow
{
    short nId;
    const char* pszName;
    const char* pszFace;
    int nHeight;        // character height in pixels
    int nStyle;         // CreateNamedFont flags
    bool bListed;       // appended to the font list
    int nMember;        // place of the font member
};

struct DefaultOptionRow
{
    short nId;
    const char* pszName;
    signed char nKind;  // SYSOPTION_SWITCH or SYSOPTION_VALUE
    long nKey;          // switch bit, or settings control id
    const char* pszText;
};

// In ascending id order (97 to 119 are the indicator lines).
extern const DefaultColorRow g_aDefaultColors[];
extern const int g_nDefaultColors;
// In registration order.
extern const DefaultFontRow g_aDefaultFonts[];
extern const int g_nDefaultFonts;
extern const DefaultOptionRow g_aDefaultOptions[];
extern const int g_nDefaultOptions;

// The display option word after the defaults are entered.
const DWORD DEFAULT_DISPLAY_OPTIONS = 0x615310FA;
// The option of the multi-day chart's day count.
const long OPTION_KEY_MULTIDAY_COUNT = 26170;

// CPublicData: the one program-wide display-settings object (module
// DrawBaseLib): colour and line-style items, fonts, cursors, the font zoom,
// the system options and their switch words, the current page style, the
// watch-list block name, the formula tables and the embedded formula data
// source. Reached through GetDisplaySettings; used on the UI thread only.
//
// The default colour, font and option tables and their lookups, the page
// styles, the formula lookups and the profile functions are members added
// by their own source files (PublicDataItems.cpp, PublicDataStyle.cpp,
// PublicDataFormula.cpp, PublicDataProfile.cpp) as they are built.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "fw/afxgdi.h"
#include "base/LineStyleItem.h"
#include "base/FontStyleItem.h"
#include "base/SysOptionItem.h"
#include "base/PageStyleInfo.h"
#include "formula/KqDataSource.h"

class CFormulaTable;
class CPictureList;

// Member counts of the colour and font items.
enum
{
    PUBLICDATA_COLOR_MEMBERS = 136,
    PUBLICDATA_FONT_MEMBERS = 41,
    PUBLICDATA_CURSORS = 17,
};

// Cursor slots (1-based) of the display settings.
enum
{
    CURSOR_SLOT_ARROW = 1,
    CURSOR_SLOT_5 = 5,
    CURSOR_SLOT_8 = 8,
    CURSOR_SLOT_9 = 9,
    CURSOR_SLOT_10 = 10,
    CURSOR_SLOT_11 = 11,
    CURSOR_SLOT_13 = 13,
    CURSOR_SLOT_14 = 14,
    CURSOR_SLOT_17 = 17,
};

#pragma pack(push, 1)
class CPublicData
{
public:
    CPublicData();
    virtual ~CPublicData();

    // The one virtual operation; does nothing.
    virtual void Reserved(DWORD dwValue);

    // Font zoom: 0.7 to 1.3 in steps of 0.1.
    float GetFontZoom() const { return m_fFontZoom; }
    // 1 when one more step (grow or shrink) would leave the range.
    BOOL IsFontZoomAtLimit(bool bGrow) const;
    // 0 resets to 1.0; otherwise moves by nSteps tenths when the result
    // stays in range. 1 when the zoom changed.
    BOOL StepFontZoom(int nSteps);

    // A new font (caller owns it) by CreateNamedFont.
    CFont* CreateFont(LPCSTR lpszFace, int nHeight, int nStyle);
    // The underlined link font derived from hFont (null when it cannot be made).
    CFont* GetUnderlineFont(HFONT hFont);
    // Recreates the background brush; null when it cannot be made.
    CBrush* SetBrushColor(COLORREF crColor);
    CBrush* GetBackgroundBrush() { return &m_brBackground; }
    // No control has a font of its own.
    CFont* GetControlFont(int nControlId, int nReserved);
    // Size of a number text whose decimals (after the first '.', without a
    // trailing '%' character) are drawn in the small font.
    void MeasureNumberText(CSize& size, CDC* pDC, LPCSTR lpszText, int nLength, CFont* pSmallFont);
    // TokenizeString of the text at any of the delimiters.
    int SplitText(LPCSTR lpszText, LPCSTR lpszDelimiters, CStringArray& arrParts);

    CPtrArray* GetColorList() { return &m_colorList; }
    CPtrArray* GetFontList() { return &m_fontList; }
    CPtrArray* GetOptionList() { return &m_optionList; }
    SysOptionMap* GetOptionMap() { return &m_optionMap; }
    CString GetSelfBlockName() const { return m_strSelfBlockName; }
    CKqDataSource* GetDataSource() { return &m_dataSource; }
    CPtrArray* GetSharedObjects() { return &m_sharedObjects; }
    PageStyleInfo& GetPageStyle() { return m_pageStyle; }
    HCURSOR GetCursor(int nSlot) const;
    DWORD GetDisplayOptions() const { return m_dwDisplayOptions; }
    DWORD GetDisplayOptions2() const { return m_dwDisplayOptions2; }
    int GetVisibleCountLimit() const { return m_nVisibleCountLimit; }

    // The group mark of Hong Kong queue and warrant tables: '~', '`', '^'
    // for n modulo 3 = 0, 1, 2 (truncating; -1 and -2 give '^').
    static char GetGroupMarkChar(int n);

    // The fallback font 楷体_GB2312 18 bold of items without a font.
    static CFont* GetFallbackFont();

    // Registry key and value of the font zoom (HKEY_CURRENT_USER).
    static const char* const s_pszFontZoomKey;
    static const char* const s_pszFontZoomValue;

protected:
    // Colour and font members, in the program's member order (the ids each
    // receives are entered by the default item table).
    LineStyleItem m_aColors1[128];
    FontStyleItem m_aFonts1[34];
    LineStyleItem m_aColors2[3];
    FontStyleItem m_font2;
    LineStyleItem m_color3;
    FontStyleItem m_aFonts3[3];
    LineStyleItem m_aColors4[4];
    FontStyleItem m_aFonts4[3];

    HCURSOR m_ahCursors[PUBLICDATA_CURSORS];
    float m_fFontZoom;
    CBrush m_brBackground;
    LineStyleItem* m_pDataTipBack;    // colour item 139
    LineStyleItem* m_pDataTipText;    // colour item 140
    FontStyleItem* m_pDataTipFont;    // font item 2018
    CFormulaTable* m_apFormulaTables[3];
    void* m_pFormulaEngine;           // the engine's object when the source was handed over
    CPictureList* m_pPictureList;
    CPtrArray m_sharedObjects;
    CKqDataSource m_dataSource;
    CPtrArray m_indicatorLines;       // owned LineStyleItem*, the default indicator lines
    CStringArray* m_pSysBlockNames;   // system block names, on first use
    CString m_strSelfBlockName;       // "自选板块"
    signed char m_nVisibleCountLimit; // 3
    DWORD m_dwDisplayOptions;         // switch bits of the boolean options
    DWORD m_dwDisplayOptions2;
    CFont m_fontLink;                 // made by GetUnderlineFont
    CPtrArray m_colorList;            // LineStyleItem*, not owned
    CPtrArray m_fontList;             // FontStyleItem*, not owned
    CPtrArray m_optionList;           // SysOptionItem*, owned
    SysOptionMap m_optionMap;         // option key -> SysOptionItem*
    CPtrArray m_colorSnapshot;        // owned copies while the settings sheet is open
    CPtrArray m_fontSnapshot;
    CPtrArray m_optionSnapshot;
    PageStyleInfo m_pageStyle;

private:
    CPublicData(const CPublicData&) = delete;
    CPublicData& operator=(const CPublicData&) = delete;

    void ReadFontZoom();
    void WriteFontZoom();
    void FreeOwnedItems();
};
#pragma pack(pop)

// The one display-settings object.
CPublicData* GetDisplaySettings();

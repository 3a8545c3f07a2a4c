// CPublicData: the one program-wide display-settings object (module
// DrawBaseLib): colour and line-style items, fonts, cursors, the font zoom,
// the system options and their switch words, the current page style, the
// watch-list block name, the formula tables and the embedded formula data
// source. Reached through GetDisplaySettings; used on the UI thread only.
//
// The members are defined by source file: the object itself, fonts and the
// zoom (PublicData.cpp), the default colour, font and option items and their
// lookups (PublicDataItems.cpp, tables in DefaultItemTables.cpp), the page
// styles (PublicDataStyle.cpp), the formula lookups and help texts
// (PublicDataFormula.cpp), the profile functions (PublicDataProfile.cpp) and
// the drawing helpers (PublicDataDrawing.cpp), the block lists
// (PublicDataBlocks.cpp). The block operations that need the stock tables or
// the main data object are defined with the market model, below base
// (market/PublicDataBlockStocks.cpp): nothing in base calls them.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "fw/afxgdi.h"
#include "base/LineStyleItem.h"
#include "base/FontStyleItem.h"
#include "base/SysOptionItem.h"
#include "base/PageStyleInfo.h"
#include "base/KqDataSource.h"
#include <initializer_list>

class CFormulaTable;
class CPictureList;
class CListCtrl;
class StockEntry;
struct StockKey;
struct StockInfoRecord;
class CExpression;
class FormulaLineMap;

// The main option file, also the application profile: the bare name
// "Torquelin.ini" until the application's start-up makes it the full path
// of Setting\Torquelin.ini.
extern CString OptionFilePath;
// Gives OptionFilePath the bare name when it is still empty.
void InitOptionFilePath();

// Kinds of CPublicData::GetBlockList (only the low four bits count).
enum
{
    BLOCKLIST_USER = 241,          // "自选板块", then the user blocks of UsrDefblock.def
    BLOCKLIST_SYSTEM = 242,        // the blocks of every category of block.def
    BLOCKLIST_FILES = 243,         // "自选板块", then every block file
};

// Operations of CPublicData::ModifyBlock.
enum
{
    BLOCK_ADD_STOCK = 0,           // one stock, or the active view's selection; no file is created
    BLOCK_ADD_STOCKS = 1,          // a CPtrArray of StockEntry*; creates the file
    BLOCK_CREATE = 2,              // enter in the category, create or empty the file
    BLOCK_DELETE = 3,              // delete the file and its key in UsrDefblock.def
    BLOCK_REMOVE_FROM_CATEGORY = 4,
    BLOCK_ADD_TO_CATEGORY = 5,
};

#define SELF_BLOCK_NAME "自选板块"
#define SCREEN_RESULT_BLOCK_NAME "条件选股"
#define USER_BLOCK_SECTION "自定义板块"

// Operations of CPublicData::EditProfileEntry.
enum
{
    PROFILE_EDIT_ADD = 2,          // write the key with an empty value into the section
    PROFILE_EDIT_DELETE_ALL = 3,   // delete the key from every section
    PROFILE_EDIT_DELETE = 4,       // delete the key from the section
    PROFILE_EDIT_RENAME = 6,       // rename the entry in every section
};

// Places of the colour members that the drawing helpers read (the items
// with ids 4, 9, 10 and 11 once the defaults are entered).
enum
{
    COLOR_MEMBER_BACKGROUND = 15,  // "背景"
    COLOR_MEMBER_RISE = 17,        // "上涨"
    COLOR_MEMBER_FALL = 18,        // "下跌"
    COLOR_MEMBER_FLAT = 19,        // "平盘"
    COLOR_MEMBER_CHART_BACKGROUND = 31,  // "图形背景"
    COLOR_MEMBER_SPLIT_BORDER = 122,     // "拆分边框色"
};

// Marker glyphs of CPublicData::DrawMarkGlyph: the mode is the direction in
// the low word (0 down, else up) and the shape in the high word.
enum
{
    MARKGLYPH_TRIANGLE = 0,
    MARKGLYPH_SMALL_ARROW = 1,
    MARKGLYPH_RIGHT_TRIANGLE = 2,
    MARKGLYPH_LARGE_ARROW = 3,
    MARKGLYPH_SQUARE = 4,
};
inline DWORD MakeMarkGlyphMode(int nShape, bool bUp)
{
    return MAKELONG(bUp ? 1 : 0, nShape);
}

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

// The first switch word's bit of what's-this mode: a click shows the help of
// what it lands on (set by the context-help command, cleared by the window
// that shows the help).
const DWORD CONTEXT_HELP_SWITCH = 0x10000000;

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
    // stays in range. 1 when the zoom changed; a change is written to the
    // registry value "Font Zoom" at once when its key exists.
    BOOL StepFontZoom(int nSteps);
    // The zoom as it stands in the registry value (0 counts as 1.0); not
    // written back.
    void SetFontZoom(float fZoom) { m_fFontZoom = fZoom == 0.0f ? 1.0f : fZoom; }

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
    // The program's main data source (the main chart's), null until the
    // formula engine hands it over with SetDataSource.
    CKqDataSource* GetDataSource() const { return m_pDataSource; }
    // Keeps the main data source (its owner, the formula engine, keeps it
    // alive until it hands over null) and makes it the formula engine's
    // default data source.
    void SetDataSource(CKqDataSource* pDataSource);
    CPtrArray* GetSharedObjects() { return &m_sharedObjects; }
    PageStyleInfo& GetPageStyle() { return m_pageStyle; }
    HCURSOR GetCursor(int nSlot) const;
    DWORD GetDisplayOptions() const { return m_dwDisplayOptions; }
    void SetDisplayOptions(DWORD dwOptions) { m_dwDisplayOptions = dwOptions; }
    DWORD GetDisplayOptions2() const { return m_dwDisplayOptions2; }
    // Sets / clears the masked bits of the first and second option-switch
    // words.
    void SetOptionBits(DWORD dwMask1, DWORD dwMask2)
    {
        m_dwDisplayOptions |= dwMask1;
        m_dwDisplayOptions2 |= dwMask2;
    }
    void ClearOptionBits(DWORD dwMask1, DWORD dwMask2)
    {
        m_dwDisplayOptions &= ~dwMask1;
        m_dwDisplayOptions2 &= ~dwMask2;
    }
    int GetVisibleCountLimit() const { return m_nVisibleCountLimit; }

    // The group mark of Hong Kong queue and warrant tables: '~', '`', '^'
    // for n modulo 3 = 0, 1, 2 (truncating; -1 and -2 give '^').
    static char GetGroupMarkChar(int n);

    // The fallback font 楷体_GB2312 18 bold of items without a font.
    static CFont* GetFallbackFont();

    // --- Stock field values by field id ----------------------------------
    // The field ids are the string-resource ids of the fields' names
    // (10048 "开盘" ... 10124 "市盈率", finance columns 11151 and up).
    // GetFieldRequestFlags: the quote field mask (the request's first 32-bit
    // field) and the extra mask that a request must carry for the ids that
    // follow pExtra, ended by 0; both start at 0. TRUE when either is set.
    static BOOL GetFieldRequestFlags(void* pRequest, long* pExtra, ...);
    // The same over an array of ids ended by 0 (or by nCount).
    static BOOL GetFieldRequestFlagsOf(DWORD* pMask, long* pExtra, const int* pnIds, int nCount);
    // The value of a field for one security: pQuote is the 28-value quote
    // record of a field-masked answer (open, high, low, last, volume,
    // amount as a float, five bid and five ask {price, volume}, the
    // volume-unit word), pTrade the 6-value supplementary record (current,
    // outer and inner volume at 1, 2 and 3). Prices are divided by
    // lPriceUnit, volumes by the stock's volume unit. 0 without a stock,
    // and for a quote field without either record or without a unit.
    // Defined with the data store (datastore/PublicDataFieldValues.cpp): it
    // reads the finance table.
    static double GetStockFieldValue(const DWORD* pQuote, const DWORD* pTrade, const StockEntry* pStock,
                                     long lPriceUnit, int nDecimals, int nFieldId);

    // --- Colour, font and option items -----------------------------------
    // Enters the default items once at start-up (also merges the block
    // definitions and makes the program-wide formula table); returns 1.
    BOOL InitDefaultItems();
    // The listed colour item of the kind: the item at index nKind when it has
    // that kind, else the first of that kind; null when none.
    LineStyleItem* FindColorItem(short nKind);
    // The first listed font item with the id, or null.
    FontStyleItem* FindFontItem(short nId);
    // The first option item with the id, or null.
    SysOptionItem* FindOptionItem(short nId);
    // The option of the key (a switch bit or a settings control id), or null.
    SysOptionItem* GetSysOption(long nKey);
    // The n-th default indicator-line item (from 0), or null.
    LineStyleItem* GetColorItem(short n);
    // Days of the multi-day chart: option 26170 when above 0, else 10.
    int GetMultiDayCount();
    // The colour and font members by place (0..135, 0..40, the member
    // order that the default tables number); null out of range.
    LineStyleItem* GetColorMember(int nPlace);
    FontStyleItem* GetFontMember(int nPlace);
    LineStyleItem* GetDataTipBackItem() const { return m_pDataTipBack; }
    LineStyleItem* GetDataTipTextItem() const { return m_pDataTipText; }
    FontStyleItem* GetDataTipFontItem() const { return m_pDataTipFont; }
    // The program-wide default option words (0 or 1) from which the settings
    // restore the defaults.
    static DWORD GetDefaultDisplayOptions(int nWord);

    // --- Page styles (windowstyle.ini) -----------------------------------
    // Loads the style named by [页面风格] 当前风格; 1 when a style other than
    // the current one was loaded.
    BOOL LoadPageStyle();
    long TestPageStyle(long nMask) const { return m_pageStyle.m_nStyleId & nMask; }
    CString GetPageStyleName() const { return m_pageStyle.m_strName; }
    // The colour, font and hot-key template names of the current style; 1
    // when the colour and the font template are both set.
    BOOL GetStyleTemplates(CString& strColor, CString& strFont, CString& strHotKey);
    // Writes the non-empty template names; returns 1.
    BOOL SetStyleTemplates(LPCSTR lpszColor, LPCSTR lpszFont, LPCSTR lpszHotKey);
    // The style names of windowstyle.ini in file order, read once.
    static CStringArray& GetPageStyleNames();

    // --- Shared objects ---------------------------------------------------
    // Fills the shared-object table once: 0-2 three new formula tables (kept
    // as GetFormulaTables 0-2), 3 the address of UpdateBottomIndicatorList,
    // 4 the data source, 5 the colour list, 6 the picture list from bitmap
    // resource 28601 (on failure a message box, and the empty list is still
    // entered); then the further pointers up to the first null. A table that
    // already has entries is left as it is. The size of the table. The main
    // window answers "Compile Data" wParam 0 with GetSharedObjects().
    int RegisterSharedObjects(std::initializer_list<void*> further = {});
    CPictureList* GetPictureList() const { return m_pPictureList; }

    // --- Formula lookups and help texts -----------------------------------
    // The program-wide formula table, made on first use.
    static CFormulaTable* GetFormulaTable();
    // One of the three formula tables handed to outside modules (null until
    // the shared objects are registered); the first is searched below.
    CFormulaTable* GetFormulaTables(int n) const { return n >= 0 && n < 3 ? m_apFormulaTables[n] : NULL; }
    // The formula of the name (any case) and kind in the first table, or null.
    CExpression* FindExpression(CString strName, int nKind);
    // That formula's own parameter table, or null.
    FormulaLineMap* FindExpressionVars(CString strName, int nKind);
    // The name of entry n of the program-wide table's order, or empty.
    CString GetFormulaNameAt(int n);
    // The formula of entry n of that order, or null; the number of entries.
    CExpression* GetFormulaAt(int n);
    int GetFormulaCount();
    // The help text of the key in Setting\HelpID.cfg.
    CString& GetHelpText(CString& strText, CString strKey);

    // --- Profile functions ----------------------------------------------
    // An empty file is the main option file; when the first file is empty
    // the second takes its place. A read never creates a file; a second file
    // is read after the first (its values win) or written as well.
    // Entries (key names, or plain lines of a section without keys) of the
    // section appended to the array; a null section lists the sections.
    static int ReadSectionEntries(LPCSTR lpszSection, CStringArray& arrEntries, CString strFile = CString(),
                                  CString strFile2 = CString());
    // 1 when a value was found (at most 126 characters are kept).
    static BOOL ReadProfileString(LPCSTR lpszSection, LPCSTR lpszKey, CString& strValue,
                                  CString strFile = CString(), CString strFile2 = CString());
    // 1 when written to an existing file; a missing file is never created.
    static BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue,
                                   CString strFile = CString(), CString strFile2 = CString());
    // 0 when the file does not exist; else 1 and the value (0 when missing).
    static BOOL ReadProfileInt(LPCSTR lpszSection, LPCSTR lpszKey, int& nValue, LPCSTR lpszFile = NULL);
    // The ';'-separated decimal numbers of the main option file's value.
    static BOOL ReadProfileIntList(LPCSTR lpszSection, LPCSTR lpszKey, CUIntArray& arrValues);
    // Writes the numbers as "%d;" each.
    static BOOL WriteProfileIntList(LPCSTR lpszSection, LPCSTR lpszKey, const CUIntArray& arrValues,
                                    LPCSTR lpszFile = NULL);
    // A PROFILE_EDIT_* operation on the key; creates a missing file; 0 when
    // no file can be chosen.
    static BOOL EditProfileEntry(LPCSTR lpszKey, LPCSTR lpszSection, CString strFile, int nOperation,
                                 LPCSTR lpszNewKey, CString strFile2 = CString());

    // --- Blocks (the Block folder, base/BlockFile.h) -----------------------
    // The block names of a kind appended to pNames and inserted into the
    // list (image 9); both may be null. Kind 241 and 242: the number of
    // names listed; kind 243: 1 as soon as a block file's name equals
    // strFindName (any case), else the size of pNames (0 without pNames).
    // Block files are listed in the order the folder search returns them.
    int GetBlockList(int nKind, CStringArray* pNames, CListCtrl* pList, CString strFindName = CString());
    // 1 when the name is a user block (kind 241, any case).
    BOOL BlockExists(CString strName);
    // The cached system-block list, filled while empty.
    int GetSystemBlockCount();
    CString GetSystemBlockName(int nIndex);
    // The blocks (the category's keys, else every block file) whose file
    // holds the stock, appended to pOut; the size of pOut.
    int FindBlocksOfStock(const StockEntry* pStock, CStringArray* pOut, CString* pCategory);

    // With the market model (market/PublicDataBlockStocks.cpp):
    // The stocks of a block file found in the stock tables (unknown keys are
    // skipped), appended to pStocks (StockEntry*, not owned), inserted into
    // the list (image 0, the entry as item data) and their names to pNames;
    // the number found. With bTestOnly: 1 when the file holds the key.
    int ReadBlockFile(CPtrArray* pStocks, const char* lpszName, bool bTestOnly, const StockKey* pKey,
                      CListCtrl* pList, CStringArray* pNames);
    // A BLOCK_* operation; see market/PublicDataBlockStocks.cpp. pStocks is
    // a StockEntry* (operation 0) or a CPtrArray* of them (operation 1).
    int ModifyBlock(const char* lpszName, int nOperation, void* pStocks, CString strCategory, bool bSystemFile);
    // Adds the stocks to the block (empty name: the watch list), or removes
    // them; the number of keys of the list before the removal places close.
    int UpdateBlockStocks(CString strName, CPtrArray* pStocks, bool bAdd);
    // The block holds exactly the stocks, in their order (a reordered or
    // shortened list): written whole into a file that then replaces the
    // block file, so that a failure leaves the old block as it was. FALSE
    // (written to the run log) when the block was not written: a name that
    // names no block file, a damaged file or a failed write.
    BOOL ReplaceBlockStocks(CString strName, const CPtrArray& stocks);
    // The display name of a record's market type ("所有A股" ... or the
    // sub-market name); the flags have no effect.
    CString GetMarketTypeName(const StockInfoRecord* pRecord, int nFlag = 0);
    CString GetSubMarketName(WORD wMarketType, short nKind, int nFlag = 0);
    long GetSubMarketNumber(WORD wMarketType, int nKind, int nReserved = 0);
    short GetSubMarketTypeOfNumber(long lNumber, int nReserved = 0);

    // --- Drawing helpers -------------------------------------------------
    // A marker glyph (MakeMarkGlyphMode) with its origin at the rectangle's
    // left and top.
    void DrawMarkGlyph(CDC* pDC, RECT rcAt, COLORREF crColor, DWORD dwMode);
    // One-unit lines from the start colour to the end colour: direction 0
    // rows top to bottom, 1 columns left to right; others draw nothing.
    void FillGradientRect(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom, int nDirection,
                          COLORREF crEnd, COLORREF crStart);
    // Style 1 a three-dimensional bar in the colour, depth a quarter of the
    // width; otherwise a gradient from the start colour (top) to the colour.
    void DrawGradientBox(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom, int nStyle, COLORREF crColor,
                         COLORREF crStart);
    // A quote text coloured by its sign ("+" rise, "-" fall, else flat; a
    // colour of -1 lets the sign choose), with an optional marker 10 units
    // to its left; the width of the text drawn.
    int DrawSignedValueText(CDC* pDC, CString strText, int x, int y, COLORREF crColor, bool bGlyph,
                            bool bDrawText, bool bKeepSign, bool bRightAlign, int nRight, int nBottom,
                            UINT nFormat, COLORREF crBackground);
    // A number whose decimals are set in the fraction font (single-line
    // format only), without the point; the left edge of the text.
    int DrawAlignedText(HDC hDC, const char* lpszText, int nLength, RECT* pRect, UINT nFormat, HFONT hFraction,
                        bool bUseTextOut);
    static SIZE GetTextExtent(HDC hDC, const char* lpszText, int nCount);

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
    CKqDataSource* m_pDataSource;     // the formula engine's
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
    void LoadCursors();
};
#pragma pack(pop)

// The one display-settings object.
CPublicData* GetDisplaySettings();

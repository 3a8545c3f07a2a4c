// CPimCoolTab: the program's own tab strip, a plain child window. From left
// to right it shows fixed buttons (market and category menus), the tabs
// (exactly one current), small right-hand items and push buttons at the
// right edge. Every choice goes to the parent window as the registered
// messages "KQTM_ONCHANGE_ACTIVE_TAB" and "KQTM_ONRBUP_ACTIVE_TAB" with a
// CoolTabNotify in lParam; the parent decides what a tab means. In list-box
// mode the entries are shown in a list box instead.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "fw/afxtempl.h"
#include "base/StockKey.h"
#include "pages/CoolTabItem.h"

class CoolTabButton;
class CKqListBoxIndex;
class FontStyleItem;
class CKqChildFrame;

// Style flags.
enum
{
    COOLTAB_LEFT_ARROW = 0x1,
    COOLTAB_RIGHT_ARROW = 0x2,
    COOLTAB_LISTBOX = 0x1000,
    COOLTAB_EQUAL_WIDTH = 0x2000,
    COOLTAB_MULTI_ROW = 0x4000,
    COOLTAB_DARK = 0x8000,
    COOLTAB_FRAMED = 0x20000,
    COOLTAB_DEFAULT_STYLE = 0x80000,
    COOLTAB_BTN_TABLIST = 0x200000,   // 1202
    COOLTAB_BTN_1203 = 0x800000,
    COOLTAB_BTN_ORDER = 0x1000000,    // 1205 "下单"
    COOLTAB_BTN_PAGE = 0x2000000,     // 1204 "页面"
    COOLTAB_BTN_MOBILE = 0x4000000,   // 1206 "手机炒股"
    COOLTAB_BTN_SETUP = 0x20000000,   // 1208 "设置"
};

// The parent of a strip that stores its tabs' views with the tab list
// (the tabbed view container) implements this.
class CoolTabViewArchiver
{
public:
    virtual ~CoolTabViewArchiver() {}
    // Storing: whether the item data is a view the parent stores.
    virtual BOOL IsArchivedTabView(void* pData) = 0;
    // Stores the view of pData, or (loading, pData null) reads one record.
    virtual void SerializeTabView(CArchive& ar, void* pData) = 0;
};

// The parent of a strip whose tabs are report tab sets (the report table
// window) implements this; the strip's 设置 button and the commands
// 27870-27882 act only for such a parent.
class CoolTabSetOwner
{
public:
    virtual ~CoolTabSetOwner() {}
    // Whether the table keeps its own list of tab definitions.
    virtual BOOL HasOwnTabSet() = 0;
    // The section of the tab files the table's report belongs to.
    virtual CString GetTabSetKey() = 0;
    // The table's own definition lines ("name=value").
    virtual void GetTabDefinitions(CStringArray& definitions) = 0;
    // Whether the table sits in a page view.
    virtual BOOL HasTabSetPageView() = 0;
    // Rebuilds the tabs: from the definition lines when given, else from
    // the tab files for the category (empty: the table's own key); mode 2
    // also refreshes the report.
    virtual int ReloadTabSet(int nMode, const CString& strCategory, CStringArray* pDefinitions) = 0;
};

// The block wizard behind "设置商品分类": TRUE with the chosen block's name.
// Installed by the program; without it the item is grey.
typedef BOOL (*CoolTabBlockWizard)(CWnd* pParent, CString& strBlock);
CoolTabBlockWizard SetCoolTabBlockWizard(CoolTabBlockWizard pfn);

// The menus behind the market buttons: mode 0 the market types (and the
// second list), 512 the block lists with the text, 768 the user-defined
// blocks, COOLTAB_RANKING_MENU the ranking menu. Filled by the report
// table; without it the buttons open nothing.
enum { COOLTAB_RANKING_MENU = -1 };
typedef BOOL (*CoolTabStockMenu)(int nMode, int x, int y, CKqChildFrame* pFrame, const CDWordArray* pTypes,
                                 const CDWordArray* pSecond, LPCSTR lpszText);
CoolTabStockMenu SetCoolTabStockMenu(CoolTabStockMenu pfn);

class CPimCoolTab : public CWnd
{
    DECLARE_DYNCREATE(CPimCoolTab)
public:
    explicit CPimCoolTab(DWORD dwStyle = COOLTAB_DEFAULT_STYLE);
    virtual ~CPimCoolTab();

    static CPimCoolTab* CreateTabBar(CWnd* pParent, DWORD dwStyle);
    virtual BOOL Create(CWnd* pParent, DWORD dwWndStyle, UINT nID);

    // Hooks (base: 0 / nothing / -1 / nothing / nothing / 0).
    virtual int OnSelChanging(int nNew, int nOld, int nMessage);
    virtual void OnTabCommand(UINT nID);
    virtual int OnExtraHook1() { return -1; }
    virtual void OnExtraHook2() {}
    virtual void OnExtraHook3() {}
    virtual int OnExtraHook4() { return 0; }

    // ---- items ----
    int InsertItem(DWORD dwFlags, int nIndex, LPCSTR lpszText, int nId, void* pData, short nValue);
    void AddDefaultTabs(DWORD dwFlags, CObject* pObject);
    BOOL DeleteItem(int n);
    // Deletes fixed button n (of GetFixedItems).
    BOOL DeleteFixedItem(int n);
    int DeleteAllItems();
    int GetItemCount() const;
    CoolTabItem* GetTabItem(int n) const;
    BOOL GetItem(int n, TCITEMA* pQuery) const;
    BOOL SetItem(int n, const TCITEMA* pQuery);
    int FindItemById(int nId, TCITEMA* pQuery) const;
    int FindItemByData(void* pData) const;
    int FindItemByText(const CString& strText) const;
    BOOL HasFixedItem(int nId) const;
    BOOL HasFixedItemText(int nId, LPCSTR lpszText) const;
    BOOL SetButtonText(int nId, const CString& strText);
    int GetCurSel() const;
    int SetCurSel(int n, BOOL bForce);
    int PopupTabMenu(int nStart, int nEnd);
    BOOL SetListBoxMode(BOOL bOn);
    BOOL IsListBoxMode() const;
    // The list box of list-box mode (null before it).
    CKqListBoxIndex* GetListBox() const { return m_pListBox; }
    SIZE GetTabSize();
    BOOL GetIdealRect(RECT* pRect);
    void ApplyFont();
    void SetFontItem(FontStyleItem* pItem) { m_pFontItem = pItem; }
    void ShowSecondBar(BOOL bShow, CWnd* pView);
    virtual void Serialize(CArchive& ar);
    static BOOL ShowMarketMenu(CKqChildFrame* pFrame, int x, int y, int nKind, DWORD dwItemFlags, LPCSTR lpszText);
    // "设置商品分类": the tab definition of the chosen block N (N=82;300;1101;N
    // for "自选板块", else N=82;200;1101;N) appended unless the list already
    // defines N (any case); TRUE when appended.
    static BOOL AddBlockTabDefinition(CStringArray& definitions, const CString& strBlock);

    // The 设置 button: the tab set menus of a report table parent.
    void OnSetupButton();
    // The category menu (sections of ReportTabUsr.ini as 27870-27880, the
    // current one checked, and 27881 "设置"); the command chosen, 0 none.
    UINT ShowCategoryMenu(int x, int y);
    // The category a command of the category menu stands for (empty: none).
    CString GetCategoryOfCommand(UINT nID) const;

    int EnsureVisible(int n);
    int GetRightAreaWidth();
    void LayoutButtons();
    // The entry of the list under the point (client coordinates): -1 none.
    int HitTest(const CPtrArray& list, int x, int y, BOOL bTabs) const;
    // The rectangle (client coordinates) that a click on tab n falls into,
    // as the strip last drew it; FALSE for a tab the strip does not show
    // (before the first shown one, past the strip's right edge, not drawn
    // yet, or in list-box mode).
    BOOL GetItemRect(int n, RECT* pRect) const;
    int HitTestArrows(int x, int y) const;

    DWORD GetStyleFlags() const { return m_dwStyle; }
    void SetStyleFlags(DWORD dw) { m_dwStyle = dw; }
    int GetHotIndex() const { return m_nHot; }
    int GetFirstVisible() const { return m_nFirstVisible; }
    int GetRows() const { return m_nRows; }
    CoolTabButton* GetButton(int nID) const;
    const CPtrArray& GetFixedItems() const { return m_fixed; }
    const CPtrArray& GetRightItems() const { return m_right; }
    CFont* GetTabFont() const;

    StockKey m_stockKey;
    CWnd* m_pEmbeddedWnd;

protected:
    CoolTabSetOwner* GetTabSetOwner() const;
    CPtrArray m_fixed;
    CPtrArray m_tabs;
    CPtrArray m_right;
    CMapWordToPtr m_owned;
    short m_nCur;
    short m_nHot;
    short m_nFirstVisible;
    short m_nLastVisible;
    DWORD m_dwStyle;
    short m_nRows;
    short m_nGap;
    short m_nButtonsWidth;
    FontStyleItem* m_pFontItem;
    CMap<UINT, UINT, CString, LPCSTR> m_categoryNames;   // 27870-27880 -> shown category
    CKqListBoxIndex* m_pListBox;
    CoolTabButton* m_buttons[8];
    CImageList m_images;
    CPtrArray m_rightButtons;
    BYTE m_bSecondShown;
    CPimCoolTab* m_pSecondBar;

    void AddButton(int nSlot, int nID, int nProfileId, LPCSTR lpszCaption, BOOL bShow, int cx, int cy,
                   int nIcon, BOOL bDropDown);
    void DrawTabs(CDC* pDC);
    void Notify(UINT nMessage, WPARAM wParam, int nCode);
    void NotifyItem(CoolTabItem* pItem, int nCode);
    void OnButtonCommand(UINT nID);
    int TextWidth(CDC* pDC, const CString& str) const;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint pt);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // The tab control's item queries, so that another window (of another
    // program too) finds a tab as in a tab control: TCM_GETITEMCOUNT,
    // TCM_GETITEMA (the query of GetItem) and TCM_GETITEMRECT.
    afx_msg LRESULT OnGetItemCount(WPARAM, LPARAM);
    afx_msg LRESULT OnGetItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetItemRect(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

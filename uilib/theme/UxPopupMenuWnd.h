// CUxPopupMenuWnd: a popup menu of the library: an ordered list of items,
// each sub-menu item owning a child popup. The model (building from a
// Windows menu, recent files and document windows, the display of rarely
// used commands) is in UxPopupMenuWnd.cpp, layout and painting in
// UxPopupMenuLayout.cpp, showing and tracking in UxPopupMenuTracking.cpp.
//
// A menu is shown by TrackPopupMenu; after a true return the library owns
// it and deletes it when the tracking ends.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxtempl.h"
#include "uilib/theme/UxPopupBaseWnd.h"
#include "uilib/theme/UxPopupMenuItem.h"
#include "uilib/theme/UxPopupMenuTipWnd.h"

class CUxCommandItem;
class CUxPopupMenuSite;

// Track flags.
enum
{
    UXTPM_ALIGN_MASK = 0x000F,   // 0 at the point, 1 right, 2 centred, 3 left, 4 below, 5 centred, 6 above
    UXTPM_ALIGN_RIGHT = 1,
    UXTPM_ALIGN_LEFT = 3,
    UXTPM_ALIGN_BELOW = 4,
    UXTPM_ALIGN_ABOVE = 6,
    UXTPM_COMBINE = 0x0010,
    UXTPM_COMBINE_FLAT = 0x0020,
    UXTPM_SELECT_FIRST = 0x0040,
    UXTPM_WAIT = 0x0080,          // return when the tracking has ended
    UXTPM_EXPANDED = 0x0100,      // start with every rarely used item shown
    UXTPM_NO_DELIVERY = 0x0200,   // only report the choice through the result
    UXTPM_NO_UPDATE_UI = 0x0400,
    UXTPM_OWNER_DRAW = 0x0800,
    UXTPM_NO_SHADOW = 0x1000,
    UXTPM_CONTEXT_HELP = 0x2000,
    UXTPM_NO_TRACKING = 0x4000,
};

// Menu flags.
enum
{
    UXMF_ROOT = 0x01, UXMF_SCROLLABLE = 0x02, UXMF_HIDDEN_ITEMS = 0x04, UXMF_EXPANDED = 0x08,
};

// Hit-test and GetItemRect codes of the three areas.
enum { UXHT_NONE = -1, UXHT_SCROLL_UP = -2, UXHT_SCROLL_DOWN = -3, UXHT_EXPAND = -4 };

// One visible row.
struct UxMenuRow
{
    int nItem = -1;
    BYTE nFlags = 0;   // 1 rarely used, 2 above rarely used, 4 below rarely used, 8 separator, 16 sub-menu
    int nCmdID = -1;
    CRect rc;
};

// The record of "CUxPopupMenuWnd::g_nMsgPopupDrawItem".
struct PopupDrawItemData
{
    CDC* pDC;
    const RECT* pRect;
    PopupMenuItem* pItem;
    CUxPopupMenuWnd* pMenu;
    BYTE nFlags;   // 1 owner draw, 2 sub-menu, 4 rarely used, 8 above rarely used, 16 below rarely used
    void PaintDefault(bool bNoIcon = false, bool bNoText = false, bool bNoCheck = false, bool bForceEnabled = false,
        bool bNoHighlight = false);
};

// The record of "CUxPopupMenuWnd::g_nMsgCreateInplaceEdit" (wParam): a
// receiver that makes its own edit window stores it through ppEditWnd.
struct PopupCreateEditData
{
    CWnd** ppEditWnd;
    CUxPopupMenuWnd* pMenu;
    PopupMenuItem* pItem;
    CString* pBuffer;
    UxEditCheckCallback pfnCheck;
    UxEditCommitCallback pfnCommit;
    UxEditMessageHook pfnHook;
    LPARAM lCookie;
    RECT rcEdit;   // client coordinates of the menu
};

// The record of "CUxPopupMenuWnd::g_nMsgPopupDrawLeftArea".
struct PopupDrawLeftAreaData
{
    CDC* pDC;
    const RECT* pRect;
    CUxPopupMenuWnd* pMenu;
};

class CUxPopupMenuWnd : public CUxPopupBaseWnd
{
    DECLARE_DYNCREATE(CUxPopupMenuWnd)
    friend class CUxPopupMenuSite;
    friend struct PopupDrawItemData;

public:
    class CInPlaceEditWnd;   // UxPopupMenuEditWnd.h

    CUxPopupMenuWnd();
    virtual ~CUxPopupMenuWnd();

    // ---- model ----
    virtual int GetCurrentItemIndex() const { return m_nCurrent; }
    virtual HWND GetCommandTarget() const { return m_hTarget; }
    virtual bool LoadMenu(HWND hTarget, UINT nResourceID, bool bTakeFirstSubMenu = true);
    virtual HMENU ExportToMenu(bool bWithSubMenus = true) const;
    virtual bool UpdateFromMenu(HWND hTarget, HMENU hMenu, bool bTakeFirstSubMenu = true, bool bAsRoot = true);
    virtual bool UpdateMdiWindowsMenu(CWnd* pFrame = NULL);
    virtual void SetCommandTargetForItems(HWND hTarget, bool bThisLevelOnly = false);
    virtual int GetItemCount() const { return (int)m_items.GetSize(); }
    virtual int GetItemCommandId(int nIndex) const;
    virtual HICON GetItemIcon(int nIndex);
    virtual CString GetItemText(int nIndex) const;
    virtual CString GetItemAccelText(int nIndex) const;
    virtual int FindItemByCommand(UINT nCmdID, int nAfter = -1) const;
    virtual bool SetItemIcon(int nIndex, HICON hIcon);
    virtual bool SetItemText(int nIndex, LPCTSTR lpszText);
    virtual bool SetItemAccelText(int nIndex, LPCTSTR lpszText);
    virtual CUxPopupMenuWnd* GetItemSubMenu(int nIndex) const;
    virtual bool IsItemShown(int nIndex);
    virtual bool SetItemAlwaysShown(int nIndex, bool bOn);
    virtual bool DeleteItem(int nIndex);
    // id 0 a separator, -1 a sub-menu with a new empty child, else a command
    // the target's profile knows; a negative position appends.
    virtual bool InsertItem(int nCmdID, int nPos = -1, LPCTSTR lpszPopupText = NULL, HICON hIcon = NULL,
        HWND hTarget = NULL);
    // mark: 1 checked, 2 indeterminate, 3 radio.
    virtual bool InsertOwnItem(int nCmdID, int nPos, LPCTSTR lpszText, LPCTSTR lpszAccelText = NULL,
        HICON hIcon = NULL, int nMark = 0, HWND hTarget = NULL);
    virtual bool InsertSubMenu(CUxPopupMenuWnd* pChild, int nPos, LPCTSTR lpszText, HICON hIcon = NULL);
    virtual int FindItemByMnemonic(char ch, int nAfter = -1) const;
    virtual int FindItemByText(LPCTSTR lpszText, int nAfter = -1) const;
    virtual bool AreAllItemsHidden();
    virtual bool MakeRootMenu(HWND hTarget);
    virtual bool UpdateFromMenuHandle(HMENU hMenu, bool bAsRoot);
    virtual void UpdateCommandUI();
    virtual void UpdateDisplayedItems();
    // A sub-menu item whose child already has an owner is refused: a child
    // popup never gets two owners.
    virtual bool InsertItemRecord(int nPos, const PopupMenuItem& item);
    // Tells the window hReceiver (another process's, say) every item of this
    // menu as UxDescribeItems.h lays them out; the number of items.
    LRESULT DescribeItems(HWND hReceiver);

    // ---- in-place edit items ----
    // Makes a command or sub-menu item an in-place edit item editing
    // *pBuffer in a field nEditWidth wide; pBuffer must outlive the menu.
    bool SetItemInPlaceEdit(int nIndex, CString* pBuffer, int nEditWidth, UxEditCheckCallback pfnCheck = NULL,
        UxEditCommitCallback pfnCommit = NULL, UxEditMessageHook pfnHook = NULL, LPARAM lCookie = 0);
    // A text shown in the field in place of the edited string while the
    // edit is hidden; NULL shows the string again.
    bool SetItemDisplayText(int nIndex, LPCTSTR lpszText);
    // The edit rectangle of an edit item (client coordinates); false for
    // other items and items not shown.
    bool GetItemEditRect(int nIndex, RECT* pRect);
    CWnd* GetItemEditWnd(int nIndex) const;
    // Positions, shows and focuses the edit of an edit item.
    bool ShowItemEdit(int nIndex);

    PopupMenuItem* GetItem(int nIndex);
    const PopupMenuItem* GetItem(int nIndex) const;
    CUxPopupMenuWnd* GetParentMenu() const { return m_pParent; }
    BYTE GetMenuFlags() const { return m_nMenuFlags; }
    DWORD GetTrackFlags() const { return m_dwTrackFlags; }
    bool HasHiddenItems() { EnsureDisplayUpdated(); return (m_nMenuFlags & UXMF_HIDDEN_ITEMS) != 0; }
    CSize GetContentSize() { EnsureDisplayUpdated(); return CSize(m_nContentWidth, m_nContentHeight); }
    // The command of an item in its target's profile, or NULL.
    CUxCommandItem* GetItemCommand(const PopupMenuItem& item) const;

    // ---- layout and painting ----
    virtual void CalcScrollAreas();
    virtual int HitTest(POINT pt, bool* pbInEdit = NULL, bool* pbOnEditButton = NULL);
    virtual void GetVisibleRows(HDC hDC, CArray<UxMenuRow, const UxMenuRow&>& rows);
    virtual bool GetItemRect(int nIndex, RECT* pRect);
    virtual int GetMinScrollOffset();
    virtual CRect CalcWindowRect();
    virtual CSize CalcWindowSize();
    virtual void PaintPopup(CDC& dc, bool bOnScreen);
    virtual void GetItemAreaRect(RECT* pRect) const { *pRect = m_rcItemArea; }
    void SetLeftAreaWidth(int n) { m_nLeftAreaWidth = n; }
    int GetLeftAreaWidth() const { return m_nLeftAreaWidth; }
    int GetScrollOffset() const { return m_nScrollOffset; }
    const CRect& GetScrollUpRect() const { return m_rcScrollUp; }
    const CRect& GetScrollDownRect() const { return m_rcScrollDown; }
    const CRect& GetExpandRect() const { return m_rcExpand; }
    void PaintItemDefault(CDC& dc, const RECT& rc, int nItem, BYTE nRowFlags, bool bNoIcon = false,
        bool bNoText = false, bool bNoCheck = false, bool bForceEnabled = false, bool bNoHighlight = false);

    // ---- showing and tracking ----
    virtual bool TrackPopupMenu(DWORD dwFlags, int x, int y, LPCRECT prcExclude = NULL, LPARAM lCookie = 0,
        UxCombinedPaintCallback pfnCallback = NULL, UINT* pnResult = NULL, bool bCookieIsObject = false);
    virtual bool CreatePopupWindow(CWnd* pOwner);
    virtual void ResetState();
    virtual void EndTracking(UINT nCmdID, HWND hTarget = NULL, PopupMenuItem* pItem = NULL);
    virtual bool ShowPopup(DWORD dwFlags, int x, int y, LPCRECT prcExclude, LPARAM lCookie,
        UxCombinedPaintCallback pfnCallback, bool bCookieIsObject);
    virtual void ClearCurrentItem();
    virtual void SetPendingSubMenuItem(int nIndex);
    virtual void SetCurrentItem(int nIndex, bool bOpen, bool bRepaint = true, bool bSelectFirstInSubMenu = false);
    // The hooks' handlers: true swallows, *pbPass asks to pass it on.
    virtual bool OnMouseWheel(int nDelta, CPoint pt, bool* pbPass);
    virtual bool OnMouseMove(CPoint pt, bool* pbPass);
    virtual bool OnMouseClick(UINT nMessage, CPoint pt, bool* pbPass);
    virtual bool OnKey(UINT nChar, UINT nRepeat, UINT nFlags, bool* pbPass);
    virtual bool CanOpen() { return true; }
    virtual void ReleaseGraphics();
    virtual void CloseMenu(bool bNoPost);
    virtual bool IsPointOverWindow(CPoint ptScreen);
    virtual void BecomeInputTarget();
    virtual CUxPopupMenuWnd* GetInputTarget() const;
    virtual void ReleaseInputTarget();
    virtual void StartScrolling(int nArea);
    virtual void Expand();
    virtual bool IsTipShown() const;
    virtual void HideTip(bool bRepaint = false);
    // Items that are shown and selectable; direction 1 current, 2 down, 3
    // up, 4 page up, 5 page down; -4 the expand area.
    virtual int FindNextSelectable(int nDirection);
    virtual CUxPopupMenuSite* GetTrackingSite() const;

    virtual bool IsSubMenuPopup() const;
    // Mouse and keys are swallowed now: this popup's show animation runs, or
    // another's, or the tracking is not (or no longer) on.
    bool IsSwallowingInput();
    virtual bool IsNoTrackingMode() const;
    virtual bool IsContextHelpMode() const;
    virtual bool IsShadowEnabled() const;
    virtual void StartAnimation();
    virtual void OnAnimationFinished();
    virtual BOOL DestroyWindow();

    CUxPopupMenuTipWnd& GetTipWnd() { return m_tip; }
    // Calls the timers' work at once (tests drive the hover timers so).
    void OnTimerTick(UINT_PTR nTimer) { OnPopupTimer(nTimer); }
    // The sub-menu callback: paints the parent's item into the sub-menu.
    static void SubMenuPaintCallback(LPARAM lCookie, CDC& dc, CUxPopupBaseWnd* pPopup, const RECT& rcExclude,
        int nCombineSide);

    // The animation kind new menus start with (tests set none).
    static void SetDefaultMenuAnimation(int nKind) { SetDefaultAnimation(nKind); }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy();
    virtual bool OnPopupTimer(UINT_PTR nTimer);
    virtual void OnAnimationStepDone(bool bFinished);

    void MeasureItem(PopupMenuItem& item);
    void SetTextOf(PopupMenuItem& item, const CString& strText);
    CUxCommandIcon* GetItemIconSource(PopupMenuItem& item);
    void EmptyItems();
    void MarkDisplayDirty();
    void EnsureDisplayUpdated();
    void RefreshSysCommands();
    void ActivateItem(int nIndex);
    void ScrollTick();
    void EndScrolling();
    void OpenSubMenu(int nIndex, bool bSelectFirst);
    void HideWithAncestors();
    // No-tracking mode: a click raises this popup with its open sub-menus
    // to the top, its ancestors in order below it.
    void RaiseWithAncestors();
    void RaiseWithSubMenus();
    void RepaintNow();
    void CreateInPlaceEdits();
    void DestroyInPlaceEdits();
    // The item whose edit window holds the focus, or -1.
    int FocusedEditItem() const;
    int ItemOfChildWindow(HWND hChild) const;
    // Over an item's edit window: makes that item current (no open).
    bool SelectEditUnder(CPoint ptScreen);
    CUxPopupMenuWnd* GetRootMenu();
    int ItemTop(int nIndex);

    CUxPopupMenuTipWnd m_tip;
    int m_nCurrent;
    int m_nPendingSubMenu;
    BYTE m_nMenuFlags;
    int m_nExpandHover;
    DWORD m_dwTrackFlags;
    HWND m_hTarget;
    int m_nScrollOffset;
    CUxPopupMenuWnd* m_pParent;
    CRect m_rcScrollUp, m_rcScrollDown, m_rcExpand;
    int m_nScrollStep;
    int m_nLeftAreaWidth;
    int m_nCombineSide;
    CRgn m_rgnWindow;
    CRect m_rcItemArea;
    CArray<PopupMenuItem, const PopupMenuItem&> m_items;
    bool m_bDisplayDirty;
    int m_nRecentInsertPos;
};

// CKqListBox: an owner-drawn list box of typed rows (colour swatches, font
// and settings buttons, option check boxes, information rows). A click on
// a row's left part edits the display-settings entry behind the row and
// the page frames repaint with it. It can also live as a pop-up pick list
// that closes when it loses the focus.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "controls/KqListBoxItem.h"
#include "controls/ControlsRes.h"

// Messages of the list (the colour palette posts 220, 222 and 224).
enum
{
    KQLBM_PALETTE_COLOR = WM_USER + 220,
    KQLBM_PALETTE_NONE = WM_USER + 221,
    KQLBM_PALETTE_MORE = WM_USER + 222,
    KQLBM_PALETTE_LINESTYLE = WM_USER + 224,
    KQLBM_SELCHANGE = WM_USER + 1001,   // also sent to the parent
    KQLBM_SETCOLOR4 = WM_USER + 1004,
    KQLBM_SETCOLOR5 = WM_USER + 1005,
    KQLBM_FREEITEMS = WM_USER + 1006,
};

// Ids of the information lists painted in the information colours.
#define IDC_KQLISTBOX_INFO1 10136
#define IDC_KQLISTBOX_INFO2 10214

class CKqListBox : public CListBox
{
public:
    CKqListBox();
    virtual ~CKqListBox();

    int InsertItem(int nIndex, const KqListBoxItem* pItem);
    int AddItem(const KqListBoxItem* pItem);
    // Deletes the row and its own item object.
    int RemoveItem(int nIndex);
    // Deletes every item object; the rows no longer point at any.
    void FreeItemData();
    int SetCurItemColor(COLORREF crColor);
    BOOL CreatePopup(CKqListBox** ppHolder, DWORD dwStyle, const RECT& rect, CWnd* pParent);

    KqListBoxItem* GetRowItem(int nRow) const;
    int GetItemArraySize() const { return (int)m_items.GetSize(); }
    CWnd* GetPalette() const { return m_pPalette; }
    // The width of a row's left part; bClickTest: the widths of the click test.
    int LeftPartWidth(const KqListBoxItem* pItem, bool bClickTest);

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMIS);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCIS);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDIS);

protected:
    CPtrArray m_items;          // KqListBoxItem*, owned, in the order added
    CImageList m_checkImages;
    CKqListBox** m_ppHolder;
    CWnd* m_pPalette;
    bool m_bInClick;
    CPoint m_ptClick;

    void BuildCheckImages();
    bool IsPopup() const { return m_ppHolder != NULL && *m_ppHolder != NULL; }
    bool IsInfoList() const;
    void RepaintRow(int nRow);
    void ApplyDisplaySettings();
    void ClosePalette();
    void EditFont(KqListBoxItem* pItem, int nRow);
    void ToggleOption(KqListBoxItem* pItem, int nRow);
    void OpenPalette(KqListBoxItem* pItem, const CRect& rcLeft, int nRow);
    void RunFinanceCommand();
    bool SetColorOfSelected(COLORREF crColor, bool bKindOneOnly);
    void DoubleClick();

    virtual void PostNcDestroy();
    afx_msg BOOL OnSelChange();
    afx_msg BOOL OnDblClk();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg LRESULT OnPaletteColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaletteNone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaletteMore(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaletteLineStyle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFreeItems(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// CCheckListBox: an owner-drawn list box with a check box before each item.
// Clicking a check box (or pressing the space bar) toggles it and tells the
// parent with a CLBN_CHKCHANGE notification; disabled items neither toggle
// nor take the selection. Each item keeps its own item data as usual.
#pragma once
#include "fw/ListBox.h"

#ifndef CLBN_CHKCHANGE
#define CLBN_CHKCHANGE 40
#endif

class CCheckListBox : public CListBox
{
    DECLARE_DYNAMIC(CCheckListBox)
public:
    CCheckListBox();
    virtual ~CCheckListBox();

    // Adds LBS_OWNERDRAWFIXED | LBS_HASSTRINGS when no owner-draw style is
    // given.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // BS_AUTOCHECKBOX (the default), BS_AUTO3STATE, BS_CHECKBOX or BS_3STATE;
    // only the automatic styles toggle on clicks.
    void SetCheckStyle(UINT nStyle);
    UINT GetCheckStyle() { return m_nStyle; }
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int nIndex, int nCheck);
    int GetCheck(int nIndex);
    void Enable(int nIndex, BOOL bEnabled = TRUE);
    BOOL IsEnabled(int nIndex);

    // Where the check box of an item goes, given the item's rectangle and
    // the default place at its left edge.
    virtual CRect OnGetCheckPosition(CRect rectItem, CRect rectCheckBox);

    // Draws the item text right of the check box (the item data passed on
    // is the program's own).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

protected:
    struct CheckData
    {
        int m_nCheck;
        BOOL m_bEnabled;
        DWORD_PTR m_dwUserData;
    };

    void PreDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    void PreMeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    int CalcMinimumItemHeight();
    CRect CheckRect(const RECT& rcItem);
    int CheckFromPoint(CPoint point, BOOL& bInCheck);
    void ToggleCheck(int nIndex);
    void SetSelectionCheck(int nCheck);
    void InvalidateItem(int nIndex);
    void NotifyCheckChange();
    CheckData* GetCheckData(int nIndex, BOOL bCreate);
    void FreeCheckData(int nIndex);
    void FreeAllCheckData();

    virtual void PreSubclassWindow();
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    UINT m_nStyle;
    int m_cyText;
};

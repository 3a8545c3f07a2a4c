// CKqListBoxIndex: the list in which the page tab bar shows its tabs in list
// mode, in the colours and font of the information pages. A double-click
// activates the tab and closes the information view's list area.
#pragma once
#include "fw/afxwin.h"

// The size of a tab record and the place of its text.
enum
{
    TAB_RECORD_SIZE = 256,
    TAB_RECORD_TEXT = 11,
};

// The record the list sends with "KQTM_ONCHANGE_ACTIVE_TAB".
struct TabActiveChange
{
    INT_PTR nCode;   // -1
    HWND hTabBar;    // the list's parent
};

class CKqListBoxIndex : public CListBox
{
    DECLARE_DYNAMIC(CKqListBoxIndex)
public:
    CKqListBoxIndex();
    virtual ~CKqListBoxIndex();

    int AddItem(const BYTE* pRecord);
    int InsertItem(int nIndex, const BYTE* pRecord);
    void ResetContent();
    // The row's text: from byte 11 up to its terminator or the record's end.
    CString GetRowText(int nRow) const;

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMIS);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCIS);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDIS);

    static CString RecordText(const BYTE* pRecord);

protected:
    CPtrArray m_records;   // BYTE[256], owned, in insertion order

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

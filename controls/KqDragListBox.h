// CKqDragListBox: the list box of the settings dialogs. Its entries are
// reordered by dragging (the framework's drag list box) and, by its mode,
// its clicks are reported to the owning dialog with WM_KQDRAGLIST:
//   mode 1 and 3: a double-click (KQDRAGLIST_DBLCLK) after the default
//                 handling, so that the owner moves the entry to its other list;
//   mode 2:       a click on another entry (KQDRAGLIST_SELCHANGING, lParam
//                 the entry selected so far) before the selection moves, so
//                 that the owner stores that entry's edits first.
// wParam carries the code in its low word and the list's control id in its
// high word.
#pragma once
#include "fw/DragListBox.h"

#define WM_KQDRAGLIST (WM_APP + 0x2E1)

enum
{
    KQDRAGLIST_DBLCLK = 1,
    KQDRAGLIST_SELCHANGING = 2,
};

class CKqDragListBox : public CDragListBox
{
    DECLARE_DYNAMIC(CKqDragListBox)
public:
    CKqDragListBox();
    ~CKqDragListBox() override;

    void SetMode(BYTE nMode) { m_nMode = nMode; }
    BYTE GetMode() const { return m_nMode; }

    // Entry height: the list font's text height and external leading.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasure);
    // Owner-drawn templates only: the entry's own string (mode 3: right of
    // the indicator picture), framed while selected.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDraw);

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    LRESULT NotifyOwner(int nCode, LPARAM lParam);

    BYTE m_nMode;
};

// CUxPopupMenuTipWnd: the balloon with an information icon and a text that
// a popup menu shows one second after the cursor rests on a command item.
// Its tail points at the item's top-left corner; near the work area's left
// edge the tail moves to the left, near its top the balloon opens below.
#pragma once
#include "uilib/theme/UxPopupBaseWnd.h"

class CUxPopupMenuTipWnd : public CUxPopupBaseWnd
{
public:
    CUxPopupMenuTipWnd();
    virtual ~CUxPopupMenuTipWnd();

    // Stores the text with white space trimmed at both ends.
    void SetText(LPCTSTR lpszText);
    const CString& GetText() const { return m_strText; }
    // Places the hidden balloon at the item (screen coordinates); it shows
    // 1000 ms later. False when the window cannot be made.
    bool Show(CUxPopupBaseWnd* pPopup, const RECT& rcItem);
    void Hide();
    // Bit 0: the tail is on the left; bit 1: the balloon lies below.
    BYTE GetFlags() const { return m_nFlags; }

    virtual void PaintPopup(CDC& dc, bool bOnScreen);

private:
    int m_cxIcon, m_cyIcon;
    HICON m_hIcon;
    CString m_strText;
    BYTE m_nFlags;
    CRgn m_rgn;
};

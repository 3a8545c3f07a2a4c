// CHtmlDropList: the list a drop-down field of a page (<select>) opens
// below itself (above it when the screen ends first): its options, the one
// chosen marked, the one under the mouse lit. A click on an option chooses
// it, a click anywhere else closes the list; while it is open the page
// window hands it the keys (up, down, page up, page down, home, end, Enter
// chooses, Escape closes) and the wheel. The choice reaches the owner as
// the message given to Open, posted with wParam the option's number.
#pragma once
#include "fw/afxwin.h"
#include <string>
#include <vector>

class CHtmlDropList : public CWnd
{
    DECLARE_DYNAMIC(CHtmlDropList)
public:
    CHtmlDropList();
    virtual ~CHtmlDropList();

    // rcField: the field on the screen; hFont: its font (copied).
    BOOL Open(CWnd* pOwner, const RECT& rcField, const std::vector<std::wstring>& options, int nChosen, HFONT hFont,
              UINT nMessage);
    void Close();
    bool IsOpen() const { return m_hWnd != NULL && ::IsWindowVisible(m_hWnd); }
    // A key of the owner while the list is open; false when the list does
    // not take it.
    bool Key(UINT nChar);
    void Wheel(short zDelta);
    // The option lit, and the row of an option in the list's client area.
    int Hot() const { return m_nHot; }
    int Count() const { return (int)m_options.size(); }
    RECT RowRect(int nOption) const;

protected:
    void Choose(int nOption);
    void SetHot(int nOption);
    int OptionAt(CPoint point) const;

    std::vector<std::wstring> m_options;
    HWND m_hOwner;
    UINT m_nMessage;
    HFONT m_hFont;
    int m_nHot, m_nTop, m_nRows, m_cyRow;
    bool m_bPressedInside;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};

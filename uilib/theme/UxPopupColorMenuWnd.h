// CUxPopupColorMenuWnd: a popup menu without items showing 40 named colours
// (8 columns, 5 rows), optionally with a "Default Color" button above and a
// "Custom Color ..." button below them. Moving over a colour posts a
// preview, a click or Enter posts the choice; every message goes to the
// notification window (else the command target) with the cookie in lParam.
#pragma once
#include "uilib/theme/UxPopupMenuWnd.h"

enum { UXCLR_HT_DEFAULT = -4, UXCLR_HT_CUSTOM = -5 };
enum { UXCLR_BTN_DEFAULT = 0x01, UXCLR_BTN_CUSTOM = 0x02 };

class CUxPopupColorMenuWnd : public CUxPopupMenuWnd
{
    DECLARE_DYNCREATE(CUxPopupColorMenuWnd)

public:
    enum { CELL_COUNT = 40, COLUMNS = 8, ROWS = 5 };

    CUxPopupColorMenuWnd();
    virtual ~CUxPopupColorMenuWnd();

    HWND m_hWndNotification;
    LPARAM m_lParamCookie;
    COLORREF m_clrDefault;
    COLORREF m_clrInitial;
    BYTE m_nButtonFlags;
    CString m_sBtnTextColorDefault;
    CString m_sBtnTextColorCustom;

    static COLORREF GetCellColor(int nIndex);
    static LPCTSTR GetCellName(int nIndex);

    int GetHotIndex() const { return m_nHotIndex; }
    int GetInitialIndex() const { return m_nInitialIndex; }
    // Client rectangles of a cell and of the two buttons (empty when the
    // button is not shown or the window does not exist yet).
    CRect GetCellRect(int nIndex) const;
    CRect GetDefaultButtonRect() const { return m_rcDefault; }
    CRect GetCustomButtonRect() const { return m_rcCustom; }
    // The window that gets the colour messages.
    HWND GetNotifyWindow() const;

    // CUxPopupMenuWnd
    virtual void PaintPopup(CDC& dc, bool bOnScreen);
    virtual bool CreatePopupWindow(CWnd* pOwner);
    virtual bool CanOpen();
    virtual bool OnMouseWheel(int nDelta, CPoint pt, bool* pbPass);
    virtual bool OnMouseMove(CPoint pt, bool* pbPass);
    virtual bool OnMouseClick(UINT nMessage, CPoint pt, bool* pbPass);
    virtual bool OnKey(UINT nChar, UINT nRepeat, UINT nFlags, bool* pbPass);
    virtual int HitTest(POINT pt, bool* pbInEdit = NULL, bool* pbOnEditButton = NULL);
    virtual CSize CalcWindowSize();

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    int HitTestColor(POINT pt) const;
    void PostColorMessage(UINT nMsg, int nIndex);
    COLORREF ColorOfIndex(int nIndex) const;
    // The button rectangles before the item area offset; the sizes.
    void CalcButtons(CRect& rcDefault, CRect& rcCustom, CSize& size);
    CSize MeasureText(const CString& str);
    bool IsBusy();

    CRect m_rcDefault;
    CRect m_rcCustom;
    int m_nHotIndex;
    int m_nInitialIndex;
};

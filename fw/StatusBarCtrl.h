// CStatusBarCtrl: the status bar common control.
#pragma once
#include "fw/Wnd.h"
#include <commctrl.h>
#include "fw/String.h"

class CStatusBarCtrl : public CWnd
{
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    CStatusBarCtrl() {}
    virtual ~CStatusBarCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID);

    // nType: 0, SBT_NOBORDERS, SBT_POPOUT, SBT_RTLREADING or SBT_OWNERDRAW;
    // nPane 255 is the simple-mode pane.
    BOOL SetText(LPCTSTR lpszText, int nPane, int nType);
    CString GetText(int nPane, int* pType = NULL) const;
    // The buffer must hold GetTextLength(nPane) characters and the terminator.
    int GetText(LPTSTR lpszText, int nPane, int* pType = NULL) const;
    int GetTextLength(int nPane, int* pType = NULL) const;
    // The right edge of each part (client coordinates); -1 runs to the edge.
    BOOL SetParts(int nParts, int* pWidths);
    // Fills at most nParts edges; returns the number of parts.
    int GetParts(int nParts, int* pParts) const;
    BOOL GetBorders(int* pBorders) const
    {
        return (BOOL)::SendMessage(m_hWnd, SB_GETBORDERS, 0, (LPARAM)pBorders);
    }
    BOOL GetBorders(int& nHorz, int& nVert, int& nSpacing) const;
    void SetMinHeight(int nMin) { ::SendMessage(m_hWnd, SB_SETMINHEIGHT, nMin, 0); }
    BOOL SetSimple(BOOL bSimple = TRUE) { return (BOOL)::SendMessage(m_hWnd, SB_SIMPLE, bSimple, 0); }
    BOOL IsSimple() const { return (BOOL)::SendMessage(m_hWnd, SB_ISSIMPLE, 0, 0); }
    BOOL GetRect(int nPane, LPRECT lpRect) const
    {
        return (BOOL)::SendMessage(m_hWnd, SB_GETRECT, nPane, (LPARAM)lpRect);
    }
    // SBARS_TOOLTIPS: the tip of a part whose text does not fit.
    CString GetTipText(int nPane) const;
    void SetTipText(int nPane, LPCTSTR pszTipText)
    {
        ::SendMessage(m_hWnd, SB_SETTIPTEXT, nPane, (LPARAM)pszTipText);
    }
    COLORREF SetBkColor(COLORREF cr) { return (COLORREF)::SendMessage(m_hWnd, SB_SETBKCOLOR, 0, cr); }
    BOOL SetIcon(int nPane, HICON hIcon)
    {
        return (BOOL)::SendMessage(m_hWnd, SB_SETICON, nPane, (LPARAM)hIcon);
    }
    HICON GetIcon(int nPane) const { return (HICON)::SendMessage(m_hWnd, SB_GETICON, nPane, 0); }

    // SBT_OWNERDRAW parts draw themselves here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

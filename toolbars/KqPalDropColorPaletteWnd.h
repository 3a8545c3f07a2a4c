// CKqPalDropColorPaletteWnd: the window that hosts one colour palette
// control, paints it, feeds it mouse and keys, and passes its messages on
// to the notify window.
#pragma once
#include "fw/afxwin.h"
#include "toolbars/KqPalDropColorPaletteControl.h"

class CKqPalDropColorPaletteWnd : public CWnd
{
public:
    CKqPalDropColorPaletteWnd();
    virtual ~CKqPalDropColorPaletteWnd();

    // 1 when the window and its control were made, else 0.
    virtual BOOL Create(DWORD dwStyle, RECT rect, CWnd* pNotify, UINT nID, COLORREF crColor, BOOL bPopup);
    void ShowLineStyleButton(BOOL bShow, BOOL bRedraw);
    CKqPalDropColorPaletteControl* GetControl() const { return m_pControl; }
    CWnd* GetNotifyWnd() const { return m_pNotify; }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy();
    void Paint();

    CKqPalDropColorPaletteControl* m_pControl;
    CWnd* m_pNotify;
};

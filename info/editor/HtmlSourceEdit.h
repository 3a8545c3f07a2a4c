// CHtmlSourceEdit: the window that shows an item's HTML source. A RichEdit
// 2.0 window ("RichEdit20A" of RICHED20.DLL), or the older "RICHEDIT" of
// RICHED32.DLL where that is all there is. It holds the libraries it loaded
// and frees them when it goes.
#pragma once
#include "fw/Wnd.h"

class CHtmlSourceEdit : public CWnd
{
public:
    CHtmlSourceEdit();
    virtual ~CHtmlSourceEdit();

    BOOL Create(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

private:
    HMODULE m_hModules[2];
};

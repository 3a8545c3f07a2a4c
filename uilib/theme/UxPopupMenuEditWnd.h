// CUxPopupMenuWnd::CInPlaceEditWnd: the edit field of an in-place edit item
// of a popup menu. A child of the menu window, shown over the item's edit
// rectangle when the user clicks it or presses Enter on it; Enter commits
// the text (through the item's check and commit callbacks), Escape and
// losing the focus give the text up. It deletes itself with its window.
#pragma once
#include "fw/Edit.h"
#include "uilib/theme/UxPopupMenuWnd.h"

class CUxPopupMenuWnd::CInPlaceEditWnd : public CEdit
{
public:
    CInPlaceEditWnd(CString* pBuffer, UxEditCheckCallback pfnCheck, UxEditCommitCallback pfnCommit,
        UxEditMessageHook pfnHook, LPARAM lCookie);

    // Creates the window over rc (client coordinates of the menu) with the
    // menu font, the edited string as text and the caret at the start.
    bool Create(CUxPopupMenuWnd* pMenu, const RECT& rc, UINT nID);
    bool IsCommitted() const { return m_bCommitted; }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy() { delete this; }

    void Commit();
    // Runs a key or character through the edit and puts the old text back
    // when the check callback rejects the new one.
    LRESULT CheckedEdit(UINT message, WPARAM wParam, LPARAM lParam);
    void FocusMenu();
    void PaintFrame();

    UxEditCheckCallback m_pfnCheck;
    UxEditCommitCallback m_pfnCommit;
    UxEditMessageHook m_pfnHook;
    LPARAM m_lCookie;
    CString* m_pBuffer;
    CString m_strInitial;
    bool m_bCommitted;
};

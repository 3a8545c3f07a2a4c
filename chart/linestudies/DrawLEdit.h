// CDrawLEdit: the in-place editor of a text label; Enter, Esc or the loss of
// the focus hand its text to the label.
#pragma once
#include "fw/afxwin.h"

class CDrawText;

class CDrawLEdit : public CEdit
{
    DECLARE_DYNAMIC(CDrawLEdit)
public:
    explicit CDrawLEdit(CDrawText* pOwner = NULL) : m_pOwner(pOwner) {}
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    void SetOwner(CDrawText* pOwner) { m_pOwner = pOwner; }

    CDrawText* m_pOwner;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
    // Hands the text to the owner and hides the editor.
    void Finish();
};

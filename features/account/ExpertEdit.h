// CExpertEdit: the code box (kind 1) and the question box (kind 2) of the
// expert question bar. Enter in the question box sends the question.
#pragma once
#include "controls/PimEdit.h"

class CExpertEdit : public CPimEdit
{
public:
    CExpertEdit();

    int m_nHasFocus;
    int m_nKind;

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()
};

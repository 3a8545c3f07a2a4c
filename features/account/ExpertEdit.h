// CExpertEdit: the code box (kind 1) and the question box (kind 2) of the
// expert question bar. Enter in the question box sends the question; a
// printable key in the code box opens the keyboard wizard, whose choice
// comes back as "Compile Drag Data" and fills the box with code and name.
#pragma once
#include "controls/PimEdit.h"

class StockEntry;

class CExpertEdit : public CPimEdit
{
public:
    CExpertEdit();

    int m_nHasFocus;
    int m_nKind;

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // The box text of a security: code, blank and name (the name alone
    // without a code).
    static CString StockText(const StockEntry* pEntry);

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

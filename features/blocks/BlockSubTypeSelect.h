// CBlockSubTypeSelect: the modal "板块类型选择" dialog in which the user picks
// one block category, or "全部板块股" for all of them.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"

#define ALL_BLOCK_STOCKS_TEXT "全部板块股"

class CBlockSubTypeSelect : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CBlockSubTypeSelect)
public:
    // A null caption keeps "板块类型选择".
    CBlockSubTypeSelect(CWnd* pParent, LPCSTR lpszCaption);

    virtual BOOL OnInitDialog();

    CString m_strCategory;    // the choice after IDOK
    CString m_strCaption;
    CPimListCtrlBase m_list;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

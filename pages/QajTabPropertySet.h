// QajTabPropertySet: composes the definition value of one report tab
// ("82;flag;type;name;menu;") from a page flag, a market and a popup menu
// ("设置Tab属性"). The caller sets the name and the value and reads the
// value back after IDOK.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxtempl.h"

class QajTabPropertySet : public CPimBaseDialog
{
public:
    explicit QajTabPropertySet(CWnd* pParent = NULL);

    // The text of a number in one of the two tables: "弹出菜单掩码" the popup
    // menus, "页面tag" the page flags; any other table gives an empty text.
    CString LookUp(LPCSTR lpszTable, int nNumber) const;

    CMap<int, int, CString, LPCSTR> m_pageFlags;
    CMap<int, int, CString, LPCSTR> m_popupMenus;
    CComboBox m_pageFlagBox;
    CComboBox m_marketBox;
    CComboBox m_popupMenuBox;
    CString m_strName;
    CString m_strPageFlagText;
    CString m_strMarketName;
    CString m_strPopupMenuName;
    CString m_strValue;
    int m_nPageFlag;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    afx_msg void OnPageFlagChange();
    afx_msg void OnPopupMenuChange();
    DECLARE_MESSAGE_MAP()

private:
    void FillTables();
    void ParseValue();
    void FillPageFlags();
    void FillMarkets();
    void FillPopupMenus(int nPageFlag);
};

// CHyperHrProperties: the horizontal-rule properties dialog (30870
// "分隔符属性"): width, colour, size and format. Format 0 "阴影" is a shaded
// rule and 1 "无阴影" an unshaded one, as the entries say.
#pragma once
#include "controls/PimBaseDialog.h"

class CHyperHrProperties : public CPimBaseDialog
{
    DECLARE_DYNCREATE(CHyperHrProperties)
public:
    enum { IDD = 30870 };
    enum { IDC_RULE_WIDTH = 1012, IDC_RULE_COLOR = 1014, IDC_RULE_SIZE = 1013, IDC_RULE_FORMAT = 1010 };
    enum { FORMAT_SHADED = 0, FORMAT_UNSHADED = 1 };

    explicit CHyperHrProperties(CWnd* pParent = NULL);

    CString m_strWidth;
    CString m_strColor;
    CString m_strSize;
    int m_nFormat;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
};

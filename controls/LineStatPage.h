// CLineStatPage: the "直线状态" page of the drawn-object sheet "属性": up to
// twelve ratios, each an edit with a check box that switches it on.
#pragma once
#include "controls/PimPropertyPage.h"

enum
{
    LINE_RATIO_COUNT = 12,
};

class CLineStatPage : public CPimPropertyPage
{
    DECLARE_DYNAMIC(CLineStatPage)
public:
    CLineStatPage();
    virtual ~CLineStatPage();

    // A positive value checks its box; the edit of any other is disabled.
    virtual BOOL OnInitDialog();
    // Leaving the page (the framework's) and OK store the edits.
    virtual void OnOK();

    double m_adValues[LINE_RATIO_COUNT];   // cleared at construction

protected:
    // Loading: "%lf" of a positive value, else nothing. Saving: each edit
    // read as a number, negative ones (and text that is none) 0.
    virtual void DoDataExchange(CDataExchange* pDX);
    // A checked box enables and focuses its edit; an unchecked one empties
    // and disables it.
    afx_msg void OnCheck(UINT nID);
    DECLARE_MESSAGE_MAP()
};

// CDlgSetLineStyle: "设置线条风格", the pen width (1-7) and pen style of one
// colour/line-style item of the display settings, chosen in sample combos.
// OK writes the chosen values into the item; a combo left without a
// choice leaves its field as it was.
#pragma once
#include "controls/LineStyleCombo.h"
#include "controls/PimBaseDialog.h"

class LineStyleItem;

class CDlgSetLineStyle : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgSetLineStyle)
public:
    CDlgSetLineStyle(LineStyleItem* pItem, CWnd* pParent);

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();

    LineStyleItem* m_pItem;
    CLineStyleCombo m_styleCombo;
    CLineStyleCombo m_widthCombo;
};

// CDlgGannHexagon: "江恩六角参数设置", the hexagon's parameters edited in its
// exchange record: the start date (a date picker), start price and factor.
// OK checks start price and factor ("提示" warnings keep the dialog open),
// then takes the picked date as yyyymmdd.
#pragma once
#include "chart/gann/GannRecords.h"
#include "controls/PimBaseDialog.h"

class CDlgGannHexagon : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgGannHexagon)
public:
    CDlgGannHexagon(CWnd* pParent, GannHexagonParams* pParams);

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    BOOL ReadFields();

    GannHexagonParams* m_pParams;
};

// CDlgGannSquareParam: "江恩正方参数设置", the square's parameters edited in
// its exchange record: start price, step, cells, algorithm, arrangement and
// "显示编号". OK checks the fields in order (step, cells, algorithm, start
// price, arrangement, check box), writing each into the record; a text that
// is no number warns under "提示" and the dialog stays.
#pragma once
#include "chart/gann/GannRecords.h"
#include "controls/PimBaseDialog.h"

class CDlgGannSquareParam : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgGannSquareParam)
public:
    CDlgGannSquareParam(CWnd* pParent, GannSquareParams* pParams);

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    // Reads the fields into the record; FALSE after the warning of the
    // first that fails.
    BOOL ReadFields();

    GannSquareParams* m_pParams;
};

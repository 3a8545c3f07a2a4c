// CDlgExRightsRecord "除权数据": the editor of one ex-rights event: its date
// (a picker from 1978-01-01 to 2038-01-01, fixed when an event is
// modified) and four values, the bonus shares, rights shares and cash
// dividend per 10 shares and the rights price. OK refuses a date after
// today; four zero values store date 0.
#pragma once
#include "controls/PimBaseDialog.h"
#include "datastore/ExRights.h"

enum
{
    EXRIGHTS_EDIT_ADD = 1,
    EXRIGHTS_EDIT_MODIFY = 2,
};

class CDlgExRightsRecord : public CPimBaseDialog
{
public:
    CDlgExRightsRecord(CWnd* pParent, int nMode);

    // The event edited: the caller fills it before DoModal (modify) and
    // reads it after IDOK.
    ExRightsRecord m_record;

    // "%.3f" without trailing zeros (and without a bare decimal point).
    static CString FormatValue(double dValue);

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    DECLARE_MESSAGE_MAP()

private:
    int m_nMode;
};

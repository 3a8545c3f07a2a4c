// CCustomColumn: the "新建字段" dialog that defines a report column computed
// by a formula ("column name/formula name") in the catalogue's group of
// user-defined columns ("自定义", ids 11324-11523). No command opens it.
#pragma once
#include "controls/PimBaseDialog.h"

enum
{
    CUSTOM_COLUMN_FIRST_ID = 11324,
    CUSTOM_COLUMN_COUNT = 200,
    CUSTOM_COLUMN_TYPE = 0x1000075,   // the new column's cell mask
};

#define CUSTOM_COLUMN_GROUP "自定义"

class CCustomColumn : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CCustomColumn)
public:
    explicit CCustomColumn(CWnd* pOwner = NULL);
    CCustomColumn(short nColumnId, CWnd* pOwner);

    virtual BOOL OnInitDialog();

    // The first id whose key in the profile's section "自定义" is free (a
    // column's id is its key); 0 when all 200 are taken.
    static WORD FindFreeColumnId();

    CString m_strColumnName;
    CString m_strFormulaName;
    short m_nColumnId;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    DECLARE_MESSAGE_MAP()
};

// CHyperTableProperties: the table properties dialog (30871 "表格属性") for
// a new or an existing table: border, colours, padding, spacing, size,
// rules, and rows and columns (editable only for a new table). Values are
// texts as typed.
#pragma once
#include "controls/PimBaseDialog.h"
#include "info/editor/TableInsertText.h"

class CHyperTableProperties : public CPimBaseDialog
{
    DECLARE_DYNCREATE(CHyperTableProperties)
public:
    enum { IDD = 30871 };
    enum
    {
        IDC_BORDER = 1002, IDC_BORDER_COLOR = 1003, IDC_BG_COLOR = 1006, IDC_PADDING = 1004, IDC_SPACING = 1005,
        IDC_WIDTH = 1012, IDC_HEIGHT = 1007, IDC_RULES = 1389, IDC_ROWS = 1008, IDC_COLUMNS = 1009,
    };

    explicit CHyperTableProperties(CWnd* pParent = NULL);

    CString m_strBorder;
    CString m_strBorderColor;
    CString m_strBgColor;
    CString m_strPadding;
    CString m_strSpacing;
    CString m_strWidth;
    CString m_strHeight;
    // The rules box's entry (0 all, 1 rows, 2 cols, 3 none); -1: none
    // chosen, which writes no rules attribute. A new table starts with none.
    int m_nRules;
    BOOL m_bSizeEditable;
    CString m_strRows;
    CString m_strColumns;

    // The dialog's texts for the text of a new table.
    TableInsertValues GetInsertValues() const;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
};

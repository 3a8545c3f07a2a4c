// The table properties dialog of the information editor.
#include "info/editor/HyperTableProperties.h"

// Collects the texts that describe a table, either for a new one or for one that exists.
// DoDataExchange carries the edits, while the rules box goes by hand through OnInitDialog and
// OnOK. After OK the caller reads the members or takes them together from GetInsertValues.
IMPLEMENT_DYNCREATE(CHyperTableProperties, CPimBaseDialog)

CHyperTableProperties::CHyperTableProperties(CWnd* pParent)
    : CPimBaseDialog(IDD, pParent), m_nRules(-1), m_bSizeEditable(FALSE), m_strRows("4"), m_strColumns("4")
{
}

void CHyperTableProperties::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BORDER, m_strBorder);
    DDX_Text(pDX, IDC_BORDER_COLOR, m_strBorderColor);
    DDX_Text(pDX, IDC_BG_COLOR, m_strBgColor);
    DDX_Text(pDX, IDC_PADDING, m_strPadding);
    DDX_Text(pDX, IDC_SPACING, m_strSpacing);
    DDX_Text(pDX, IDC_WIDTH, m_strWidth);
    DDX_Text(pDX, IDC_HEIGHT, m_strHeight);
    DDX_Text(pDX, IDC_ROWS, m_strRows);
    DDX_Text(pDX, IDC_COLUMNS, m_strColumns);
}

BOOL CHyperTableProperties::OnInitDialog()
{
    for (const char* psz : {"所有的线和边框", "水平线和边框", "垂直线和边框", "仅仅边框"})
        SendDlgItemMessage(IDC_RULES, CB_ADDSTRING, 0, (LPARAM)psz);
    CPimBaseDialog::OnInitDialog();
    GetDlgItem(IDC_ROWS)->EnableWindow(m_bSizeEditable);
    GetDlgItem(IDC_COLUMNS)->EnableWindow(m_bSizeEditable);
    // The rules box has no line in DoDataExchange, so its index is set here, after the entries
    // exist; -1 leaves it without a choice.
    SendDlgItemMessage(IDC_RULES, CB_SETCURSEL, (WPARAM)m_nRules);
    return TRUE;
}

void CHyperTableProperties::OnOK()
{
    // Read before the base call closes the dialog; without a choice CB_GETCURSEL gives -1, the
    // same value m_nRules uses for none.
    m_nRules = (int)SendDlgItemMessage(IDC_RULES, CB_GETCURSEL);
    CPimBaseDialog::OnOK();
}

TableInsertValues CHyperTableProperties::GetInsertValues() const
{
    TableInsertValues values;
    values.strRows = m_strRows;
    values.strColumns = m_strColumns;
    values.strWidth = m_strWidth;
    values.strHeight = m_strHeight;
    values.strSpacing = m_strSpacing;
    values.strPadding = m_strPadding;
    values.strBorder = m_strBorder;
    values.strBorderColor = m_strBorderColor;
    values.strBgColor = m_strBgColor;
    values.nRules = m_nRules;
    return values;
}

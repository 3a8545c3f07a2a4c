// The line style page.
#include "controls/LineStylePage.h"
#include "controls/ControlsRes.h"
#include "fw/DataExchange.h"

// Moves a pen between m_pen and three combo boxes, and two flags and a text between members and
// controls. The public members have to be set before the page opens; OnInitDialog shows them, and
// OnKillActive writes the choices back when the page is left. The extension flags also follow
// their check boxes at each click.
IMPLEMENT_DYNAMIC(CLineStylePage, CPimPropertyPage)

BEGIN_MESSAGE_MAP(CLineStylePage, CPimPropertyPage)
    ON_BN_CLICKED(IDC_LINE_EXTEND_LEFT, CLineStylePage::OnExtendLeft)
    ON_BN_CLICKED(IDC_LINE_EXTEND_RIGHT, CLineStylePage::OnExtendRight)
END_MESSAGE_MAP()

CLineStylePage::CLineStylePage()
    : CPimPropertyPage(IDD_LINE_STYLE_PAGE), m_nExtendLeft(0), m_nExtendRight(0), m_bExtensionEnabled(1),
      m_bTextEnabled(0)
{
    m_pen.lopnStyle = PS_SOLID;
    m_pen.lopnWidth.x = 1;
    // GDI takes a LOGPEN's width from x and ignores y.
    m_pen.lopnWidth.y = 0;
    m_pen.lopnColor = RGB(255, 0, 0);
}

CLineStylePage::~CLineStylePage()
{
}

void CLineStylePage::DoDataExchange(CDataExchange* pDX)
{
    CPimPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINE_WIDTH, m_widthCombo);
    DDX_Control(pDX, IDC_LINE_COLOUR, m_colourCombo);
    DDX_Control(pDX, IDC_LINE_STYLE, m_styleCombo);
    DDX_Check(pDX, IDC_LINE_EXTEND_LEFT, m_nExtendLeft);
    DDX_Check(pDX, IDC_LINE_EXTEND_RIGHT, m_nExtendRight);
}

BOOL CLineStylePage::OnInitDialog()
{
    // DDX_Control has to attach the combos to their windows before they can be filled, so the base
    // call comes first.
    CPimPropertyPage::OnInitDialog();
    m_widthCombo.SetMode(LINE_COMBO_WIDTHS);
    m_colourCombo.SetMode(LINE_COMBO_COLOURS);
    m_styleCombo.SetMode(LINE_COMBO_STYLES);

    m_widthCombo.FillStandardItems();
    // A width outside 1 to 7 matches no item and leaves the combo unselected, which makes
    // OnKillActive return FALSE until one is chosen.
    m_widthCombo.SelectByValue(m_pen.lopnWidth.x);
    m_colourCombo.FillStandardItems();
    m_colourCombo.SelectByValue((long)m_pen.lopnColor);
    m_styleCombo.FillStandardItems();
    m_styleCombo.SelectByValue((long)m_pen.lopnStyle);

    for (int nID : {IDC_LINE_EXTEND_LEFT, IDC_LINE_EXTEND_LABEL, IDC_LINE_EXTEND_RIGHT})
        if (CWnd* pWnd = GetDlgItem(nID))
            pWnd->EnableWindow(m_bExtensionEnabled != 0);
    for (int nID : {IDC_LINE_TEXT, IDC_LINE_TEXT_LABEL})
        if (CWnd* pWnd = GetDlgItem(nID))
            pWnd->EnableWindow(m_bTextEnabled != 0);
    if (m_bTextEnabled)
        SetDlgItemText(IDC_LINE_TEXT, m_strText);
    return TRUE;
}

BOOL CLineStylePage::OnKillActive()
{
    if (!CPimPropertyPage::OnKillActive())
        return FALSE;
    long nValue = 0;
    if (!m_widthCombo.GetSelectedValue(&nValue))
        return FALSE;
    // Stored at once, so a missing style or colour further down returns FALSE with the new width
    // already in the pen.
    m_pen.lopnWidth.x = nValue;
    if (!m_styleCombo.GetSelectedValue(&nValue))
        return FALSE;
    m_pen.lopnStyle = (UINT)nValue;
    if (!m_colourCombo.GetSelectedValue(&nValue))
        return FALSE;
    m_pen.lopnColor = (COLORREF)nValue;
    GetDlgItemText(IDC_LINE_TEXT, m_strText);
    return TRUE;
}

void CLineStylePage::OnExtendLeft()
{
    m_nExtendLeft = IsDlgButtonChecked(IDC_LINE_EXTEND_LEFT) ? 1 : 0;
}

void CLineStylePage::OnExtendRight()
{
    m_nExtendRight = IsDlgButtonChecked(IDC_LINE_EXTEND_RIGHT) ? 1 : 0;
}

/*
 * Shows the pen width and pen style of a line-style item in two combos: opening fills them and
 * selects the item's current values, and OK writes the selections back into the same item.
 */
#include "controls/DlgSetLineStyle.h"
#include "base/LineStyleItem.h"
#include "controls/ControlsRes.h"

IMPLEMENT_DYNAMIC(CDlgSetLineStyle, CPimBaseDialog)

CDlgSetLineStyle::CDlgSetLineStyle(LineStyleItem* pItem, CWnd* pParent)
    : CPimBaseDialog(IDD_SET_LINE_STYLE, pParent), m_pItem(pItem)
{
}

void CDlgSetLineStyle::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINE_STYLE, m_styleCombo);
    DDX_Control(pDX, IDC_LINE_WIDTH, m_widthCombo);
}

BOOL CDlgSetLineStyle::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_widthCombo.SetMode(LINE_COMBO_WIDTHS);
    m_widthCombo.FillStandardItems();
    m_styleCombo.SetMode(LINE_COMBO_STYLES);
    m_styleCombo.FillStandardItems();
    if (m_pItem != NULL)
    {
        m_widthCombo.SelectByValue(m_pItem->m_nPenWidth);
        m_styleCombo.SelectByValue(m_pItem->m_nPenStyle);
    }
    return TRUE;
}

void CDlgSetLineStyle::OnOK()
{
    // The item is changed only here, so cancelling leaves it as it was. Without an item OK just
    // closes the dialog.
    if (m_pItem != NULL)
    {
        long nValue = 0;
        if (m_widthCombo.GetSelectedValue(&nValue))
            m_pItem->m_nPenWidth = nValue;
        if (m_styleCombo.GetSelectedValue(&nValue))
            m_pItem->m_nPenStyle = nValue;
    }
    CPimBaseDialog::OnOK();
}

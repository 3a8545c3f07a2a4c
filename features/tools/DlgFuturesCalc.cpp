/*
 * Runs one futures trade through CalculateFuturesTrade and shows the figures in a modal dialog. A
 * calculation reads the boxes into the members, stores the combo position in
 * m_settings.m_nSelected, calculates, and writes the members back to the boxes. The direction
 * takes another path: the two radio buttons set m_settings.m_nDirection themselves, outside the
 * data exchange. The rate dialog works on the same m_settings object, and after its OK the combo
 * is refilled and the trade calculated again.
 */
#include "features/tools/DlgFuturesCalc.h"
#include "features/tools/DlgFuturesSetting.h"
#include "features/tools/FuturesTrade.h"
#include "features/tools/ToolsRes.h"

BEGIN_MESSAGE_MAP(CDlgFuturesCalc, CPimBaseDialog)
    ON_BN_CLICKED(IDC_FC_CLEAR, OnClear)
    ON_BN_CLICKED(IDC_FC_SETTINGS, OnSettings)
    ON_BN_CLICKED(IDC_FC_LONG, OnLong)
    ON_BN_CLICKED(IDC_FC_SHORT, OnShort)
    ON_CBN_SELCHANGE(IDC_FC_VARIETY, OnVarietyChosen)
END_MESSAGE_MAP()

CDlgFuturesCalc::CDlgFuturesCalc(CWnd* pParent, LPCSTR lpszSettingsFile)
    : CPimBaseDialog(IDD_FUTURES_CALC, pParent), m_fOpen(0), m_fClose(0), m_fHands(0), m_fOpenMargin(0),
      m_fCloseMargin(0), m_fFees(0), m_fOpenTotal(0), m_fCloseTotal(0), m_fNet(0), m_fNetRate(0), m_fBreakEven(0),
      m_fMinProfitPrice(0), m_fMaxLossPrice(0), m_settings(lpszSettingsFile)
{
}

void CDlgFuturesCalc::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FC_VARIETY, m_varieties);
    DDX_Text(pDX, IDC_FC_OPEN, m_fOpen);
    DDX_Text(pDX, IDC_FC_CLOSE, m_fClose);
    DDX_Text(pDX, IDC_FC_HANDS, m_fHands);
    DDX_Text(pDX, IDC_FC_OPEN_MARGIN, m_fOpenMargin);
    DDX_Text(pDX, IDC_FC_CLOSE_MARGIN, m_fCloseMargin);
    DDX_Text(pDX, IDC_FC_FEES, m_fFees);
    DDX_Text(pDX, IDC_FC_OPEN_TOTAL, m_fOpenTotal);
    DDX_Text(pDX, IDC_FC_CLOSE_TOTAL, m_fCloseTotal);
    DDX_Text(pDX, IDC_FC_NET, m_fNet);
    DDX_Text(pDX, IDC_FC_NET_RATE, m_fNetRate);
    DDX_Text(pDX, IDC_FC_BREAK_EVEN, m_fBreakEven);
    DDX_Text(pDX, IDC_FC_MIN_PROFIT, m_fMinProfitPrice);
    DDX_Text(pDX, IDC_FC_MAX_LOSS, m_fMaxLossPrice);
}

BOOL CDlgFuturesCalc::OnInitDialog()
{
    // The base call comes first because m_varieties is bound to its control in DoDataExchange and
    // is filled below.
    CPimBaseDialog::OnInitDialog();
    CheckRadioButton(IDC_FC_LONG, IDC_FC_SHORT, m_settings.m_nDirection == 1 ? IDC_FC_SHORT : IDC_FC_LONG);
    FillVarieties();
    m_varieties.SetCurSel(m_settings.m_nSelected);
    return TRUE;
}

void CDlgFuturesCalc::FillVarieties()
{
    m_varieties.ResetContent();
    // A combo position is used later as the variety's index in m_settings, so the names must stand
    // in the settings' order.
    for (int i = 0; i < m_settings.GetCount(); i++)
        if (const FuturesVariety* pVariety = m_settings.GetVariety(i))
            m_varieties.AddString(pVariety->strName);
}

// Works on the members alone: the caller reads the boxes before and shows the results after. On
// failure the earlier results stay in the members.
BOOL CDlgFuturesCalc::Calculate()
{
    const FuturesVariety* pVariety = m_settings.GetVariety(m_settings.m_nSelected);
    if (pVariety == NULL)
    {
        MessageBox("计算失败", "提示", MB_OK);
        return FALSE;
    }
    const FuturesTradeResult r = CalculateFuturesTrade(m_fOpen, m_fClose, m_fHands, *pVariety, m_settings.m_nDirection,
                                                       m_settings.m_fMinProfit, m_settings.m_fMaxLoss);
    m_fOpenTotal = r.fOpenTotal;
    m_fCloseTotal = r.fCloseTotal;
    m_fOpenMargin = r.fOpenMargin;
    m_fCloseMargin = r.fCloseMargin;
    m_fFees = r.fFees;
    m_fNet = r.fNetProfit;
    m_fNetRate = r.fNetRate;
    m_fBreakEven = r.fBreakEven;
    m_fMinProfitPrice = r.fMinProfitPrice;
    m_fMaxLossPrice = r.fMaxLossPrice;
    return TRUE;
}

void CDlgFuturesCalc::OnOK()
{
    // 计算: read the inputs, calculate, show.
    if (!UpdateData(TRUE))
        return;
    m_settings.m_nSelected = m_varieties.GetCurSel();
    if (Calculate())
        UpdateData(FALSE);
}

void CDlgFuturesCalc::OnVarietyChosen()
{
    OnOK();
}

void CDlgFuturesCalc::OnLong()
{
    // Takes effect at the next calculation; the figures on show are left as they are.
    m_settings.m_nDirection = 0;
}

void CDlgFuturesCalc::OnShort()
{
    m_settings.m_nDirection = 1;
}

void CDlgFuturesCalc::OnClear()
{
    // The variety and the direction are kept. Nothing is read from the boxes first, so unread text
    // in them is overwritten.
    m_fOpen = m_fClose = m_fHands = 0;
    m_fOpenMargin = m_fCloseMargin = m_fFees = m_fOpenTotal = m_fCloseTotal = 0;
    m_fNet = m_fNetRate = m_fBreakEven = m_fMinProfitPrice = m_fMaxLossPrice = 0;
    UpdateData(FALSE);
}

void CDlgFuturesCalc::OnSettings()
{
    CDlgFuturesSetting dialog(this);
    dialog.m_pSettings = &m_settings;
    dialog.m_nShown = m_varieties.GetCurSel();
    if (dialog.DoModal() != IDOK)
        return;
    FillVarieties();
    // An index outside the list falls back to the first variety: with 3 varieties, 2 is kept while
    // 3 or -1 becomes 0. OnOK then reads this selection back from the combo.
    const int nShown = dialog.m_nShown >= 0 && dialog.m_nShown < m_settings.GetCount() ? dialog.m_nShown : 0;
    m_varieties.SetCurSel(nShown);
    OnOK();
}

void CDlgFuturesCalc::Run(CWnd*)
{
    CDlgFuturesCalc dialog(NULL);
    dialog.DoModal();
}

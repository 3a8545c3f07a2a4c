/*
 * Works out one share position and an ex-rights price in a modeless dialog that manages its own
 * lifetime. Open creates the single object and keeps it in s_pOpen; closing destroys the window,
 * PostNcDestroy deletes the object and the destructor clears the pointer, so the next Open starts
 * anew. Inputs travel through the data exchange into members, and Calculate writes the results
 * straight into their boxes. The fee rate and the minimum fee are loaded from the profile at the
 * start and stored again on closing.
 */
#include "features/tools/DlgInvestCalc.h"
#include "features/tools/InvestFigures.h"
#include "features/tools/ToolsRes.h"
#include "base/AppProfile.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "pages/KeyboardWizard.h"
#include <shellapi.h>
#include <stdlib.h>

BEGIN_MESSAGE_MAP(CDlgInvestCalc, CPimBaseDialog)
    ON_BN_CLICKED(IDC_IC_RESET, OnReset)
    ON_BN_CLICKED(IDC_IC_WINCALC, OnWindowsCalculator)
    ON_EN_KILLFOCUS(IDC_IC_CODE, OnCodeKillFocus)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnDragData)
    ON_CBN_EDITCHANGE(IDC_IC_RATE, OnNothing)
    ON_EN_CHANGE(IDC_IC_BUY, OnNothing)
    ON_EN_CHANGE(IDC_IC_SELL, OnNothing)
END_MESSAGE_MAP()

namespace {

CDlgInvestCalc* s_pOpen = NULL;

const char kUserData[] = "UserData";

} // namespace

CDlgInvestCalc::CDlgInvestCalc(CWnd* pParent)
    : m_nQuantity(0), m_strRate("5.5"), m_fBuy(0), m_fSell(0), m_fBonus(0), m_fRights(0), m_fDividend(0),
      m_fRightsPrice(0), m_fBase(0), m_fMinFee(0)
{
    // Create runs OnInitDialog before it returns, so the members must already have their values
    // here.
    if (Create(IDD_INVEST_CALC, pParent))
        CenterWindow(pParent);
}

CDlgInvestCalc::~CDlgInvestCalc()
{
    if (s_pOpen == this)
        s_pOpen = NULL;
}

CDlgInvestCalc* CDlgInvestCalc::GetOpen()
{
    return s_pOpen;
}

void CDlgInvestCalc::Open(CWnd* pParent)
{
    if (s_pOpen == NULL)
        s_pOpen = new CDlgInvestCalc(pParent);
    if (::IsWindow(s_pOpen->GetSafeHwnd()))
    {
        s_pOpen->ShowWindow(SW_SHOW);
        s_pOpen->SetActiveWindow();
        s_pOpen->BringWindowToTop();
    }
}

void CDlgInvestCalc::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_IC_CODE, m_strCode);
    DDX_Text(pDX, IDC_IC_QUANTITY, m_nQuantity);
    DDX_CBString(pDX, IDC_IC_RATE, m_strRate);
    DDX_Text(pDX, IDC_IC_BUY, m_fBuy);
    DDX_Text(pDX, IDC_IC_SELL, m_fSell);
    DDX_Text(pDX, IDC_IC_BONUS, m_fBonus);
    DDX_Text(pDX, IDC_IC_RIGHTS, m_fRights);
    DDX_Text(pDX, IDC_IC_DIVIDEND, m_fDividend);
    DDX_Text(pDX, IDC_IC_RIGHTS_PRICE, m_fRightsPrice);
    DDX_Text(pDX, IDC_IC_BASE, m_fBase);
    DDX_Text(pDX, IDC_IC_MIN_FEE, m_fMinFee);
}

BOOL CDlgInvestCalc::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (CComboBox* pRates = (CComboBox*)GetDlgItem(IDC_IC_RATE))
        for (const char* pszRate : {"1.5", "4.5", "5.0", "5.5", "6.5", "7.5"})
            pRates->AddString(pszRate);
    CString strValue;
    if (ReadAppProfileString(kUserData, "PoundAge", "5.5", strValue))
        m_strRate = strValue;
    if (ReadAppProfileString(kUserData, "MinPound", "10", strValue))
        m_fMinFee = (float)atof(strValue);
    else
        m_fMinFee = 10;
    UpdateData(FALSE);
    Calculate();
    return TRUE;
}

void CDlgInvestCalc::Calculate()
{
    // The rate is entered per thousand: "5.5" becomes 0.0055. Text that does not start with a
    // number counts as 0.
    const float fRate = (float)atof(m_strRate) * 0.001f;
    const InvestResult r = CalculateInvestment(m_nQuantity, m_fBuy, m_fSell, fRate, m_fMinFee);
    CString strText;
    const struct
    {
        int nId;
        float fValue;
    } shown[] = {{IDC_IC_BREAK_EVEN, r.fBreakEven}, {IDC_IC_FEES, r.fFees}, {IDC_IC_INVESTED, r.fInvested},
                 {IDC_IC_RECEIVED, r.fReceived}, {IDC_IC_PROFIT, r.fProfit}};
    for (const auto& s : shown)
    {
        strText.Format("%.3f", s.fValue);
        SetDlgItemText(s.nId, strText);
    }
    SetDlgItemText(IDC_IC_RATIO, r.strRatio);
    SetDlgItemText(IDC_IC_EX_RIGHTS, FormatExRightsPrice(m_fBase, m_fDividend, m_fBonus, m_fRights, m_fRightsPrice));
}

// Does not call the base, whose OnOK would end the dialog; calculating leaves it open.
void CDlgInvestCalc::OnOK()
{
    if (UpdateData(TRUE))
        Calculate();
}

void CDlgInvestCalc::OnReset()
{
    // The code and the fee rate keep their last read values; the minimum fee goes to 0 with the
    // others.
    m_nQuantity = 0;
    m_fBuy = m_fSell = m_fMinFee = 0;
    m_fBonus = m_fRights = m_fDividend = m_fRightsPrice = m_fBase = 0;
    UpdateData(FALSE);
    UpdateData(TRUE);
    Calculate();
}

CString CDlgInvestCalc::GetCalculatorPath()
{
    char szFolder[MAX_PATH] = "";
    const UINT n = ::GetSystemDirectoryA(szFolder, MAX_PATH);
    // The call returns 0 on failure and the size it needs when the buffer is too small. Both give
    // an empty path, for which the caller starts nothing.
    if (n == 0 || n >= MAX_PATH)
        return CString();
    return CString(szFolder) + "\\calc.exe";
}

void CDlgInvestCalc::OnWindowsCalculator()
{
    // By its full path: never a calc.exe of the current folder.
    const CString strPath = GetCalculatorPath();
    if (!strPath.IsEmpty())
        ::ShellExecuteA(m_hWnd, "open", strPath, NULL, NULL, SW_SHOWNORMAL);
}

void CDlgInvestCalc::OnCodeKillFocus()
{
    UpdateData(TRUE);
}

// Bound to the change notices of the rate, buy and sell boxes: typing there starts no calculation.
void CDlgInvestCalc::OnNothing()
{
}

LRESULT CDlgInvestCalc::OnDragData(WPARAM, LPARAM lParam)
{
    const DragDataParam* pParam = (const DragDataParam*)lParam;
    if (pParam == NULL)
        return 0;
    char szCode[7];
    m_strCode = StockCodeText(pParam->key, szCode);
    // Member and box are both set, so a later exchange in either direction keeps the dragged code.
    SetDlgItemText(IDC_IC_CODE, m_strCode);
    SetFocus();
    return 0;
}

BOOL CDlgInvestCalc::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        CWnd* pFocus = GetFocus();
        const int nFocusId = pFocus != NULL ? pFocus->GetDlgCtrlID() : 0;
        if (pMsg->wParam == VK_RETURN)
        {
            // Enter moves the focus on, except on the OK and Cancel buttons; the key still goes to
            // the base afterwards.
            if (nFocusId != IDOK && nFocusId != IDCANCEL)
                NextDlgCtrl();
        }
        else if (nFocusId == IDC_IC_CODE && OpenKeyboardWizardForKey(this, pMsg) != NULL)
            return TRUE;
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CDlgInvestCalc::OnCancel()
{
    // The boxes are read first so that the latest rate and fee are stored. A minimum fee of 10 is
    // written as "10.000" and reads back as 10.
    UpdateData(TRUE);
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
    {
        pApp->WriteProfileString(kUserData, "PoundAge", m_strRate);
        CString strValue;
        strValue.Format("%.3f", m_fMinFee);
        pApp->WriteProfileString(kUserData, "MinPound", strValue);
    }
    // A modeless dialog is destroyed, not ended. This leads to PostNcDestroy, so no member may be
    // used after it.
    DestroyWindow();
}

void CDlgInvestCalc::PostNcDestroy()
{
    // The object must have come from new, as it does in Open.
    delete this;
}

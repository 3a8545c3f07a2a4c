/*
 * Lets the user pick two securities and turns them, with the price field, operator, method and two
 * expressions, into a compiled formula shown on a page. Both ways of picking, the select dialog
 * behind the buttons and the keyboard wizard behind typed keys, share m_pActiveEdit and
 * m_ppTarget, which say which edit and which stock pointer the next choice fills. These two must
 * change together, or a security would be stored in one slot and shown in the other's edit. OnOK
 * reads the controls first, compiles through CompileFormula, and only then opens the page and
 * hands it the indicators and the first security.
 */
#include "features/analysis/TLFXdlg.h"
#include "features/analysis/ArbitrageRes.h"
#include "features/blocks/DlgSelectStock.h"
#include "calc/ArbitrageFormulaText.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/viewhost/KqView.h"
#include "pages/KeyboardWizard.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/PageOpening.h"
#include "formula/IndicatorCombinations.h"
#include "market/StockOfKey.h"
#include "base/DragDataParam.h"
#include "base/Expression.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/StockInfoRecord.h"
#include "base/ZizeDavDll.h"

namespace {

const char ARBITRAGE_NAME[] = "套利分析";     // the page and the combination
const char ARBITRAGE_FORMULA[] = "TLFX";
const int ARBITRAGE_FORMULA_KIND = 1;
// The select-stock dialog's option words: one security, no overlay tab.
const WORD SELECT_ONE_SECURITY = 2048;
const WORD SELECT_OPTION_WORD = 0x4000;
// "Compile Drag Data" code of an indicator combination for a page view.
const WPARAM DRAG_CODE_COMBINATION_GROUPS = 0x1007;

// Needs a non-null entry; both callers test for null first.
CString DisplayText(StockEntry* pEntry)
{
    return pEntry->GetCode() + " - " + pEntry->GetName();
}

// The table entry of a chosen key; null for a key the tables do not hold
// (no stand-in security: OK then asks for the codes).
StockEntry* ChosenStock(const StockKey& key)
{
    return FindStockByKeyOrCurrent(&key, 0);
}

} // namespace

IMPLEMENT_DYNAMIC(CTLFXdlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CTLFXdlg, CPimBaseDialog)
    ON_BN_CLICKED(IDC_ARB_CHOOSE_FIRST, OnChooseFirst)
    ON_BN_CLICKED(IDC_ARB_CHOOSE_SECOND, OnChooseSecond)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnWizardChoice)
END_MESSAGE_MAP()

CTLFXdlg::CTLFXdlg(CWnd* pParent)
    : CPimBaseDialog(IDD_ARBITRAGE, pParent), m_pActiveEdit(NULL), m_nPriceField(1), m_pFirstStock(NULL),
      m_pSecondStock(NULL), m_ppTarget(NULL), m_nMethod(ARBITRAGE_METHOD_SPREAD)
{
}

CTLFXdlg::~CTLFXdlg()
{
}

void CTLFXdlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ARB_FIRST_STOCK, m_firstEdit);
    DDX_Control(pDX, IDC_ARB_SECOND_STOCK, m_secondEdit);
    DDX_Control(pDX, IDC_ARB_OPERATOR, m_operatorBox);
    // DDX_Radio maps a button group to a zero-based index, so the constructor's m_nPriceField of 1
    // checks the second button of its group. With no button checked the index reads back as -1.
    DDX_Radio(pDX, IDC_ARB_FIELD_OPEN, m_nPriceField);
    DDX_Radio(pDX, IDC_ARB_METHOD_SPREAD, m_nMethod);
}

BOOL CTLFXdlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // The base OnInitDialog has to run first, because its data exchange attaches m_operatorBox to
    // the control. Index 1 is the second list entry.
    m_operatorBox.SetCurSel(1);
    m_pActiveEdit = &m_firstEdit;
    m_ppTarget = &m_pFirstStock;
    // The first security is the one the active page shows.
    CKqChildFrame* pFrame = GetActiveChildFrame();
    CView* pPage = pFrame != NULL && pFrame->m_hWnd != NULL ? pFrame->GetActiveCutPage() : NULL;
    // The cast gives null both for a missing page and for a page of another kind; the first
    // security then stays null and must be picked by hand.
    if (CKqView* pHost = dynamic_cast<CKqView*>(pPage))
    {
        StockEntry* pCurrent = pHost->GetCurrentStockEntry(0);
        StockEntry* pFound = pCurrent != NULL ? FindStockByKeyOrCurrent(&pCurrent->m_key, 1) : NULL;
        if (pFound != NULL)
        {
            m_pFirstStock = pFound;
            m_firstEdit.SetWindowText(DisplayText(pFound));
        }
    }
    SetDlgItemText(IDC_ARB_EXPRESSION1, "d1");
    SetDlgItemText(IDC_ARB_EXPRESSION2, "d2");
    return TRUE;
}

BOOL CTLFXdlg::PreTranslateMessage(MSG* pMsg)
{
    // The hwnd test matters because a message without a window would otherwise match an edit whose
    // own handle is still null.
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && pMsg->hwnd != NULL)
    {
        CEdit* pEdit = pMsg->hwnd == m_firstEdit.m_hWnd ? &m_firstEdit
                       : pMsg->hwnd == m_secondEdit.m_hWnd ? &m_secondEdit
                                                           : NULL;
        if (pEdit != NULL)
        {
            // The wizard may answer while it opens: the target first.
            CEdit* pKeptEdit = m_pActiveEdit;
            StockEntry** ppKeptTarget = m_ppTarget;
            m_pActiveEdit = pEdit;
            m_ppTarget = pEdit == &m_firstEdit ? &m_pFirstStock : &m_pSecondStock;
            if (OpenKeyboardWizardForKey(this, pMsg) != NULL)
                return TRUE;
            // No wizard opened, so the earlier edit and target come back as a pair and the key
            // continues on its normal way below. When one did open, TRUE above swallows the key so
            // that the edit doesn't receive it too.
            m_pActiveEdit = pKeptEdit;
            m_ppTarget = ppKeptTarget;
        }
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CTLFXdlg::ShowStock(StockEntry* pEntry)
{
    if (pEntry != NULL && m_pActiveEdit != NULL && m_pActiveEdit->m_hWnd != NULL)
        m_pActiveEdit->SetWindowText(DisplayText(pEntry));
}

void CTLFXdlg::ChooseStock(CEdit* pEdit, StockEntry** ppTarget)
{
    m_pActiveEdit = pEdit;
    m_ppTarget = ppTarget;
    StockInfoRecord record;
    CDlgSelectStock dialog(this);
    // The two options are separate bits: 0x0800 | 0x4000 gives 0x4800.
    dialog.m_wMode = SELECT_ONE_SECURITY | SELECT_OPTION_WORD;
    dialog.m_pRecord = &record;
    if (dialog.DoModal() != IDOK || GetActiveChildFrame() == NULL)
        return;
    *m_ppTarget = ChosenStock(record.key);
    ShowStock(*m_ppTarget);
}

void CTLFXdlg::OnChooseFirst()
{
    ChooseStock(&m_firstEdit, &m_pFirstStock);
}

void CTLFXdlg::OnChooseSecond()
{
    ChooseStock(&m_secondEdit, &m_pSecondStock);
}

// Stores and shows the wizard's choice in the slot that PreTranslateMessage or ChooseStock set
// last. It returns 1 only when no page frame is active, in which case the choice is dropped.
LRESULT CTLFXdlg::OnWizardChoice(WPARAM, LPARAM lParam)
{
    if (m_pActiveEdit == NULL || m_ppTarget == NULL || lParam == 0)
        return 0;
    if (GetActiveChildFrame() == NULL)
        return 1;
    const DragDataParam* pChoice = (const DragDataParam*)lParam;
    *m_ppTarget = ChosenStock(pChoice->key);
    ShowStock(*m_ppTarget);
    return 0;
}

// Both securities must be set, which OnOK checks beforehand, and the radio members must be fresh
// from its UpdateData. A refused text has already shown its own message, so OnOK stays silent on
// -1 but reports a 0 itself.
int CTLFXdlg::CompileFormula(CExpression* pFormula)
{
    ArbitrageChoice choice;
    choice.strCode1 = m_pFirstStock->GetCode();
    choice.strCode2 = m_pSecondStock->GetCode();
    choice.nField = m_nPriceField;
    choice.nMethod = m_nMethod;
    const int nSelected = m_operatorBox.GetCurSel();
    // Without a selection strOperator is left as ArbitrageChoice constructed it.
    if (nSelected != CB_ERR)
        m_operatorBox.GetLBText(nSelected, choice.strOperator);
    GetDlgItemText(IDC_ARB_EXPRESSION1, choice.strExpression1);
    GetDlgItemText(IDC_ARB_EXPRESSION2, choice.strExpression2);
    CString strText, strMessage;
    const int nMade = MakeArbitrageFormulaText(choice, strText, strMessage);
    if (nMade == ARBITRAGE_TEXT_REFUSED)
    {
        AfxMessageBox(strMessage, MB_OK);
        return -1;
    }
    if (nMade != ARBITRAGE_TEXT_MADE)
        return 0;
    CZizeDavDll* pDll = GetZizeDavDll();
    if (pDll == NULL || !pDll->Load())
        return 0;
    // The text travels as a bare pointer into the local strText, valid only until this function
    // returns.
    return pDll->OnMessage(g_nMsgCompileDragData, (WPARAM)(LPCSTR)strText, (LPARAM)pFormula);
}

// Each early return skips the base OnOK, which is what keeps the dialog open with its choices for
// another try. A missing combination is the exception: it only warns, and the page still gets the
// security.
void CTLFXdlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_pActiveEdit == NULL || m_pFirstStock == NULL || m_pSecondStock == NULL)
    {
        AfxMessageBox("必须选择代码！", MB_OK);
        return;
    }
    CPublicData* pData = GetDisplaySettings();
    CExpression* pFormula = pData != NULL ? pData->FindExpression(ARBITRAGE_FORMULA, ARBITRAGE_FORMULA_KIND) : NULL;
    if (pFormula == NULL)
    {
        AfxMessageBox("套利分析公式没有定义！", MB_OK);
        return;
    }
    const int nCompiled = CompileFormula(pFormula);
    if (nCompiled < 0)
        return;
    if (nCompiled == 0)
    {
        AfxMessageBox("解析套利分析公式错误！", MB_OK);
        return;
    }
    // The formula is already compiled here, so a failure below leaves that result in place;
    // pressing OK again compiles anew.
    CKqChildFrame* pFrame = OpenPage(ARBITRAGE_NAME, FALSE);
    if (pFrame == NULL)
    {
        AfxMessageBox("套利分析页面不存在！", MB_OK);
        return;
    }
    // A null active page also casts to null, so one test covers no page and a wrong kind of page.
    CViewCutPage* pPage = dynamic_cast<CViewCutPage*>(pFrame->GetActiveCutPage());
    if (pPage == NULL || pPage->m_hWnd == NULL)
    {
        AfxMessageBox("打开套利分析页面错误！", MB_OK);
        return;
    }
    CPtrArray groups;
    if (LoadIndicatorCombination(ARBITRAGE_NAME, groups) < 1)
        AfxMessageBox("套利分析组合图不存在，请手手工加入！", MB_OK);
    else
        pPage->SendMessage(g_nMsgCompileDragData, DRAG_CODE_COMBINATION_GROUPS, (LPARAM)&groups);
    // The groups are freed on both branches. This can follow directly because SendMessage returns
    // only after the page has handled them; a posted message would find the local array gone.
    FreeIndicatorGroups(groups);
    pPage->ChangeStock(m_pFirstStock, 0, 0, NULL);
    pFrame->ReloadPageData();
    CPimBaseDialog::OnOK();
}

void CTLFXdlg::OnCancel()
{
    CPimBaseDialog::OnCancel();
}

// The period-ranking dialog of the interval report.
#include "calc/DlgPhaseSort.h"
#include "calc/PhaseSortParam.h"
#include "calc/PhaseSortRes.h"
#include "base/Expression.h"
#include "base/KeyedPairs.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockKey.h"
#include "base/ZizeDavDll.h"
#include "fw/FrameWnd.h"
#include "market/PimMain.h"

namespace {

const WPARAM CODE_SELECT_RANGE = 2;
const WPARAM CODE_PHASE_SORT = 70;
const WPARAM RANGE_CHOSEN = 1;
const WPARAM RANGE_CURRENT = 3;
const long RANGE_BLOCK = -1;
const long RANGE_ONE_STOCK = -2;
const int USER_FORMULA_INDEX = 5;
const char EMPTY_RANGE_TEXT[] = "目前空，请选择";

// CPtrArray holds bare pointers and deletes nothing itself, so the TextIdPair entries belong to
// this list and have to go through EmptyRangeList before the array is cleared or deleted.
CPtrArray* s_pRangeList = NULL;

// The frame the dialog talks to: the active page frame of the main window.
CFrameWnd* ActivePageFrame()
{
    CWnd* pMain = AfxGetMainWnd();
    // IsFrameWnd is what makes the static_cast below valid; without a live frame as main window
    // the callers get NULL and send nothing.
    if (pMain == NULL || !::IsWindow(pMain->m_hWnd) || !pMain->IsFrameWnd())
        return NULL;
    return static_cast<CFrameWnd*>(pMain)->GetActiveFrame();
}

// The list takes over the new entry. The text goes through "%s" so that a percent sign in a name
// is copied and not read as a format.
void AddEntry(CPtrArray& list, LPCSTR lpszText, long nId)
{
    TextIdPair* pEntry = new TextIdPair;
    pEntry->strText.Format("%s", lpszText);
    pEntry->nId = nId;
    list.Add(pEntry);
}

} // namespace

IMPLEMENT_DYNAMIC(CDlgPhaseSort, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgPhaseSort, CPimBaseDialog)
    ON_BN_CLICKED(IDC_PHASE_CHANGE, OnKindChanged)
    ON_BN_CLICKED(IDC_PHASE_AMPLITUDE, OnKindChanged)
    ON_BN_CLICKED(IDC_PHASE_TURNOVER, OnKindChanged)
    ON_BN_CLICKED(IDC_PHASE_VOLUME_RATIO, OnKindChanged)
    ON_BN_CLICKED(IDC_PHASE_AMOUNT, OnKindChanged)
    ON_BN_CLICKED(IDC_PHASE_USER_FORMULA, OnKindChanged)
    ON_BN_CLICKED(IDC_PHASE_SELECT_RANGE, OnSelectRange)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCalcMessage)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgPhaseSort::CDlgPhaseSort(CWnd* pParent)
    : CPimBaseDialog(IDD_PHASE_SORT, pParent), m_nKind(0), m_nPreviousKind(0),
      m_formulaRequest((WORD)FORMULA_CHOOSER_OPERATION), m_timeBegin((__time64_t)0), m_timeEnd((__time64_t)0),
      m_pReserved(NULL), m_pFormula(NULL)
{
}

CDlgPhaseSort::~CDlgPhaseSort()
{
}

CPtrArray* CDlgPhaseSort::GetRangeList()
{
    if (s_pRangeList == NULL)
        s_pRangeList = new CPtrArray;
    return s_pRangeList;
}

void CDlgPhaseSort::EmptyRangeList()
{
    if (s_pRangeList == NULL)
        return;
    for (INT_PTR i = 0; i < s_pRangeList->GetSize(); i++)
        delete (TextIdPair*)s_pRangeList->GetAt(i);
    s_pRangeList->RemoveAll();
}

// m_nKind is the zero-based place of the radio in its group, and that order differs from the
// numeric order of the commands: index 1 gives 29916 and index 2 gives 29914. Moving a radio in
// the template therefore means changing this switch and USER_FORMULA_INDEX too.
long CDlgPhaseSort::GetKindCommand() const
{
    switch (m_nKind)
    {
    case 1: return PHASE_KIND_AMPLITUDE;
    case 2: return PHASE_KIND_TURNOVER;
    case 3: return PHASE_KIND_VOLUME_RATIO;
    case USER_FORMULA_INDEX: return PHASE_KIND_USER_FORMULA;
    default: return PHASE_KIND_CHANGE;
    }
}

CString CDlgPhaseSort::GetKindKey(int nIndex)
{
    switch (nIndex)
    {
    case 0: return "ZHSL";
    case 1: return "ZUPR";
    case 2: return "振幅";
    case 3: return "ZVOL";
    case 4: return "ZAMOUNT";
    default: return CString();
    }
}

// Packs the date as YYYYMMDD, so plain number comparison orders dates: 5 March 2024 gives 20240000
// + 300 + 5 = 20240305. A picker without a window or without a valid date gives 0, which sorts
// before every real date.
long CDlgPhaseSort::PickerDate(CDateTimeCtrl& picker)
{
    SYSTEMTIME st = {};
    if (picker.m_hWnd == NULL || picker.GetTime(&st) != GDT_VALID)
        return 0;
    return st.wYear * 10000L + st.wMonth * 100L + st.wDay;
}

void CDlgPhaseSort::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_ControlEx(pDX, IDC_PHASE_BEGIN, m_beginPicker);
    DDX_ControlEx(pDX, IDC_PHASE_END, m_endPicker);
    DDX_ControlEx(pDX, IDC_PHASE_RANGE_TEXT, m_rangeText);
    DDX_ControlEx(pDX, IDC_PHASE_FORMULA_TEXT, m_formulaText);
    DDX_Radio(pDX, IDC_PHASE_CHANGE, m_nKind);
}

BOOL CDlgPhaseSort::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // Creates the list if need be, because PresetPageRange and the loop below use s_pRangeList
    // without a null test.
    GetRangeList();
    OnKindChanged();

    const CTime timeMin(1978, 1, 1, 0, 0, 0);
    const CTime timeMax(2038, 1, 1, 0, 0, 0);
    for (CDateTimeCtrl* pPicker : {&m_beginPicker, &m_endPicker})
    {
        pPicker->SetRange(&timeMin, &timeMax);
        pPicker->SetFormat("yyyy年MM月dd日");
    }
    // A zero time means the opener set none through SetTimes; the picker then keeps the date it
    // already shows.
    if (m_timeBegin.GetTime() != 0)
        m_beginPicker.SetTime(&m_timeBegin);
    if (m_timeEnd.GetTime() != 0)
        m_endPicker.SetTime(&m_timeEnd);

    // Has to run before the naming loop: the entries it adds have empty texts, which the loop
    // fills in.
    PresetPageRange();
    CheckDlgButton(IDC_PHASE_PRECISE, BST_CHECKED);

    CPublicData* pData = GetDisplaySettings();
    for (INT_PTR i = 0; i < s_pRangeList->GetSize() && pData != NULL; i++)
    {
        TextIdPair* pEntry = (TextIdPair*)s_pRangeList->GetAt(i);
        // blocks and single securities keep their own names
        if (pEntry->nId == RANGE_BLOCK || pEntry->nId == RANGE_ONE_STOCK)
            continue;
        // The id is split into the market (all but the low four bits) and the sub-market number in
        // the low four: 0x1101 asks for the name of market 0x1100, sub-market 1.
        pEntry->strText = pData->GetSubMarketName((WORD)(pEntry->nId & 0xFFF0), (short)(pEntry->nId & 0xF));
    }
    ShowRangeText(s_pRangeList, FALSE);
    return TRUE;
}

// Fills the list only when it is empty, so a range preset by the opener stays. The current
// security's market type becomes the single entry; with no key or a zero type, the two types
// 0x1101 and 0x1201 are taken instead.
void CDlgPhaseSort::PresetPageRange()
{
    CFrameWnd* pFrame = ActivePageFrame();
    if (pFrame == NULL || pFrame->GetActiveView() == NULL || s_pRangeList->GetSize() != 0)
        return;
    const StockKey* pKey = GetCurrentStockKey();
    if (pKey != NULL && pKey->wMarketType != 0)
        AddEntry(*s_pRangeList, "", (long)pKey->wMarketType);
    else
    {
        AddEntry(*s_pRangeList, "", 0x1101);
        AddEntry(*s_pRangeList, "", 0x1201);
    }
}

void CDlgPhaseSort::ShowRangeText(const CPtrArray* pList, BOOL bCopy)
{
    if (pList == NULL)
        return;
    GetRangeList();
    CString strText;
    const INT_PTR nCount = pList->GetSize();
    for (INT_PTR i = 0; i < nCount; i++)
    {
        const TextIdPair* pEntry = (const TextIdPair*)pList->GetAt(i);
        if (pEntry == NULL)
            continue;
        // Testing the joined text and not the index keeps a comma from leading the line when the
        // first entries have empty names.
        if (!strText.IsEmpty())
            strText += ",";
        strText += pEntry->strText;
        // The entries are copied because the sender keeps its own and may free them once its
        // message returns, as CDlgSelectRange::OnOK does. The pointer test stops the list from
        // being appended to itself, which would double every entry.
        if (bCopy && pList != s_pRangeList)
            AddEntry(*s_pRangeList, pEntry->strText, pEntry->nId);
    }
    if (strText.IsEmpty())
        strText = EMPTY_RANGE_TEXT;
    if (m_rangeText.m_hWnd != NULL)
    {
        m_rangeText.SetWindowText(strText);
        UpdateData(TRUE);
    }
}

void CDlgPhaseSort::OnKindChanged()
{
    // The old index must be saved before UpdateData overwrites m_nKind, as ChooseFormula falls
    // back to it. Going from radio 2 to the formula radio gives previous 2 and current 5; when no
    // formula is chosen, 2 is checked again.
    m_nPreviousKind = m_nKind;
    if (!UpdateData(TRUE))
        return;
    if (m_formulaText.m_hWnd != NULL)
        m_formulaText.EnableWindow(m_nKind == USER_FORMULA_INDEX);
    if (m_nKind == USER_FORMULA_INDEX)
        ChooseFormula();
}

void CDlgPhaseSort::ChooseFormula()
{
    CExpression* pChosen = NULL;
    CZizeDavDll* pDll = GetZizeDavDll();
    if (pDll != NULL && pDll->Load())
    {
        m_formulaRequest.Clear();
        m_formulaRequest.wCode = (WORD)FORMULA_CHOOSER_OPERATION;
        m_formulaRequest.pOwner = (void*)m_hWnd;
        pDll->OpenExpress(FORMULA_CHOOSER_OPERATION, &m_formulaRequest);
        // The answer is read as soon as OpenExpress returns. If the library can't be loaded,
        // pChosen stays NULL and the case ends like a cancelled choice.
        pChosen = (CExpression*)m_formulaRequest.pData1;
    }
    if (pChosen != NULL)
    {
        m_pFormula = pChosen;
        m_formulaText.SetWindowText(pChosen->GetName() + "-" + pChosen->GetFullName());
    }
    else
    {
        // Puts the former radio back and sets the formula text's enabled state again, since
        // OnKindChanged had already enabled it for index 5. An earlier m_pFormula is kept.
        m_nKind = m_nPreviousKind;
        UpdateData(FALSE);
        m_formulaText.EnableWindow(m_nKind == USER_FORMULA_INDEX);
    }
    SetFocus();
}

// Only asks the frame for the range dialog, passing this dialog along; the chosen range comes back
// later through OnCalcMessage.
void CDlgPhaseSort::OnSelectRange()
{
    CFrameWnd* pFrame = ActivePageFrame();
    if (pFrame != NULL)
        pFrame->SendMessage(g_nMsgCompileData, CODE_SELECT_RANGE, (LPARAM)this);
}

LRESULT CDlgPhaseSort::OnCalcMessage(WPARAM wParam, LPARAM lParam)
{
    if (wParam == RANGE_CHOSEN)
    {
        // The old entries go before the new ones are copied in, so lParam must point to an array
        // other than the program-wide list.
        EmptyRangeList();
        if (lParam != 0)
            ShowRangeText((const CPtrArray*)lParam, TRUE);
        return 0;
    }
    if (wParam == RANGE_CURRENT)
        return (LRESULT)GetRangeList();
    return 0;
}

void CDlgPhaseSort::OnOK()
{
    // the checked radio as it stands
    if (!UpdateData(TRUE))
        return;
    const long lBegin = PickerDate(m_beginPicker);
    const long lEnd = PickerDate(m_endPicker);
    // Equal dates pass, giving a one-day interval. Begin 20240301 with end 20240105 is refused and
    // the dialog stays open.
    if (lEnd < lBegin)
    {
        MessageBox("起始时间设置错误", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    // The parameter block lives on the stack and pRange is the live list, so both hold only while
    // SendMessage runs. The receiver has to copy what it wants to keep, and the list may be
    // emptied only after the send.
    PhaseSortParam param;
    param.lEndDate = lEnd;
    param.lBeginDate = lBegin;
    param.lKind = GetKindCommand();
    param.lPreciseExRights = (long)::SendMessage(::GetDlgItem(m_hWnd, IDC_PHASE_PRECISE), BM_GETCHECK, 0, 0);
    param.pRange = GetRangeList();
    param.pFormula = m_pFormula;
    if (CFrameWnd* pFrame = ActivePageFrame())
        pFrame->SendMessage(g_nMsgCompileData, CODE_PHASE_SORT, (LPARAM)&param);
    EmptyRangeList();
    CPimBaseDialog::OnOK();
}

void CDlgPhaseSort::OnDestroy()
{
    EmptyRangeList();
    delete s_pRangeList;
    // Resetting the pointer lets GetRangeList make a new list the next time; otherwise it would
    // return the deleted one.
    s_pRangeList = NULL;
    CPimBaseDialog::OnDestroy();
}

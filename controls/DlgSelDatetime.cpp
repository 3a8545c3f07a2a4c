// The date-range settings dialog of block reports.
#include "controls/DlgSelDatetime.h"
#include "controls/ControlsRes.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "fw/FrameWnd.h"

#include <new>

IMPLEMENT_DYNAMIC(CDlgSelDatetime, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgSelDatetime, CPimBaseDialog)
    ON_BN_CLICKED(IDC_CHECK_ALL_MATCHES, OnAllMatches)
    ON_BN_CLICKED(IDC_CHECK_ALL_HOLD, OnAllHold)
    ON_BN_CLICKED(IDC_CHOOSE_STOCKS, OnChooseStocks)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
END_MESSAGE_MAP()

CDlgSelDatetime::CDlgSelDatetime(CWnd* pParent, BYTE* pSettings, CPtrArray* pCallerStocks)
    : CPimBaseDialog(IDD_SEL_DATETIME, pParent), m_pCallerStocks(pCallerStocks), m_pSettings(pSettings),
      m_nPreciseCheck(1), m_bChanged(FALSE)
{
    // The dialog works on deep copies, so the caller's records stay untouched until Validate hands
    // the copies over. Null items are dropped.
    if (pCallerStocks == NULL)
        return;
    for (INT_PTR i = 0; i < pCallerStocks->GetSize(); i++)
    {
        const TextIdPair* pItem = (const TextIdPair*)pCallerStocks->GetAt(i);
        if (pItem == NULL)
            continue;
        TextIdPair* pCopy = new (std::nothrow) TextIdPair;
        if (pCopy == NULL)
        {
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, "DlgSelDatetime", __LINE__, "内存分配错误"));
            break;
        }
        pCopy->strText = pItem->strText;
        pCopy->nId = pItem->nId;
        m_ownStocks.Add(pCopy);
    }
}

CDlgSelDatetime::~CDlgSelDatetime()
{
    FreeOwnStocks();
}

// CPtrArray holds plain void pointers, so each record is deleted through its real type to let its
// string be released. The list is empty afterwards, and a second call finds nothing to delete.
void CDlgSelDatetime::FreeOwnStocks()
{
    for (INT_PTR i = 0; i < m_ownStocks.GetSize(); i++)
        delete (TextIdPair*)m_ownStocks[i];
    m_ownStocks.RemoveAll();
}

// Offsets 18 and 22 are not multiples of four, so the date is copied as bytes instead of being
// read through a long pointer. Without a record the answer is 0.
long CDlgSelDatetime::ReadDate(int nOffset) const
{
    long nDate = 0;
    if (m_pSettings != NULL)
        memcpy(&nDate, m_pSettings + nOffset, sizeof(nDate));
    return nDate;
}

void CDlgSelDatetime::WriteDate(int nOffset, long nDate)
{
    if (m_pSettings != NULL)
        memcpy(m_pSettings + nOffset, &nDate, sizeof(nDate));
}

// Packs the date as yyyymmdd, for example 2024 * 10000 + 3 * 100 + 5 = 20240305, so comparing two
// results as numbers compares the dates. A missing window or a picker without a date gives 0.
long CDlgSelDatetime::PickerDate(CDateTimeCtrl& picker)
{
    SYSTEMTIME st = {};
    if (picker.m_hWnd == NULL || picker.GetTime(&st) != GDT_VALID)
        return 0;
    return st.wYear * 10000L + st.wMonth * 100L + st.wDay;
}

void CDlgSelDatetime::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_ControlEx(pDX, IDC_DATE_END, m_endPicker);
    DDX_ControlEx(pDX, IDC_DATE_START, m_startPicker);
    DDX_ControlEx(pDX, IDC_STOCK_LIST, m_stockStatic);
    DDX_Check(pDX, IDC_CHECK_PRECISE_EXRIGHTS, m_nPreciseCheck);
}

// With bAppend set, items must not be m_ownStocks itself: the loop reads the size anew on each
// pass and would never reach the end of a list it is growing. Before the window exists only the
// list can change, not the display.
void CDlgSelDatetime::SetStocks(const CPtrArray& items, BOOL bAppend)
{
    CString strText;
    for (INT_PTR i = 0; i < items.GetSize(); i++)
    {
        const TextIdPair* pItem = (const TextIdPair*)items.GetAt(i);
        if (pItem == NULL)
            continue;
        if (!strText.IsEmpty())
            strText += ",";
        strText += pItem->strText;
        if (bAppend)
        {
            TextIdPair* pCopy = new TextIdPair;
            pCopy->strText = pItem->strText;
            pCopy->nId = pItem->nId;
            m_ownStocks.Add(pCopy);
        }
    }
    if (m_hWnd != NULL)
        SetDlgItemText(IDC_STOCK_LIST, strText);
}

BOOL CDlgSelDatetime::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    const CTime timeMin(1978, 1, 1, 0, 0, 0);
    const CTime timeMax(2038, 1, 1, 0, 0, 0);
    m_endPicker.SetRange(&timeMin, &timeMax);
    m_startPicker.SetRange(&timeMin, &timeMax);

    const long nEnd = ReadDate(SELDATE_END_OFFSET);
    const long nStart = ReadDate(SELDATE_START_OFFSET);
    // Division unpacks yyyymmdd: 20240315 / 10000 = 2024, 20240315 / 100 % 100 = 3 and 20240315 %
    // 100 = 15. A stored 0 leaves the picker as it is.
    if (nEnd != 0)
    {
        const CTime time(nEnd / 10000, nEnd / 100 % 100, nEnd % 100, 0, 0, 0);
        m_endPicker.SetTime(&time);
    }
    if (nStart != 0)
    {
        const CTime time(nStart / 10000, nStart / 100 % 100, nStart % 100, 0, 0, 0);
        m_startPicker.SetTime(&time);
    }
    else
    {
        // one date: the end picker takes the place of the "从" label
        CRect rcLabel, rcPicker;
        // Window rectangles are in screen coordinates while SetWindowPos wants the parent's client
        // coordinates, so the label's is converted. The picker's rectangle supplies only width and
        // height and needs no conversion.
        GetDlgItem(IDC_LABEL_FROM)->GetWindowRect(&rcLabel);
        ScreenToClient(&rcLabel);
        m_endPicker.GetWindowRect(&rcPicker);
        GetDlgItem(IDC_LABEL_TO)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_LABEL_FROM)->ShowWindow(SW_HIDE);
        m_startPicker.ShowWindow(SW_HIDE);
        m_endPicker.SetWindowPos(NULL, rcLabel.left, rcLabel.top - 3, rcPicker.Width(), rcPicker.Height(),
                                 SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetStocks(m_ownStocks, FALSE);
    return TRUE;
}

void CDlgSelDatetime::OnAllMatches()
{
    if (m_pSettings == NULL)
        return;
    if (IsDlgButtonChecked(IDC_CHECK_ALL_MATCHES))
        m_pSettings[1] |= SELDATE_ALL_MATCHES_BIT;
    else
        m_pSettings[1] &= (BYTE)~SELDATE_ALL_MATCHES_BIT;
}

void CDlgSelDatetime::OnAllHold()
{
    if (m_pSettings == NULL)
        return;
    if (IsDlgButtonChecked(IDC_CHECK_ALL_HOLD))
        m_pSettings[1] |= SELDATE_ALL_HOLD_BIT;
    else
        m_pSettings[1] &= (BYTE)~SELDATE_ALL_HOLD_BIT;
}

void CDlgSelDatetime::OnChooseStocks()
{
    // the active page frame lets the user choose and calls SetStocks
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == NULL || !pMain->IsFrameWnd())
        return;
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(pMain)->GetActiveFrame();
    if (pFrame != NULL)
        pFrame->SendMessage(g_nMsgCompileData, 2, (LPARAM)this);
}

LRESULT CDlgSelDatetime::OnCompileData(WPARAM wParam, LPARAM lParam)
{
    // without a range from the opener there is nothing to show or change
    if (m_pCallerStocks == NULL)
        return 0;
    if (wParam == 3)
        return (LRESULT)&m_ownStocks;
    if (wParam != 1)
        return 0;
    // The old copies go before lParam is read, so the chosen list must not be the one handed out
    // for 3; it would arrive here empty. A null list leaves the range empty and clears the shown
    // text.
    FreeOwnStocks();
    const CPtrArray* pChosen = (const CPtrArray*)lParam;
    if (pChosen != NULL)
        SetStocks(*pChosen, TRUE);
    else
        SetStocks(m_ownStocks, FALSE);
    return 0;
}

BOOL CDlgSelDatetime::Validate()
{
    if (m_pSettings == NULL)
        return TRUE;
    m_bChanged = FALSE;
    const long d = PickerDate(m_endPicker);
    const long m = PickerDate(m_startPicker);
    const long nStart = ReadDate(SELDATE_START_OFFSET);
    // The order is checked only in range mode, and equal dates are refused too: the start must lie
    // before the end. A stored start of 0 keeps its meaning, since the write further down skips it
    // as well.
    if (nStart != 0 && m >= d)
    {
        MessageBox("起始时间设置错误。", "提示", MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    if (d != ReadDate(SELDATE_END_OFFSET))
    {
        m_bChanged = TRUE;
        WriteDate(SELDATE_END_OFFSET, d);
    }
    if (nStart != 0 && m != nStart)
    {
        m_bChanged = TRUE;
        WriteDate(SELDATE_START_OFFSET, m);
    }
    if (!UpdateData(TRUE))
        return FALSE;
    const BOOL bPrecise = m_nPreciseCheck != 0;
    if (((m_pSettings[0] & SELDATE_PRECISE_BIT) != 0) != bPrecise)
    {
        m_bChanged = TRUE;
        if (bPrecise)
            m_pSettings[0] |= SELDATE_PRECISE_BIT;
        else
            m_pSettings[0] &= (BYTE)~SELDATE_PRECISE_BIT;
    }

    if (m_pCallerStocks != NULL)
    {
        // A different count marks a change at once; otherwise each caller text is looked up in the
        // working copy. Order and nId are not compared, so A,B against B,A counts as unchanged.
        if (m_pCallerStocks->GetSize() != m_ownStocks.GetSize())
            m_bChanged = TRUE;
        for (INT_PTR i = 0; i < m_pCallerStocks->GetSize() && !m_bChanged; i++)
        {
            const TextIdPair* pCaller = (const TextIdPair*)m_pCallerStocks->GetAt(i);
            if (pCaller == NULL)
                continue;
            BOOL bFound = FALSE;
            for (INT_PTR j = 0; j < m_ownStocks.GetSize() && !bFound; j++)
                bFound = ((const TextIdPair*)m_ownStocks[j])->strText == pCaller->strText;
            if (!bFound)
                m_bChanged = TRUE;
        }
        // Ownership moves here, changed or not: the caller's old records are deleted and the
        // working copy's pointers take their place. m_ownStocks is then emptied without deleting,
        // or the destructor would free records the caller now holds. The comparison above has to
        // come first because it reads the old records.
        for (INT_PTR i = 0; i < m_pCallerStocks->GetSize(); i++)
            delete (TextIdPair*)m_pCallerStocks->GetAt(i);
        m_pCallerStocks->RemoveAll();
        m_pCallerStocks->Append(m_ownStocks);
        m_ownStocks.RemoveAll();
    }
    return TRUE;
}

// An accepted dialog without changes ends with IDCANCEL, so the opener sees the same answer as
// after a real cancel.
void CDlgSelDatetime::OnOK()
{
    if (!Validate())
        return;
    EndDialog(m_bChanged ? IDOK : IDCANCEL);
}

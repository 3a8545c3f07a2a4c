/*
 * Collects stocks in a search list and hands them to the active page frame, while capping how many
 * different stocks are taken in a day. A second list holds the stocks already searched today,
 * loaded from the log when the dialog opens. Messages add stocks to the search list or remove
 * them; OnOK then moves new ones into the today list as far as the limit allows, sends the choice
 * and saves the log. List items carry StockEntry pointers that the dialog does not free.
 */
#include "features/dormant/QajTip.h"
#include "features/dormant/ResearchPromptRes.h"
#include "features/dormant/SearchLog.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "base/UserServiceInfo.h"
#include "market/SiteInfoBlock.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "pages/KeyboardWizard.h"
#include "pages/PageFrames.h"
#include "pages/KqChildFrame.h"
#include <time.h>

namespace {

CWnd* DefaultActiveFrame()
{
    return GetActiveChildFrame();
}

void DefaultShowText(CWnd* pOwner, const CString& strText)
{
    ::MessageBoxA(pOwner != NULL ? pOwner->GetSafeHwnd() : NULL, strText, "提示", MB_OK);
}

int DefaultAsk(CWnd* pOwner, const CString& strText)
{
    return ::MessageBoxA(pOwner != NULL ? pOwner->GetSafeHwnd() : NULL, strText, "提示", MB_YESNO | MB_ICONEXCLAMATION);
}

// tm_year counts from 1900 and tm_mon from 0, so 9 March 2007 is (107 + 1900) * 10000 + (2 + 1) *
// 100 + 9 = 20070309, the date form used in the search log. A failed conversion gives 0.
long LocalToday()
{
    const time_t now = time(NULL);
    struct tm local = {};
    if (localtime_s(&local, &now) != 0)
        return 0;
    return (local.tm_year + 1900) * 10000L + (local.tm_mon + 1) * 100L + local.tm_mday;
}

} // namespace

CQajTip::ActiveFrameFn CQajTip::s_pfnActiveFrame = DefaultActiveFrame;
CQajTip::ShowTextFn CQajTip::s_pfnShowText = DefaultShowText;
CQajTip::AskFn CQajTip::s_pfnAsk = DefaultAsk;
// This pointer is called without a null test, unlike the other three, so a replacement must be a
// real function.
CQajTip::TodayFn CQajTip::s_pfnToday = LocalToday;

BEGIN_MESSAGE_MAP(CQajTip, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
    ON_MESSAGE(WM_LIST_NOTIFY, OnListNotify)
END_MESSAGE_MAP()

CQajTip::CQajTip(CWnd* pParent)
    : CPimBaseDialog(IDD_RESEARCH_PROMPT, pParent), m_pToday(NULL), m_pChosen(NULL), m_nLimit(0)
{
}

CQajTip::~CQajTip()
{
    // Deleting a CPtrArray frees the array alone; the stock entries it points to come from the
    // lookup functions and are left alone.
    delete m_pToday;
    delete m_pChosen;
}

CString CQajTip::GetSearchLogPath()
{
    return GetSysPath(SYSPATH_SETTING) + "Search.dat";
}

void CQajTip::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RESEARCH_PROMPT_TEXT, m_strPrompt);
}

void CQajTip::Show(const CString& strText)
{
    if (s_pfnShowText != NULL)
        s_pfnShowText(this, strText);
}

BOOL CQajTip::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CenterWindow();
    SetWindowText("研报检索");
    const SiteInfoBlock& site = GetProgramSiteInfo();
    m_strUser = TextOfField(site.szCommonUserId, sizeof(site.szCommonUserId));
    for (CPimListCtrlBase* pList : { &m_searchList, &m_todayList })
    {
        // The list objects have no window until they are subclassed, so this must come before the
        // column is inserted and before LoadToday fills the list.
        pList->SubclassDlgItem(pList == &m_searchList ? IDC_RESEARCH_SEARCH_LIST : IDC_RESEARCH_TODAY_LIST, this);
        pList->SetListType(2);
        pList->InsertColumn(0, "", LVCFMT_LEFT, 150);
        pList->DeleteAllItems();
    }
    m_nLimit = (int)GetUserServiceInfo()->m_lSearchCount;
    LoadToday();
    // Built after LoadToday, because the first number is the count of stocks just loaded.
    // UpdateData(FALSE) then moves the text into the control.
    m_strPrompt.Format("本日你已检索%d个股票,你共可以检索%d个股票", m_todayList.GetItemCount(), m_nLimit);
    UpdateData(FALSE);
    return TRUE;
}

// Stocks are told apart by the exact name shown in column 0, so two entries with the same name
// count as one throughout the dialog. Gives -1 when the name is absent.
int CQajTip::FindName(CListCtrl& list, const CString& strName)
{
    for (int i = 0; i < list.GetItemCount(); i++)
        if (list.GetItemText(i, 0) == strName)
            return i;
    return -1;
}

void CQajTip::AddStock(CListCtrl& list, StockEntry* pStock)
{
    const int nItem = list.InsertItem(list.GetItemCount(), pStock->GetName());
    list.SetItemData(nItem, (DWORD_PTR)pStock);
}

void CQajTip::LoadToday()
{
    if (s_pfnActiveFrame == NULL || s_pfnActiveFrame() == NULL)
        return;
    const std::vector<StockKey> keys = ReadSearchLog(GetSearchLogPath(), m_strUser, s_pfnToday());
    if (keys.empty())
        return;
    if (m_pToday == NULL)
        m_pToday = new CPtrArray;
    for (const StockKey& key : keys)
    {
        StockEntry* pStock = FindStockByKey(&key, FALSE);
        if (pStock == NULL || FindName(m_todayList, pStock->GetName()) >= 0)
            continue;
        // The array and the today list grow together here and in OnOK. SaveToday writes from the
        // array, so an entry added to the list alone would be lost from the log.
        m_pToday->Add(pStock);
        AddStock(m_todayList, pStock);
    }
    if (m_todayList.GetItemCount() > 0)
        m_todayList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Writes the whole set for the day again instead of appending. Without an array the key list stays
// empty.
void CQajTip::SaveToday()
{
    std::vector<StockKey> keys;
    for (INT_PTR i = 0; m_pToday != NULL && i < m_pToday->GetSize(); i++)
        keys.push_back(((StockEntry*)m_pToday->GetAt(i))->m_key);
    WriteSearchLog(GetSearchLogPath(), m_strUser, s_pfnToday(), keys);
}

BOOL CQajTip::PreTranslateMessage(MSG* pMsg)
{
    // A plain printable key opens the keyboard wizard at the prompt.
    if (pMsg->message == WM_CHAR && pMsg->wParam > ' ' && pMsg->wParam < 0x7F)
    {
        // Space and control characters, such as Enter (13) and Escape (27), fall outside the range
        // and go on to the base class. Returning TRUE keeps the character from also reaching the
        // focused control.
        OpenKeyboardWizardForKey(this, pMsg);
        return TRUE;
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CQajTip::OnCompileDragData(WPARAM, LPARAM lParam)
{
    const DragDataParam* pChoice = (const DragDataParam*)lParam;
    if (pChoice == NULL || s_pfnActiveFrame == NULL || s_pfnActiveFrame() == NULL)
        return 0;
    CString strText;
    // The limit is tested before the lookup, so with a full list even a stock that is already in
    // it brings up the message.
    if (m_searchList.GetItemCount() >= m_nLimit)
    {
        strText.Format("对不起,你最多只能检索%d个股票!", m_nLimit);
        Show(strText);
        return 0;
    }
    StockEntry* pStock = FindStockByKeyOrCurrent(&pChoice->key, FALSE);
    if (pStock != NULL && FindName(m_searchList, pStock->GetName()) < 0)
        AddStock(m_searchList, pStock);
    m_searchList.SetFocus();
    return 1;
}

// Works as a toggle: a stock in the search list is taken out, and one found only in the today list
// is put into the search list if there is room. A stock in neither list changes nothing.
LRESULT CQajTip::OnListNotify(WPARAM wParam, LPARAM lParam)
{
    StockEntry* pStock = (StockEntry*)lParam;
    if (wParam != 2 || pStock == NULL)
        return 0;
    const int nSearch = FindName(m_searchList, pStock->GetName());
    if (nSearch >= 0)
        m_searchList.DeleteItem(nSearch);
    else if (FindName(m_todayList, pStock->GetName()) >= 0 && m_searchList.GetItemCount() < m_nLimit)
        AddStock(m_searchList, pStock);
    return 1;
}

void CQajTip::OnOK()
{
    if (m_searchList.GetItemCount() == 0)
    {
        Show("请选择要检索的股票代码!");
        return;
    }
    if (m_pChosen == NULL)
        m_pChosen = new CPtrArray;
    // An earlier OnOK may have returned with the dialog still open, so its choice is dropped
    // first.
    m_pChosen->RemoveAll();
    if (m_pToday == NULL)
        m_pToday = new CPtrArray;
    // Taken before the loop, which adds to the today list; the messages below quote the number
    // from before this search.
    const int nTodayBefore = m_todayList.GetItemCount();
    BOOL bOverLimit = FALSE;
    for (int i = 0; i < m_searchList.GetItemCount(); i++)
    {
        StockEntry* pStock = (StockEntry*)m_searchList.GetItemData(i);
        if (pStock == NULL)
            continue;
        // Stocks already searched today cost nothing. With a limit of 5, three searched earlier,
        // and one of those plus three new ones in the search list, the repeat and two new ones are
        // chosen; the third new one finds 5 in the today list and sets bOverLimit.
        if (FindName(m_todayList, pStock->GetName()) >= 0)
        {
            m_pChosen->Add(pStock);
        }
        else if (m_todayList.GetItemCount() < m_nLimit)
        {
            m_pToday->Add(pStock);
            AddStock(m_todayList, pStock);
            m_pChosen->Add(pStock);
        }
        else
        {
            bOverLimit = TRUE;
        }
    }
    CString strText;
    if (bOverLimit)
    {
        if (m_pChosen->GetSize() == 0)
        {
            strText.Format("对不起,今天你已检索了%d个股票,不能再检索新股票", nTodayBefore);
            Show(strText);
            return;
        }
        strText.Format("今天你已检索了%d个股票,只能再检索前%d个可以检索的股票,确定检索?", nTodayBefore,
                       (int)m_pChosen->GetSize());
        if (s_pfnAsk == NULL || s_pfnAsk(this, strText) != IDYES)
            return;
    }
    if (m_pChosen->GetSize() == 0)
    {
        Show("请选择要检索的股票代码!");
        return;
    }
    CWnd* pFrame = s_pfnActiveFrame != NULL ? s_pfnActiveFrame() : NULL;
    if (pFrame != NULL)
    {
        // SendMessage returns only after the frame has handled the array, which the dialog owns
        // and deletes in its destructor. The log is saved and the dialog closed after that;
        // without a frame neither happens.
        pFrame->SendMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + 111, (LPARAM)m_pChosen);
        SaveToday();
        CPimBaseDialog::OnOK();
    }
}

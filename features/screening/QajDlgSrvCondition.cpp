/*
 * Turns a picked condition into a list of stocks with live prices. A tab fills the condition list
 * from the ini file, and selecting a condition sends its request. Answers arrive in OnCommData and
 * pass through TakeAnswer; FillResults builds the rows and then asks for their prices, which the
 * two Apply methods write into the rows. m_rows, m_resultStocks and m_resultIndex share one
 * numbering, so they have to be emptied and refilled in step. The window's 32-bit field marks its
 * requests and picks out their answers.
 */
#include "features/screening/QajDlgSrvCondition.h"
#include "features/screening/ScreeningQuotes.h"
#include "features/screening/ScreeningRes.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSubmitter.h"
#include "grid/KqGridTable.h"
#include "market/ConditionScreeningCodec.h"
#include "market/PimMain.h"
#include "market/StockKeyHelpers.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "pages/CommDataListeners.h"
#include "pages/ConditionRequest.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include <string.h>
#include <vector>

IMPLEMENT_DYNAMIC(QajDlgSrvCondition, CPimBaseDialog)

BEGIN_MESSAGE_MAP(QajDlgSrvCondition, CPimBaseDialog)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_NOTIFY(TCN_SELCHANGE, IDC_SCR_GROUPS, OnGroupChanged)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_SCR_CONDITIONS, OnConditionChanged)
    ON_NOTIFY(LVN_GETDISPINFOA, IDC_SCR_RESULTS, OnGetResultInfo)
    ON_COMMAND(IDC_SCR_EXPLAIN, OnExplain)
    ON_COMMAND(IDOK, OnNothing)
    ON_COMMAND(IDC_SCR_CLOSE, OnCloseButton)
    ON_COMMAND(IDC_SCR_TREND, OnTrend)
    ON_COMMAND(IDC_SCR_TECH, OnTech)
    ON_MESSAGE(WM_LIST_NOTIFY, OnListNotify)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

namespace {

const char CONDITION_FILE[] = "condition.ini";
const char NOTES_SECTION[] = "说明";
// The longest text without its terminator; the buffers that receive a tab's name are one byte
// larger.
const int TEXT_LIMIT = 127;
const int TAB_IMAGE = 9;
const int COLUMN_WIDTH = 60;
const DWORD FULL_ROW_SELECT = 0x20;
const BYTE RESULT_LIST_KIND = 2;
const int REALTIME_FLAGS = 0x801;
// The keys a real-time request (20-byte head, 8 bytes a key) can hold.
const int REALTIME_KEYS_PER_REQUEST = (0x7FFF - 20) / 8;
const WORD PUSHED_QUOTES = 0x0A02;
const WORD REALTIME_ANSWER = 0x0201;
const long HEAD_SIZE = 20;
const int PAGE_FRAME_ANY = -1;

// These values number the list's columns and also the texts in ResultRow, so kColumns must keep
// this order. SUBITEM_RISE serves as the upper bound in the range checks and has to stay the last
// one.
enum
{
    SUBITEM_CODE = 0,
    SUBITEM_NAME = 1,
    SUBITEM_PRICE = 2,
    SUBITEM_OPEN = 3,
    SUBITEM_RISE = 4,
};

const char* const kColumns[] = {"代码", "名称", "现价", "开盘", "涨幅"};

// The sizes measured on the first layout serve the whole process.
int s_nButtonHeight = 0;
int s_nButtonWidth = 0;
int s_nConditionWidth = 0;

// Copies the bytes instead of casting the pointer, so a packet field needs no alignment. The
// caller must have checked that the bytes are there.
template <class T>
T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(value));
    return value;
}

CString Cut(const CString& strText)
{
    return strText.GetLength() > TEXT_LIMIT ? strText.Left(TEXT_LIMIT) : strText;
}

} // namespace

QajDlgSrvCondition::QajDlgSrvCondition(CWnd* pParent, QajDlgSrvCondition** ppOwner)
    : CPimBaseDialog(IDD_SERVER_SCREENING, pParent), m_bDescriptionShown(0), m_nRealTimeSerial(0)
{
    if (ppOwner != NULL)
    {
        // Done before Create, which runs OnInitDialog before it returns, so the variable already
        // names the window during the first fill.
        SetOwnerRef(ppOwner);
        *ppOwner = this;
        if (CPimBaseDialog::Create(IDD_SERVER_SCREENING, pParent))
            CPimBaseDialog::ShowWindow(SW_SHOW);
    }
}

QajDlgSrvCondition::~QajDlgSrvCondition()
{
    // Listening ends first, so no packet is delivered to a window that is being torn down. The
    // field is released last because the two calls before it still use it to name this window's
    // requests.
    RemoveCommDataListener(this);
    ForgetRequester((long)AddressToField32(this));
    DropWaitingRequestsOf((long)AddressToField32(this));
    ReleaseAddressField32(this);
}

void QajDlgSrvCondition::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_ControlEx(pDX, IDC_SCR_RESULTS, m_results);
    DDX_ControlEx(pDX, IDC_SCR_CONDITIONS, m_conditions);
    DDX_ControlEx(pDX, IDC_SCR_GROUPS, m_groups);
    // UpdateData(FALSE) in OnConditionChanged carries the description to the edit through this
    // line.
    DDX_Text(pDX, IDC_SCR_DESCRIPTION, m_strDescription);
}

void QajDlgSrvCondition::SendConditionRequest(CString strCondition, DWORD dwRequester)
{
    BYTE request[CONDITION_REQUEST_SIZE];
    // The :: is needed: without it the name would find this two-parameter member instead of the
    // free function. The buffer is noted only when the call reports success.
    if (::SendConditionRequest(GetActiveChildFrame(), strCondition, dwRequester, request))
        // Its answer is the requester's last, whatever the pages ask meanwhile.
        NoteRequestOfRequester(request, sizeof(request));
}

CString QajDlgSrvCondition::ConditionFile() const
{
    // No separator is added here, so the folder has to come with one at its end.
    return GetSysPath(SYSPATH_SETTING) + CONDITION_FILE;
}

// ---------------------------------------------------------------------------
// Opening

BOOL QajDlgSrvCondition::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // Must come before OnGroupChange below, where selecting the first condition can already send a
    // request.
    AddCommDataListener(this, this);
    m_results.SetListType(RESULT_LIST_KIND);
    // The rows carry no images: 代码 keeps its whole width for the code.
    m_results.SetImageList(NULL, LVSIL_SMALL);
    m_results.SetExtendedStyle(FULL_ROW_SELECT);
    for (int i = 0; i < (int)(sizeof(kColumns) / sizeof(kColumns[0])); i++)
        m_results.InsertColumn(i, kColumns[i], LVCFMT_RIGHT, COLUMN_WIDTH);
    FillGroups();
    m_groups.SetCurSel(0);
    // SetCurSel sends no TCN_SELCHANGE, so the first group has to be filled by a direct call.
    OnGroupChange();
    CRect rect;
    GetClientRect(&rect);
    // A WM_SIZE that came before the controls were bound made Layout return early, so the first
    // real layout is made here.
    OnSize(SIZE_RESTORED, rect.Width(), rect.Height());
    return TRUE;
}

void QajDlgSrvCondition::FillGroups()
{
    CStringArray sections;
    // With a null section the call lists the names of the sections instead of the keys of one.
    CPublicData::ReadSectionEntries(NULL, sections, ConditionFile());
    // Counted apart from i so that the skipped notes section leaves no gap: sections A, 说明, B
    // become tabs 0 and 1.
    int nTab = 0;
    for (INT_PTR i = 0; i < sections.GetSize(); i++)
    {
        if (sections[i] == NOTES_SECTION)
            continue;
        m_groups.InsertItem(TCIF_TEXT | TCIF_IMAGE, nTab++, sections[i], TAB_IMAGE, 0);
    }
}

// ---------------------------------------------------------------------------
// Groups and conditions

void QajDlgSrvCondition::OnGroupChanged(NMHDR*, LRESULT* pResult)
{
    OnGroupChange();
    if (pResult != NULL)
        *pResult = 0;
}

// Uses the selected tab's text as the section name and lists that section's keys. Selecting the
// first condition at the end raises LVN_ITEMCHANGED, so a change of tab starts a new screening
// through OnConditionChanged. In a group without keys nothing is selected, no request goes out and
// the earlier results stay.
void QajDlgSrvCondition::OnGroupChange()
{
    m_conditions.DeleteAllItems();
    const int nTab = m_groups.GetCurSel();
    if (nTab < 0)
        return;
    char szText[TEXT_LIMIT + 1] = "";
    TCITEMA item;
    memset(&item, 0, sizeof(item));
    item.mask = TCIF_TEXT;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    m_groups.GetItem(nTab, &item);
    CStringArray keys;
    CPublicData::ReadSectionEntries(szText, keys, ConditionFile());
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
        m_conditions.InsertItem((int)i, keys[i]);
    if (m_conditions.GetItemCount() > 0)
        m_conditions.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void QajDlgSrvCondition::OnConditionChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    if (pResult != NULL)
        *pResult = 0;
    const NMLISTVIEW* pView = (const NMLISTVIEW*)pNMHDR;
    // LVIS_FOCUSED is 1 and LVIS_SELECTED is 2, so the new state must contain 3. The item that
    // loses the selection reports a state without these bits and is passed over; otherwise moving
    // from one condition to the next would also request the one being left.
    const UINT nBoth = LVIS_SELECTED | LVIS_FOCUSED;
    if (pView == NULL || (pView->uNewState & nBoth) != nBoth || pView->iItem < 0 ||
        pView->iItem >= m_conditions.GetItemCount() || GetParent() == NULL)
        return;
    // Emptied before the request goes out, so the previous condition's rows neither stay visible
    // nor take pushed quotes while the answer is on its way.
    ClearResults();
    const CString strCondition = m_conditions.GetItemText(pView->iItem, 0);
    const int nTab = m_groups.GetCurSel();
    char szGroup[TEXT_LIMIT + 1] = "";
    if (nTab >= 0)
    {
        TCITEMA item;
        memset(&item, 0, sizeof(item));
        item.mask = TCIF_TEXT;
        item.pszText = szGroup;
        item.cchTextMax = sizeof(szGroup);
        m_groups.GetItem(nTab, &item);
    }
    // The fallback text: condition C of group G shows "G-C" when the file has no value for it, and
    // then no request is sent. A value that is not empty replaces the text and sends the request.
    m_strDescription = CString(szGroup) + "-" + strCondition;
    CString strValue;
    if (CPublicData::ReadProfileString(szGroup, strCondition, strValue, ConditionFile()) && !strValue.IsEmpty())
    {
        m_strDescription = Cut(strValue);
        SendConditionRequest(strCondition, AddressToField32(this));
    }
    UpdateData(FALSE);
}

// ---------------------------------------------------------------------------
// Answers

LRESULT QajDlgSrvCondition::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // A count of zero drops the event; any other count tells TakeAnswer how many bytes it may
    // read.
    if (const long lBytes = CompleteAnswerBytes(pEvent))
        TakeAnswer(pEvent->pPacket, lBytes);
    return 0;
}

void QajDlgSrvCondition::TakeAnswer(const BYTE* pPacket, long lBytes)
{
    // The length is tested before anything reads the packet, because the type, the requester and
    // the count all lie in the 20-byte head.
    if (pPacket == NULL || lBytes < HEAD_SIZE || !IsAnswerOfLastRequest(pPacket))
        return;
    const WORD wType = Read<WORD>(pPacket);
    const short nCount = Read<short>(pPacket + 16);
    // Pushes are handled ahead of the requester check, as they are matched to the rows by stock
    // key and not by the field at 4.
    if (wType == PUSHED_QUOTES)
    {
        if (nCount > 0)
            ApplyPushedQuotes(pPacket, lBytes);
        return;
    }
    // Answers to other requesters can belong to the same request cycle, so the field at 4 must
    // equal the one this window sent.
    if (Read<DWORD>(pPacket + 4) != AddressToField32(this))
        return;
    // The count is not tested for this type, so an answer without stocks still reaches FillResults
    // and leaves an empty list.
    if (wType == CONDITION_PACKET_TYPE)
        FillResults(pPacket, lBytes);
    else if (wType == REALTIME_ANSWER && nCount > 0)
        ApplyRealTimeQuotes(pPacket, lBytes);
}

// Empties the rows, the requested stocks and the index together: the index holds positions in the
// other two, and a stale one could put a price on the wrong row. The rows go before the list's
// items, so a text request in between finds no row and gets an empty text.
void QajDlgSrvCondition::ClearResults()
{
    m_rows.clear();
    m_resultStocks.RemoveAll();
    m_resultIndex.clear();
    if (m_results.m_hWnd != NULL)
        m_results.DeleteAllItems();
}

StockEntry* QajDlgSrvCondition::GetResultStock(int nRow) const
{
    return nRow >= 0 && nRow < GetResultCount() ? m_rows[nRow].pEntry : NULL;
}

CString QajDlgSrvCondition::GetResultText(int nRow, int nSubItem) const
{
    if (nRow < 0 || nRow >= GetResultCount() || nSubItem < 0 || nSubItem > SUBITEM_RISE)
        return CString();
    return CString(m_rows[nRow].aszText[nSubItem]);
}

// Changes only the stored text, cut to 31 bytes and a zero. The list does not notice, so the
// caller has to invalidate it or redraw the row.
void QajDlgSrvCondition::SetResultText(int nRow, int nSubItem, LPCSTR lpszText)
{
    if (nRow >= 0 && nRow < GetResultCount() && nSubItem >= 0 && nSubItem <= SUBITEM_RISE)
        lstrcpynA(m_rows[nRow].aszText[nSubItem], lpszText, sizeof(m_rows[nRow].aszText[nSubItem]));
}

void QajDlgSrvCondition::OnGetResultInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVDISPINFOA* pInfo = (NMLVDISPINFOA*)pNMHDR;
    if (pResult != NULL)
        *pResult = 0;
    if (pInfo == NULL)
        return;
    LVITEMA& item = pInfo->item;
    // The list's count and m_rows change one after the other, so the list can ask for a row that
    // is not there; it then gets an empty text and a null entry.
    const bool bRow = item.iItem >= 0 && item.iItem < GetResultCount();
    if ((item.mask & LVIF_TEXT) && item.pszText != NULL && item.cchTextMax > 0)
    {
        const bool bColumn = item.iSubItem >= 0 && item.iSubItem <= SUBITEM_RISE;
        lstrcpynA(item.pszText, bRow && bColumn ? m_rows[item.iItem].aszText[item.iSubItem] : "", item.cchTextMax);
    }
    if (item.mask & LVIF_PARAM)
        item.lParam = bRow ? (LPARAM)m_rows[item.iItem].pEntry : 0;
    if (item.mask & LVIF_IMAGE)
        item.iImage = -1;
}

// Replaces the rows with the answer's stocks, in the answer's order. Keys for which no entry is
// found are skipped, so there can be fewer rows than keys. Without an active page frame the
// current rows are kept.
void QajDlgSrvCondition::FillResults(const BYTE* pAnswer, long lBytes)
{
    if (GetActiveChildFrame() == NULL)
        return;
    ClearResults();
    std::vector<StockKey> keys;
    ReadConditionAnswerKeys(pAnswer, (size_t)lBytes, keys);
    for (const StockKey& key : keys)
    {
        StockEntry* pEntry = FindStockByKeyOrCurrent(&key, 0);
        if (pEntry == NULL)
            continue;
        ResultRow row;
        // Leaves the price, opening and rise texts empty until quotes arrive. ResultRow must stay
        // plain data for this to be valid.
        memset(&row, 0, sizeof(row));
        row.pEntry = pEntry;
        char szCode[7];
        lstrcpynA(row.aszText[SUBITEM_CODE], StockCodeText(pEntry->m_key, szCode), sizeof(row.aszText[SUBITEM_CODE]));
        lstrcpynA(row.aszText[SUBITEM_NAME], pEntry->GetName(), sizeof(row.aszText[SUBITEM_NAME]));
        m_rows.push_back(row);
    }
    // The rows come in one step: the list asks for what it shows.
    m_results.SetItemCountEx((int)m_rows.size(), 0);
    m_results.Invalidate();
    RequestResultQuotes();
}

void QajDlgSrvCondition::RequestResultQuotes()
{
    const int nItems = GetResultCount();
    if (nItems <= 0 || GetActiveChildFrame() == NULL)
        return;
    // All parts of the request share this one serial. It is taken after the early return, so an
    // empty list does not use one up.
    const BYTE cSerial = AdvanceRequestIndex(1);
    m_nRealTimeSerial = cSerial;
    m_resultStocks.RemoveAll();
    m_resultIndex.clear();
    for (int i = 0; i < nItems; i++)
    {
        StockEntry* pEntry = m_rows[i].pEntry;
        // Added without any condition, so that position i here is also row i; FindResultByKey and
        // the Apply methods depend on that. The index below takes a security once: if it is in
        // rows 3 and 8, emplace keeps 3 and its quotes go to row 3.
        m_resultStocks.Add(pEntry);
        // Entries without a market type or code are never matched.
        if (pEntry != NULL && pEntry->m_key.wMarketType != 0 && pEntry->m_key.szCode[0] != '\0')
            m_resultIndex.emplace(CodeIdentity(pEntry->m_key), i);
    }
    // One request holds as many keys as its int16 length allows; more hits
    // take more requests of the same cycle.
    CPtrArray packets;
    CDWordArray lengths;
    // A request holds (32767 - 20) / 8 = 4093 keys, so 5000 hits make two parts, of 4093 and 907
    // keys.
    for (INT_PTR nFirst = 0; nFirst < m_resultStocks.GetSize(); nFirst += REALTIME_KEYS_PER_REQUEST)
    {
        CPtrArray part;
        for (INT_PTR i = nFirst; i < m_resultStocks.GetSize() && i < nFirst + REALTIME_KEYS_PER_REQUEST; i++)
            part.Add(m_resultStocks[i]);
        short nLength = 0;
        BYTE* pPacket =
            CKqGridTable::MakeRealTimeRequest(part, cSerial, nLength, (long)AddressToField32(this), NULL);
        // A part that could not be built is left out, and the remaining parts are still sent.
        if (pPacket == NULL || nLength <= 0)
        {
            delete[] pPacket;
            continue;
        }
        // The packet and its length are added together, so one index serves both arrays.
        packets.Add(pPacket);
        lengths.Add((DWORD)nLength);
    }
    if (packets.GetSize() == 0)
        return;
    // The submitter is given a copy, so whatever it does to the array cannot shift m_resultStocks
    // against the rows.
    CPtrArray stocks;
    stocks.Append(m_resultStocks);
    // The submitter takes the packets it routes; without one none leaves.
    if (g_pfnSubmitRequests != NULL)
        g_pfnSubmitRequests(cSerial, &packets, &lengths, &stocks, REALTIME_FLAGS);
    // Frees what is still in the array: every packet when there is no submitter, otherwise those
    // it did not take out.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] (BYTE*)packets[i];
}

// The market type fills the low 16 bits and up to six characters follow, 8 bits each, the first
// one lowest. Market type 1 with code "600000" gives 0x3030303030360001. The loop stops at the
// terminator, so leftover bytes behind a shorter code do not make equal securities differ.
unsigned long long QajDlgSrvCondition::CodeIdentity(const StockKey& key)
{
    unsigned long long nIdentity = key.wMarketType;
    for (int i = 0; i < 6; i++)
    {
        char c = key.szCode[i];
        if (c == '\0')
            break;
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        // Without the cast to BYTE a character above 0x7F would be sign-extended and overwrite the
        // bits of the characters after it.
        nIdentity |= (unsigned long long)(BYTE)c << (16 + 8 * i);
    }
    return nIdentity;
}

// Sets nIndex to -1 and returns null for a security that is not among the hits, which the callers
// skip.
StockEntry* QajDlgSrvCondition::FindResultByKey(const StockKey& key, int& nIndex) const
{
    nIndex = -1;
    const auto found = m_resultIndex.find(CodeIdentity(key));
    if (found == m_resultIndex.end() || found->second >= m_resultStocks.GetSize())
        return NULL;
    nIndex = found->second;
    return (StockEntry*)m_resultStocks[nIndex];
}

void QajDlgSrvCondition::ShowPrice(int nItem, StockEntry* pEntry, const StockKey& key, int nSubItem, long lPrice)
{
    char szText[32];
    FormatQuoteValue(lPrice, pEntry->m_lRefPrice, GetPriceUnit(&key), GetDisplayDecimals(&key), szText, 0);
    SetResultText(nItem, nSubItem, szText);
}

// Passes the difference times 100 with the reference as its unit: at a reference of 1000 and a
// price of 1025 that is 2500 over 1000, or 2.50 percent. A price or reference of zero or less
// shows the no-value text, which also keeps the unit from being 0.
void QajDlgSrvCondition::ShowRise(int nItem, StockEntry* pEntry, const StockKey&, long lPrice)
{
    char szText[32];
    const long lReference = pEntry->m_lRefPrice;
    if (lPrice > 0 && lReference > 0)
        // The rise in percent of the reference, with its sign.
        FormatQuoteDouble(((double)lPrice - (double)lReference) * 100.0, 0, lReference, 2, szText, QUOTE_PERCENT);
    else
        strcpy(szText, g_szNoValueText);
    SetResultText(nItem, SUBITEM_RISE, szText);
}

void QajDlgSrvCondition::ApplyRealTimeQuotes(const BYTE* pAnswer, long lBytes)
{
    std::vector<ScreeningQuote> quotes;
    ReadRealTimeQuotes(pAnswer, lBytes, quotes);
    for (const ScreeningQuote& quote : quotes)
    {
        int nIndex = -1;
        // Matched by key and not by position, so the answers to several partial requests can come
        // in any order.
        StockEntry* pEntry = FindResultByKey(quote.key, nIndex);
        if (pEntry == NULL || nIndex >= GetResultCount())
            continue;
        ShowPrice(nIndex, pEntry, quote.key, SUBITEM_PRICE, quote.lNewest);
        ShowPrice(nIndex, pEntry, quote.key, SUBITEM_OPEN, quote.lOpen);
        ShowRise(nIndex, pEntry, quote.key, quote.lNewest);
    }
    // One repaint after the loop, as an answer can touch many rows; ApplyPushedQuotes redraws just
    // the rows it changed.
    m_results.Invalidate();
}

void QajDlgSrvCondition::ApplyPushedQuotes(const BYTE* pAnswer, long lBytes)
{
    std::vector<ScreeningQuote> quotes;
    ReadPushedQuotes(pAnswer, lBytes, quotes);
    for (const ScreeningQuote& quote : quotes)
    {
        int nIndex = -1;
        StockEntry* pEntry = FindResultByKey(quote.key, nIndex);
        if (pEntry == NULL || nIndex >= GetResultCount())
            continue;
        // A push carries no opening price and its lOpen is 0, so that column is left as the
        // real-time answer filled it.
        ShowPrice(nIndex, pEntry, quote.key, SUBITEM_PRICE, quote.lNewest);
        ShowRise(nIndex, pEntry, quote.key, quote.lNewest);
        m_results.RedrawItems(nIndex, nIndex);
    }
}

// ---------------------------------------------------------------------------
// Buttons

void QajDlgSrvCondition::OnExplain()
{
    // The description and the result list occupy the same rectangle, so one has to be hidden when
    // the other is shown. Layout applies the same flag again after each resize.
    m_bDescriptionShown = !m_bDescriptionShown;
    if (CWnd* pEdit = GetDlgItem(IDC_SCR_DESCRIPTION))
        pEdit->ShowWindow(m_bDescriptionShown ? SW_SHOW : SW_HIDE);
    m_results.ShowWindow(m_bDescriptionShown ? SW_HIDE : SW_SHOW);
}

// IDOK is mapped here so that Enter does not close the window; the base OnOK would call EndDialog,
// which hides a modeless dialog without destroying it.
void QajDlgSrvCondition::OnNothing()
{
}

void QajDlgSrvCondition::OnOK()
{
}

void QajDlgSrvCondition::OnCancel()
{
    // Replaces the base's EndDialog, which would leave the modeless window hidden but alive.
    DestroyWindow();
}

void QajDlgSrvCondition::OnCloseButton()
{
    OnCancel();
}

StockEntry* QajDlgSrvCondition::SelectedStock()
{
    // With nothing marked GetSelectionMark gives -1, which GetResultStock turns into null.
    return GetResultStock(m_results.GetSelectionMark());
}

// Acts only when a stock is chosen and the active frame's current page is a CViewCutPage; any null
// along the way makes the button do nothing. OnTech follows the same path.
void QajDlgSrvCondition::OnTrend()
{
    StockEntry* pEntry = SelectedStock();
    CKqChildFrame* pFrame = pEntry != NULL ? GetActiveChildFrame() : NULL;
    CViewCutPage* pView = pFrame != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetActiveCutPage()) : NULL;
    if (pView != NULL)
        pView->ShowStockTrend(pEntry, 0, NULL);
}

void QajDlgSrvCondition::OnTech()
{
    StockEntry* pEntry = SelectedStock();
    CKqChildFrame* pFrame = pEntry != NULL ? GetActiveChildFrame() : NULL;
    CViewCutPage* pView = pFrame != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetActiveCutPage()) : NULL;
    if (pView != NULL)
        pView->ShowStockTech(pEntry);
}

LRESULT QajDlgSrvCondition::OnListNotify(WPARAM wParam, LPARAM)
{
    // The kind is the one given to m_results in OnInitDialog; notices with another kind are
    // ignored.
    if (wParam != RESULT_LIST_KIND)
        return 0;
    StockEntry* pEntry = SelectedStock();
    if (pEntry == NULL)
        return 0;
    CKqChildFrame* pFrame = CreatePageFrame(PAGE_FRAME_ANY, 1, NULL, NULL, NULL);
    if (pFrame == NULL)
        pFrame = CreatePageFrame(PAGE_FRAME_ANY, 1, NULL, NULL, NULL);
    if (pFrame != NULL && ::IsWindow(pFrame->GetSafeHwnd()))
    {
        DragDataParam choice;
        choice.SetCode(&pEntry->m_key);
        // SendMessage returns after the frame has handled the message, so the local choice is
        // still alive; a posted message would carry a dangling pointer.
        pFrame->SendMessage(g_nMsgCompileDragData, 4096, (LPARAM)&choice);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Layout

void QajDlgSrvCondition::OnSize(UINT nType, int cx, int cy)
{
    // Layout reads the client rectangle itself, so a call with 0, 0 skips the base and still lays
    // the controls out.
    if (cx != 0 || cy != 0)
        CPimBaseDialog::OnSize(nType, cx, cy);
    Layout();
}

void QajDlgSrvCondition::Layout()
{
    CWnd* pClose = GetDlgItem(IDC_SCR_CLOSE);
    CWnd* pEdit = GetDlgItem(IDC_SCR_DESCRIPTION);
    if (m_hWnd == NULL || pClose == NULL || pEdit == NULL || m_groups.m_hWnd == NULL || m_conditions.m_hWnd == NULL ||
        m_results.m_hWnd == NULL)
        return;
    // Zero means not measured yet. This has to run before the first MoveWindow below, while the
    // condition list still has its width from the template.
    if (s_nButtonHeight == 0)
    {
        CRect rcButton, rcList;
        pClose->GetWindowRect(&rcButton);
        m_conditions.GetWindowRect(&rcList);
        s_nButtonHeight = rcButton.Height();
        s_nButtonWidth = rcButton.Width();
        s_nConditionWidth = rcList.Width();
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    const int W = rcClient.Width(), H = rcClient.Height(), B = s_nButtonHeight;
    m_groups.MoveWindow(4, 2, W - 4, B - 3);
    // Stays empty when there is no tab to measure; T is then 0 and the lists start at 8.
    CRect rcTab(0, 0, 0, 0);
    m_groups.GetItemRect(0, &rcTab);
    const int T = rcTab.Height();
    // The lists end at H - B - 8, which leaves the button row free. With H 400, B 23 and T 18 the
    // height is 343, from 26 to 369, and 31 pixels remain below.
    const int nHeight = H - B - T - 16;
    m_conditions.MoveWindow(6, T + 8, s_nConditionWidth, nHeight);
    const int nRight = s_nConditionWidth + 10;
    m_results.MoveWindow(nRight, T + 8, W - s_nConditionWidth - 16, nHeight);
    pEdit->MoveWindow(nRight, T + 8, W - s_nConditionWidth - 16, nHeight);
    pEdit->ShowWindow(m_bDescriptionShown ? SW_SHOW : SW_HIDE);
    m_results.ShowWindow(m_bDescriptionShown ? SW_HIDE : SW_SHOW);
}

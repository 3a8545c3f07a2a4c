/*
 * Shows pairs of A and H shares with both prices and their gap, kept current by quote packets.
 * Opening fills the list from the pair file and starts a one-shot timer, which sends a single
 * batch for both sides of the pairs. TakeAnswer sorts incoming packets into two record walks; both
 * call ApplyPrice for a record and UpdateDifferences once at the end. m_items owns the heap-made
 * pairs, while the list rows and the shared request list refer to them, so the shared list has to
 * be emptied before the pairs are deleted.
 */
#include "features/hongkong/Stock2HKDlg.h"
#include "features/hongkong/HACompareItem.h"
#include "features/hongkong/HongKongRes.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/QuoteFormat.h"
#include "base/RealTimeRecord.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "chart/requests/AnswerFilters.h"
#include "market/MarketTable.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockKeyHelpers.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "pages/CommDataListeners.h"
#include "pages/PageFrames.h"
#include "pages/StockPageOpening.h"
#include "pages/WatchedStockRequests.h"
#include <stdlib.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CStock2HKDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CStock2HKDlg, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnPriceData)
    ON_MESSAGE(WM_LIST_NOTIFY, OnListDblClk)
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

const char PAIR_FILE[] = "HACompare.txt";
const BYTE LIST_KIND = 23;
const DWORD FULL_ROW_SELECT = 0x20;
const int COLUMN_WIDTH = 72;
const UINT REQUEST_DELAY = 800;
const int REQUEST_FLAGS = 0x801;
const WORD REALTIME_TYPE = 0x0201;
const WORD PUSHED_TYPE = 0x0A02;
// Byte offsets within packets: an answer record of type 0x0201 has its price 44 bytes after its
// own start, a pushed 0x0A02 record 8 bytes after its start.
const long HEAD_SIZE = 20;
const long PRICE_OFFSET = 44;
const long PUSH_RECORD_SIZE = 32;
const long PUSH_PRICE_OFFSET = 8;
const int PRICE_REQUEST_TAIL = 8;

// These are column numbers and must keep the order of kColumns: OnInitDialog inserts title i as
// column i, and the cell setters use these names.
enum
{
    SUBITEM_A_CODE,
    SUBITEM_H_CODE,
    SUBITEM_COMPANY,
    SUBITEM_H_PRICE,
    SUBITEM_A_PRICE,
    SUBITEM_DIFFERENCE,
    SUBITEM_PERCENT,
};

const char* const kColumns[] = {"A股", "H股", "公司", "H股(港元)", "A股(港元)", "差價(港元)", "差價(%)"};

// Written through the constructor's ppOwner, which Open points here.
CStock2HKDlg* s_pOpen = NULL;

// Copies instead of casting, since a packet field may lie at any alignment. T must be plain data,
// and the caller has to have checked that sizeof(T) bytes are there.
template <class T>
T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(value));
    return value;
}

} // namespace

CStock2HKDlg::CStock2HKDlg(CWnd* pParent, CStock2HKDlg** ppOwner)
    : CPimBaseDialog(IDD_STOCK_TO_HK, pParent), m_ppOwner(ppOwner)
{
    // The owner's pointer is set before Create, so code that runs during OnInitDialog already
    // finds the window through GetOpen.
    if (ppOwner != NULL)
    {
        SetOwnerRef(ppOwner);
        *ppOwner = this;
    }
    if (CPimBaseDialog::Create(IDD_STOCK_TO_HK, pParent))
    {
        CenterWindow(pParent);
        CPimBaseDialog::ShowWindow(SW_SHOW);
        AddCommDataListener(this, this);
    }
}

CStock2HKDlg::~CStock2HKDlg()
{
    // BuildPriceRequest hands this list the addresses of entries inside the pairs, so it is
    // emptied before the pairs are deleted below.
    AHCompareStockList().RemoveAll();
    AHCompareStockList().FreeExtra();
    RemoveCommDataListener(this);
    for (INT_PTR i = 0; i < m_items.GetSize(); i++)
        delete (HACompareItem*)m_items[i];
    m_items.RemoveAll();
    // ForgetRequester needs the 32-bit number that stands for this object, so the number is
    // released after it.
    ForgetRequester((long)AddressToField32(this));
    ReleaseAddressField32(this);
}

void CStock2HKDlg::Open(CWnd* pFrame)
{
    if (s_pOpen != NULL)
        return;
    new CStock2HKDlg(pFrame, &s_pOpen);
}

CStock2HKDlg* CStock2HKDlg::GetOpen()
{
    return s_pOpen;
}

void CStock2HKDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_ControlEx(pDX, IDC_STOCK_TO_HK_LIST, m_list);
}

BOOL CStock2HKDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_list.SetListType(LIST_KIND);
    m_list.SetExtendedStyle(FULL_ROW_SELECT);
    for (int i = 0; i < (int)(sizeof(kColumns) / sizeof(kColumns[0])); i++)
        m_list.InsertColumn(i, kColumns[i], LVCFMT_RIGHT, COLUMN_WIDTH);
    LoadPairs();
    // The timer id is the object's own address, which lets OnTimer tell it from timers of the base
    // class. Without pairs there is nothing to ask for and no timer starts.
    if (m_items.GetSize() > 0)
        SetTimer((UINT_PTR)this, REQUEST_DELAY, NULL);
    return TRUE;
}

// Left empty so that Enter does not run the base class's OnOK.
void CStock2HKDlg::OnOK()
{
}

// A modeless window has to be destroyed; EndDialog would merely hide it.
void CStock2HKDlg::OnCancel()
{
    DestroyWindow();
}

// ---------------------------------------------------------------------------
// The pairs

void CStock2HKDlg::LoadPairs()
{
    CFile file;
    // Falls back to a read-only open when write access is refused, as for a write-protected file.
    if (!file.Open(GetSysPath(SYSPATH_SETTING) + PAIR_FILE,
                   CFile::modeReadWrite | CFile::typeBinary | CFile::shareDenyNone) &&
        !file.Open(GetSysPath(SYSPATH_SETTING) + PAIR_FILE, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone))
        return;
    const ULONGLONG nLength = file.GetLength();
    // A pair file is a few lines; a huge one is no pair file.
    if (nLength == 0 || nLength > 0x100000)
        return;
    CString strText;
    char* pBuffer = strText.GetBuffer((int)nLength);
    const UINT nRead = file.Read(pBuffer, (UINT)nLength);
    strText.ReleaseBuffer((int)nRead);
    file.Close();
    // Without an active child frame the list stays empty, and OnInitDialog then starts no timer.
    if (GetActiveChildFrame() == NULL)
        return;
    CStringArray lines;
    SplitString(strText, "\r\n", lines);
    for (INT_PTR i = 0; i < lines.GetSize(); i++)
    {
        CStringArray fields;
        if (SplitString(lines[i], ",", fields) <= 1)
            continue;
        StockEntry* pA = FindStock(fields[0], 0, TEXT_SEARCH_CODE | TEXT_SEARCH_NO_DEFAULT, FALSE);
        StockEntry* pH = FindStock(fields[1], 0, TEXT_SEARCH_CODE | TEXT_SEARCH_NO_DEFAULT, FALSE);
        // Both codes have to be found; a line with one unknown code gives no row at all.
        if (pA == NULL || pH == NULL)
            continue;
        HACompareItem* pItem = new HACompareItem;
        pItem->aShare.CopyFrom(pA);
        pItem->hShare.CopyFrom(pH);
        // The pair joins m_items before its row exists, so a failed insertion still leaves it
        // owned and requested; ApplyPrice then stores its prices and skips the text because nItem
        // is -1.
        m_items.Add(pItem);
        const int nItem = m_list.InsertItem(m_list.GetItemCount(), pItem->aShare.GetCode());
        if (nItem >= 0)
        {
            m_list.SetItemText(nItem, SUBITEM_H_CODE, pItem->hShare.GetCode());
            m_list.SetItemText(nItem, SUBITEM_COMPANY, pItem->aShare.GetName());
            m_list.SetItemData(nItem, (DWORD_PTR)pItem);
        }
        pItem->nItem = nItem;
    }
}

// ---------------------------------------------------------------------------
// Requests

void CStock2HKDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != (UINT_PTR)this)
    {
        CPimBaseDialog::OnTimer(nIDEvent);
        return;
    }
    // Killed at the first tick, which makes the request a one-time one.
    KillTimer(nIDEvent);
    RequestPrices();
}

// The packet is head, one key of 8 bytes per pair and a zero tail: 3 pairs give 20 + 24 + 8 = 52
// bytes. The caller owns the buffer and frees it with delete[]. Building has a side effect as
// well: the chosen entries are added to AHCompareStockList.
BYTE* CStock2HKDlg::BuildPriceRequest(int nKind, BYTE cSerial, int& nLength)
{
    nLength = 0;
    const int nPairs = (int)m_items.GetSize();
    if (nPairs <= 0)
        return NULL;
    nLength = (int)HEAD_SIZE + 8 * nPairs + PRICE_REQUEST_TAIL;
    BYTE* pPacket = new BYTE[nLength];
    memset(pPacket, 0, nLength);
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = REALTIME_TYPE;
    head.cRequestIndex = cSerial;
    // The server's answer brings this number back, and TakeAnswer compares it to recognise its own
    // 0x0201 answers.
    head.lRequester = (long)AddressToField32(this);
    head.nCount = (short)nPairs;
    memcpy(pPacket, &head, sizeof(head));
    for (int i = 0; i < nPairs; i++)
    {
        HACompareItem* pItem = GetPair(i);
        StockEntry* pEntry = nKind == 0 ? &pItem->hShare : &pItem->aShare;
        memcpy(pPacket + HEAD_SIZE + 8 * i, &pEntry->m_key, sizeof(StockKey));
        AHCompareStockList().Add(pEntry);
    }
    return pPacket;
}

void CStock2HKDlg::RequestPrices()
{
    if (GetActiveChildFrame() == NULL)
        return;
    const BYTE cSerial = AdvanceRequestIndex(1);
    CPtrArray packets;
    CDWordArray lengths;
    // The batch for the pairs themselves is built anew each time.
    AHCompareStockList().RemoveAll();
    // The H entries enter the shared list before the A entries, the reverse of the packet order
    // made by InsertAt below.
    for (int nKind = 0; nKind <= 1; nKind++)
    {
        int nLength = 0;
        BYTE* pPacket = BuildPriceRequest(nKind, cSerial, nLength);
        if (pPacket == NULL || nLength <= 0)
        {
            delete[] pPacket;
            continue;
        }
        // Each goes first: the A request precedes the H request.
        packets.InsertAt(0, pPacket);
        lengths.InsertAt(0, (DWORD)nLength);
    }
    // Packets added here are released by the delete[] loop at the end, so they have to come from
    // new BYTE[] too.
    BuildInitRequests(packets, lengths);
    if (packets.GetSize() == 0)
        return;
    CPtrArray stocks;
    stocks.Append(AHCompareStockList());
    // The arrays are locals and the packets are freed right after, so the hook must be done with
    // them when it returns.
    if (g_pfnSubmitRequests != NULL)
        g_pfnSubmitRequests(cSerial, &packets, &lengths, &stocks, REQUEST_FLAGS);
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] (BYTE*)packets[i];
}

// ---------------------------------------------------------------------------
// Answers

LRESULT CStock2HKDlg::OnPriceData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    if (const long lBytes = CompleteAnswerBytes(pEvent))
        TakeAnswer(pEvent->pPacket, lBytes);
    return 0;
}

void CStock2HKDlg::TakeAnswer(const BYTE* pPacket, long lBytes)
{
    if (pPacket == NULL || lBytes < HEAD_SIZE || !IsAnswerOfLastRequest(pPacket))
        return;
    const WORD wType = Read<WORD>(pPacket);
    const short nCount = Read<short>(pPacket + 16);
    if (nCount <= 0)
        return;
    // Pushed packets are taken without a requester check, while a real-time answer must carry this
    // window's number.
    if (wType == PUSHED_TYPE)
        ApplyPushedAnswer(pPacket, lBytes);
    else if (wType == REALTIME_TYPE && Read<DWORD>(pPacket + 4) == AddressToField32(this))
        ApplyRealTimeAnswer(pPacket, lBytes);
}

void CStock2HKDlg::ApplyRealTimeAnswer(const BYTE* pAnswer, long lBytes)
{
    const int nCount = Read<short>(pAnswer + 16);
    const StockKey headKey = Read<StockKey>(pAnswer + 8);
    long lPos = HEAD_SIZE;
    for (int i = 0; i < nCount; i++)
    {
        if (lBytes - lPos < REALTIME_ENTRY_HEAD)
            break;
        const StockKey key = Read<StockKey>(pAnswer + lPos);
        // The record's own market decides its size; the head's market is the substitute when that
        // gives none.
        int nBody = GetRealTimeBodySize(key.wMarketType);
        if (nBody <= 0)
            nBody = GetRealTimeBodySize(headKey.wMarketType);
        // The record must reach past its price, so at least 44 + 4 = 48 bytes are required before
        // it is read.
        const long lRecord = REALTIME_ENTRY_HEAD + nBody;
        // Without a body size the next record cannot be found: the walk
        // ends, as it does at a record that did not arrive whole.
        if (nBody <= 0 || lRecord < PRICE_OFFSET + 4 || lBytes - lPos < lRecord)
            break;
        ApplyPrice(key, Read<long>(pAnswer + lPos + PRICE_OFFSET));
        lPos += lRecord;
    }
    UpdateDifferences();
}

void CStock2HKDlg::ApplyPushedAnswer(const BYTE* pAnswer, long lBytes)
{
    const long lCount = Read<short>(pAnswer + 16);
    // The smaller of the announced and the arrived count is used: 120 bytes hold (120 - 20) / 32 =
    // 3 whole records even if the head says 5.
    const long lWhole = (lBytes - HEAD_SIZE) / PUSH_RECORD_SIZE;
    const long lRecords = lCount < lWhole ? lCount : lWhole;
    for (long i = 0; i < lRecords; i++)
    {
        const BYTE* pRecord = pAnswer + HEAD_SIZE + i * PUSH_RECORD_SIZE;
        ApplyPrice(Read<StockKey>(pRecord), Read<long>(pRecord + PUSH_PRICE_OFFSET));
    }
    UpdateDifferences();
}

HACompareItem* CStock2HKDlg::FindItemByKey(const StockKey& key, StockEntry*& pEntry, bool& bAShare) const
{
    pEntry = NULL;
    // The top four bits choose the side: 0x1101 gives 0x1000, an A share. For other classes
    // bAShare is left unset, so callers must test the returned pair first.
    const WORD wClass = key.wMarketType & 0xF000;
    if (wClass != 0x1000 && wClass != 0x2000)
        return NULL;
    bAShare = wClass == 0x1000;
    for (INT_PTR i = 0; i < m_items.GetSize(); i++)
    {
        HACompareItem* pItem = GetPair((int)i);
        StockEntry* pShare = bAShare ? &pItem->aShare : &pItem->hShare;
        if (IsSameCode(&pShare->m_key, &key))
        {
            pEntry = pShare;
            return pItem;
        }
    }
    return NULL;
}

void CStock2HKDlg::ApplyPrice(const StockKey& key, long lPrice)
{
    StockEntry* pEntry = NULL;
    bool bAShare = false;
    HACompareItem* pItem = FindItemByKey(key, pEntry, bAShare);
    if (pItem == NULL || pEntry->m_key.wMarketType == 0 || pEntry->m_key.szCode[0] == '\0')
        return;
    char szText[32];
    FormatQuoteValue(lPrice, pEntry->m_lRefPrice, GetPriceUnit(&key), GetDisplayDecimals(&key), szText, 0);
    // The number after the direction character; the placeholder gives 0.
    const float fPrice = strcmp(szText, g_szNoValueText) == 0 || szText[0] == '\0' ? 0.0f : (float)atof(szText + 1);
    if (bAShare)
        pItem->fAPrice = fPrice;
    else
        pItem->fHPrice = fPrice;
    if (pItem->nItem >= 0)
        m_list.SetItemText(pItem->nItem, bAShare ? SUBITEM_A_PRICE : SUBITEM_H_PRICE, szText);
}

void CStock2HKDlg::UpdateDifferences()
{
    const int nItems = m_list.GetItemCount();
    for (int i = 0; i < nItems; i++)
    {
        const HACompareItem* pItem = (const HACompareItem*)m_list.GetItemData(i);
        // Waiting for both prices also keeps the division below from having a zero divisor.
        if (pItem == NULL || pItem->fAPrice == 0 || pItem->fHPrice == 0)
            continue;
        CString strText;
        strText.Format("%.2f", pItem->fHPrice - pItem->fAPrice);
        m_list.SetItemText(i, SUBITEM_DIFFERENCE, strText);
        // With H at 8.00 and A at 10.00 the difference is -2.00 and the percentage -2 / 10 * 100 =
        // -20.00.
        strText.Format("%.2f", (pItem->fHPrice - pItem->fAPrice) / pItem->fAPrice * 100);
        m_list.SetItemText(i, SUBITEM_PERCENT, strText);
    }
}

// ---------------------------------------------------------------------------
// Double click

LRESULT CStock2HKDlg::OnListDblClk(WPARAM, LPARAM)
{
    const int nItem = m_list.GetSelectionMark();
    if (nItem < 0)
        return 0;
    HACompareItem* pItem = (HACompareItem*)m_list.GetItemData(nItem);
    if (pItem == NULL)
        return 0;
    CRect rcItem;
    if (!m_list.GetItemRect(nItem, &rcItem, LVIR_BOUNDS))
        return 0;
    // The row's rectangle is moved to screen coordinates because GetCursorPos reports those.
    m_list.ClientToScreen(&rcItem);
    POINT pt;
    ::GetCursorPos(&pt);
    // With both columns 72 wide and the row starting at x = 100, 100 to 171 is the A code and 172
    // to 243 the H code; a click further right opens nothing.
    const int nFirst = m_list.GetColumnWidth(0);
    const int nSecond = m_list.GetColumnWidth(1);
    StockEntry* pEntry = NULL;
    if (pt.x >= rcItem.left && pt.x < rcItem.left + nFirst)
        pEntry = &pItem->aShare;
    else if (pt.x >= rcItem.left + nFirst && pt.x < rcItem.left + nFirst + nSecond)
        pEntry = &pItem->hShare;
    if (pEntry != NULL)
        OpenStockFromReport(pEntry, NULL, NULL, 0);
    return 0;
}

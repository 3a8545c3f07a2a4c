/*
 * Keeps one raw queue record and rebuilds the paged broker list from it. An answer to
 * MakeQueueRequest is filtered in OnQuoteData, cut down to this stock's record in TakeQueue and
 * listed by BuildList; CopyQueue joins the same path with a record taken from another table. The
 * mouse handlers work backwards from the displayed text through BrokerOfText, so the entry format
 * written in BuildList and the parsing there must change together. BuildFields has to run before a
 * list is built, because it sets the mode and the rows per page that paging depends on.
 */
#include "chart/side/DrawRHKBrokerQueue.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/viewhost/KqView.h"
#include "controls/KqDataTip.h"
#include "market/BrokerTable.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include <algorithm>
#include <new>

namespace {
// Shared by all tables of this class. Each constructor sets it again from the page style, and
// BuildFields copies it, so a table already built keeps its own row count until it is built again.
int s_nRowsPerPage = 10;

enum
{
    RECORD_HEAD = 20,
    COLOR_TITLE_BACK = 0xFFCECE,
};

// Gives the leading character that marks a level's entries. It cycles through three codes, so
// neighbouring levels differ: levels 1, 2 and 3 get '`', '^' and '~', and level 4 starts again
// with '`'.
char LevelCode(int nLevel)
{
    switch (nLevel % 3)
    {
    case 1: return '`';
    case 2: return '^';
    default: return '~';
    }
}

// For fixed-width fields that may fill their whole width without a terminating zero: reading stops
// at the first zero or after n bytes.
CString Terminated(const char* p, size_t n)
{
    return CString(p, (int)strnlen(p, n));
}
} // namespace

int CDrawRHKBrokerQueue::GetRowsPerPageSetting()
{
    return s_nRowsPerPage;
}

CDrawRHKBrokerQueue::CDrawRHKBrokerQueue(int nSide) : m_nSide((short)nSide), m_nMode(BROKER_MODE_NUMBERS)
{
    AddStyle(0x4001000);
    // Static because m_pTitleBack keeps the address after the constructor has returned.
    static COLORREF s_crTitle = COLOR_TITLE_BACK;
    m_pTitleBack = &s_crTitle;
    SetName("[港股-经纪龙虎榜]");
    s_nRowsPerPage = GetDisplaySettings()->TestPageStyle(0x84) != 0 ? 10 : 7;
}

int CDrawRHKBrokerQueue::BuildFields(CKqView* pView, int nMode)
{
    m_nMode = (short)nMode;
    m_nRowsPerPage = s_nRowsPerPage;
    const int nColumns = nMode == BROKER_MODE_NUMBERS ? 4 : 2;
    RTableCell columns[4];
    for (int i = 0; i < nColumns; i++)
    {
        columns[i] = MakeRTableCell("123456", 0x0A00);
        columns[i].wAlign = 0;
    }
    RTableCell row = MakeRTableCell("", 0);
    // Entries leave out the extra grid row added below: 10 rows of four number columns hold 40
    // entries, 7 rows of two name columns hold 14.
    m_nEntriesPerPage = m_nRowsPerPage * nColumns;
    FontStyleItem* pFont = GetDisplaySettings()->FindFontItem(2026);
    if (pFont == NULL)
        pFont = GetDisplaySettings()->FindFontItem(2003);
    const int nResult = InitTable(0xFFFF, nColumns, m_nRowsPerPage + 1, 1, pFont, 6, 1, 1,
                                  SideColor(SIDE_COLOR_HLINE), SideColor(SIDE_COLOR_VLINE), columns, nColumns, &row, 1,
                                  pView);
    SetRowCount(m_nRowsPerPage + 1);
    return nResult;
}

void CDrawRHKBrokerQueue::SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView)
{
    CDrawRTable::SetStocks(pStocks, nCount, pView);
    ClearPages();
    SetRowCount(m_nRowsPerPage + 1);
}

BYTE* CDrawRHKBrokerQueue::MakeQueueRequest(BYTE cIndex, int* pnLength)
{
    if (m_pStock == NULL)
        return NULL;
    BYTE* pPacket = new BYTE[28];
    memset(pPacket, 0, 28);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = BROKER_QUEUE_ANSWER;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = RequesterFieldOf(this);
    pHead->key = m_pStock->m_key;
    pHead->nCount = 1;
    // The key goes in twice, once in the head and once as the single list item that nCount
    // announces.
    memcpy(pPacket + sizeof(PacketHead), &m_pStock->m_key, sizeof(StockKey));
    if (pnLength != NULL)
        *pnLength = 28;
    return pPacket;
}

void CDrawRHKBrokerQueue::OnQuoteData(CommEventRecord* pEvent, CKqView*)
{
    // The received length must cover a whole head before any field of the packet is read.
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead) || m_pStock == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    WORD wType;
    memcpy(&wType, pPacket, 2);
    if (wType != BROKER_QUEUE_ANSWER || !IsAnswerOfLastRequest(pPacket) || !IsMyStockAnswer(pPacket, NULL))
        return;
    TakeQueue(pPacket, (int)pEvent->lReceived);
}

void CDrawRHKBrokerQueue::TakeQueue(const BYTE* pPacket, int nLength)
{
    if (pPacket == NULL || nLength < RECORD_HEAD || m_pStock == NULL)
        return;
    long lCount;
    memcpy(&lCount, pPacket + 16, 4);
    // No records, or none for this stock further down, leaves the present list untouched; the old
    // record is dropped only once a matching one is found.
    if (lCount <= 0)
        return;
    // The walk over records of 20 + 8n bytes stays inside the packet.
    const int nAt = FindCountedRecord(pPacket, nLength, m_pStock);
    if (nAt < 0)
        return;
    // The found position counts from the first record, not from the start of the packet, so the
    // packet's own 20 bytes are added.
    const BYTE* pRecord = pPacket + RECORD_HEAD + nAt;
    long lEntries;
    memcpy(&lEntries, pRecord + 16, 4);
    m_record.clear();
    if (lEntries >= 1 && lEntries <= BROKER_QUEUE_MAX_ENTRIES)
    {
        try
        {
            // Copied because the record must outlive the packet: BuildList and CopyQueue read it
            // later. Three entries make 20 + 24 = 44 bytes, and the limit of 80 entries caps it at
            // 660.
            m_record.assign(pRecord, pRecord + RECORD_HEAD + 8 * lEntries);
        }
        catch (const std::bad_alloc&)
        {
            // When memory runs out the table carries on with an empty record, which BuildList
            // shows as an empty page.
            m_record.clear();
        }
    }
    BuildList();
}

void CDrawRHKBrokerQueue::CopyQueue(const CDrawRHKBrokerQueue* pOther)
{
    // A record begins with its stock key, so comparing its first bytes tells whether it belongs to
    // this table's security.
    if (pOther == NULL || pOther->m_record.empty() || m_pStock == NULL ||
        memcmp(pOther->m_record.data(), &m_pStock->m_key, sizeof(StockKey)) != 0)
        return;
    m_record = pOther->m_record;
    BuildList();
}

void CDrawRHKBrokerQueue::BuildList()
{
    ClearPages();
    // Cells are numbered row by row: with four columns, cell 5 is column 1 of row 1. The lower
    // limit of 1 avoids a division by zero while there are no columns.
    for (int i = 0; i < GetCellCount(); i++)
        SetCellText(i % std::max(1, GetColumnCount()), i / std::max(1, GetColumnCount()), "");
    SetRowCount(m_nRowsPerPage + 1);
    if (m_record.size() < RECORD_HEAD)
    {
        ShowPage(0);
        return;
    }
    long lEntries;
    memcpy(&lEntries, m_record.data() + 16, 4);
    const BrokerQueueEntry* pEntries = reinterpret_cast<const BrokerQueueEntry*>(m_record.data() + RECORD_HEAD);
    // Entries of this side and the level headers they need.
    int nMine = 0, nLevels = 0;
    short nLast = 0;
    for (long i = 0; i < lEntries; i++)
    {
        if (pEntries[i].nSide != m_nSide)
            continue;
        nMine++;
        // The test for nLevels == 0 is needed because an entry's level may itself be 0, the
        // starting value of nLast. Equal levels are expected side by side; a level that comes back
        // after another one gets a second header.
        if (nLevels == 0 || pEntries[i].nLevel != nLast)
            nLevels++;
        nLast = pEntries[i].nLevel;
    }
    // Levels -1, -1 and -2 need 3 + 2 = 5 places. Entries without a number are counted but not
    // listed later, so this is an upper bound for k.
    SetPageCapacity(nMine + nLevels);
    int k = 0, L = 0;
    nLast = 0;
    bool bFirst = true;
    for (long i = 0; i < lEntries; i++)
    {
        const BrokerQueueEntry& e = pEntries[i];
        if (e.nSide != m_nSide)
            continue;
        // The header is written before the check for an empty number, so a level without brokers
        // still shows up.
        if (bFirst || e.nLevel != nLast)
        {
            L++;
            CString strHeader;
            // The sign comes from the side and not from the number, hence abs: level -2 on the
            // buying side ends in "-2s". BrokerOfText recognises headers by that final 's'
            // together with a sign.
            strHeader.Format("%c %s%ds", LevelCode(L), m_nSide == BROKER_SIDE_BUY ? " -" : " +", abs(e.nLevel));
            PutEntry(k++, strHeader);
        }
        bFirst = false;
        nLast = e.nLevel;
        if (e.number[0] == '\0')
            continue;
        CString strNumber = Terminated(e.number, 4);
        CString strShown = strNumber;
        if (m_nMode != BROKER_MODE_NUMBERS)
        {
            const BrokerRecord* pBroker = FindBrokerInfo(strNumber);
            // A broker that is not found, or has no name in the chosen language, is listed by its
            // number.
            if (pBroker != NULL)
            {
                const CString strName = m_nMode == BROKER_MODE_ENGLISH ? Terminated(pBroker->szSecondName, 36)
                                                                      : Terminated(pBroker->szName, 36);
                if (!strName.IsEmpty())
                    strShown = strName;
            }
        }
        CString strEntry;
        strEntry.Format("%c %s", LevelCode(L), (LPCSTR)strShown);
        PutEntry(k++, strEntry);
    }
    ShowPage(0);
}

CString CDrawRHKBrokerQueue::BrokerOfText(const CString& strText)
{
    if (strText.GetLength() <= 3 || strText == GetNoValueText())
        return CString();
    if (strText[strText.GetLength() - 1] == 's' && (strText.Find('+') >= 0 || strText.Find('-') >= 0))
        return CString();
    // Drops the level code and the blank that BuildList puts in front: "^ 0123" gives "0123".
    return strText.Mid(2);
}

CString CDrawRHKBrokerQueue::TipText(const CString& strBroker)
{
    const BrokerRecord* pBroker = FindBrokerInfo(strBroker);
    CString str;
    if (pBroker == NULL)
        return "经纪名：无\r\nName:无\r\n代码：";
    str.Format("经纪名：%s\r\nName:%s\r\n代码：", (LPCSTR)Terminated(pBroker->szName, 36),
               (LPCSTR)Terminated(pBroker->szSecondName, 36));
    for (long i = 0; i < pBroker->nCodes && i < BROKER_MAX_CODES; i++)
        str += pBroker->GetCode((int)i) + " ";
    return str;
}

int CDrawRHKBrokerQueue::OnLButtonDown(int, POINT point)
{
    if (!IsVisible() || !::PtInRect(&m_rect, point))
        return 0;
    CString strText;
    const int nHit = HitPaged(point, &strText);
    if (nHit == -2)
        return 1;
    if (nHit <= 0)
        return 0;
    const CString strBroker = BrokerOfText(strText);
    if (strBroker.IsEmpty())
        return 0;
    CWnd* pWnd = m_pView != NULL ? m_pView->GetHostWnd() : NULL;
    ShowDataTipText(point.x, point.y, "经纪信息", TipText(strBroker), 0x1010000, pWnd, FALSE);
    // With the capture set, the button release reaches this window even outside its area, so that
    // OnLButtonUp can hide the tip.
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        ::SetCapture(pWnd->GetSafeHwnd());
    return 1;
}

int CDrawRHKBrokerQueue::OnLButtonUp(int, POINT)
{
    ShowDataTipText(0, 0, "", "", 0, NULL, TRUE);
    // The capture is released only if this view's window holds it, so another window's capture is
    // left alone.
    if (m_pView != NULL && m_pView->GetHwnd() != NULL && ::GetCapture() == m_pView->GetHwnd())
        ::ReleaseCapture();
    return 1;
}

int CDrawRHKBrokerQueue::OnMouseButton(int, int x, int y, int)
{
    const POINT point = {x, y};
    if (!IsVisible() || !::PtInRect(&m_rect, point))
        return 0;
    CString strText;
    const int nHit = HitTestCell(x, y, m_pView, &strText);
    // In both name modes hit 2 is the right cell of the title row; the click counts as taken and
    // nothing is posted.
    if (m_nMode != BROKER_MODE_NUMBERS && nHit == 2)
        return 1;
    if (nHit <= 0)
        return 0;
    const CString strBroker = BrokerOfText(strText);
    const BrokerRecord* pBroker = strBroker.IsEmpty() ? NULL : FindBrokerInfo(strBroker);
    if (pBroker == NULL || pBroker->nCodes < 1)
        return 0;
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == NULL || pMain->GetSafeHwnd() == NULL)
        return 0;
    // Each post carries its own block, which the receiver frees: a second
    // click before the first is handled cannot change it.
    DragDataParam* pBlock = new (std::nothrow) DragDataParam;
    if (pBlock == NULL)
        return 0;
    pBlock->lKind = DRAG_KIND_POSTED;
    // A number cell already holds the code, cut to four characters. A name cell does not, so the
    // broker's first code is used, which exists because nCodes was checked above.
    pBlock->SetText(m_nMode == BROKER_MODE_NUMBERS ? strBroker.Left(4) : pBroker->GetCode(0));
    if (!::PostMessageA(pMain->GetSafeHwnd(), g_nMsgCompileDragData, BROKER_DRAG_CODE, (LPARAM)pBlock))
    {
        // After a failed post no receiver will ever free the block, so it is freed here.
        delete pBlock;
        return 0;
    }
    return 1;
}

void CDrawRHKBrokerQueue::Draw(CDC* pDC, int nA, int nB)
{
    m_strTitle = m_nSide == BROKER_SIDE_BUY ? "买入经纪" : "卖出经纪";
    CDrawRHKPagedTable::Draw(pDC, nA, nB);
    RECT title;
    if (pDC == NULL || !IsVisible() || !GetTitleRect(&title) || GetColumnCount() < 2)
        return;
    RECT clip;
    if (::GetClipBox(pDC->m_hDC, &clip) == NULLREGION)
        clip = m_rect;
    HPEN hPen = ::CreatePen(PS_DOT, 1, *SideColor(SIDE_COLOR_HLINE));
    HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, hPen);
    // Integer division makes equal steps: a width of 401 with four columns gives 100, and the
    // dotted lines fall at 100, 200 and 300 from the left edge.
    const int nStep = (m_rect.Width() - 1) / GetColumnCount();
    for (int c = 1; c < GetColumnCount(); c++)
    {
        ::MoveToEx(pDC->m_hDC, m_rect.left + c * nStep, title.bottom, NULL);
        ::LineTo(pDC->m_hDC, m_rect.left + c * nStep, std::min((LONG)clip.bottom, m_rect.bottom));
    }
    ::SelectObject(pDC->m_hDC, hOld);
    ::DeleteObject(hPen);
}

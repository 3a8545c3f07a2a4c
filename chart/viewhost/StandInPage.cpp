/*
 * Shows one security as a line of text and keeps its price current. Taking a security sends a
 * request through RequestData; the replies and pushes arrive in OnQuoteData, which filters them
 * and hands the matching record to TakePrice. That stores the price and reports the change, and
 * Draw prints what GetText makes of it. Until a price has come, m_lPrice holds PRICE_NONE.
 */
#include "chart/viewhost/StandInPage.h"
#include "base/CommEventRecord.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockRules.h"

CStandInPage::CStandInPage(const PageCreation& creation)
    : CCutBase(NULL, 0, creation.pHost, 0), m_nClass(creation.nClass), m_nPeriod(creation.nPeriod),
      m_cRequestMode(0), m_lPrice(PRICE_NONE), m_nPriceUpdates(0)
{
    // The stock must be set first, as RequestData reads m_pStock and sends nothing when it is
    // null.
    SetStock(creation.pEntry);
    RequestData();
}

CStandInPage::~CStandInPage()
{
}

int CStandInPage::ChangeStock(StockEntry* pEntry)
{
    if (pEntry == NULL)
        return 0;
    // Compared before SetStock replaces the old stock. A different key drops the price, so it is
    // not shown under the new name; the same key keeps it until the next answer.
    if (m_pStock == NULL || memcmp(&m_pStock->m_key, &pEntry->m_key, sizeof(StockKey)) != 0)
        m_lPrice = PRICE_NONE;
    SetStock(pEntry);
    RequestData();
    NotifyChanged(NULL);
    return 1;
}

// A null entry only stores the period, and no request is sent.
void CStandInPage::ChangePeriod(int nPeriod, StockEntry* pEntry, CKqView*, int)
{
    m_nPeriod = nPeriod;
    if (pEntry != NULL)
        ChangeStock(pEntry);
}

void CStandInPage::TakeStockInfo(const StockInfoRecord*)
{
}

// Sends one packet: a PacketHead followed by a single StockKey. The same request index goes into
// the head and to SubmitRequests.
void CStandInPage::RequestData()
{
    if (m_pStock == NULL)
        return;
    const int nLength = (int)sizeof(PacketHead) + (int)sizeof(StockKey);
    BYTE* pPacket = new BYTE[nLength];
    memset(pPacket, 0, nLength);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    BYTE cIndex = AdvanceRequestIndex(1);
    pHead->wType = 0x0201;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = RequesterFieldOf(this);
    pHead->key = m_pStock->m_key;
    pHead->nCount = 1;
    memcpy(pPacket + sizeof(PacketHead), &m_pStock->m_key, sizeof(StockKey));
    CPtrArray packets, stocks;
    CDWordArray lengths;
    packets.Add(pPacket);
    lengths.Add((DWORD)nLength);
    stocks.Add(m_pStock);
    SubmitRequests(cIndex, &packets, &lengths, &stocks, 1);
    // The packet buffers are still this method's to free after submission.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
}

void CStandInPage::TakePrice(const BYTE* pRecord)
{
    long lPrice = 0;
    // The price lies at byte 32 + 12 = 44 of the record; memcpy reads it without needing
    // alignment.
    memcpy(&lPrice, pRecord + REALTIME_HEAD_SIZE + REALTIME_NEWEST_PRICE, sizeof(lPrice));
    m_lPrice = lPrice;
    m_nPriceUpdates++;
    NotifyChanged(NULL);
}

void CStandInPage::OnQuoteData(CommEventRecord* pEvent, CKqView* pHost)
{
    // The base class sees every event, including those this page then ignores.
    CCutBase::OnQuoteData(pEvent, pHost);
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead) || m_pStock == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    WORD wType = 0;
    memcpy(&wType, pPacket, sizeof(wType));
    if (!IsAnswerOfLastRequest(pPacket))
        return;
    // A 0x0201 answer must also pass IsMyRequest; a 0x0A01 push needs only the check above.
    if (wType != 0x0A01 && !(wType == 0x0201 && IsMyRequest(pPacket)))
        return;
    const BYTE* pRecord = NULL;
    if (FindQuoteRecord(pPacket, (int)pEvent->lReceived, &pRecord, NULL, NULL, 0) >= 0 && pRecord != NULL)
        TakePrice(pRecord);
}

CString CStandInPage::GetText()
{
    if (m_pStock == NULL)
        return CString();
    CString strPrice = "--";
    if (m_lPrice != PRICE_NONE)
    {
        int nUnit = GetPriceUnit(&m_pStock->m_key);
        int nDecimals = GetPriceDecimals(&m_pStock->m_key);
        // Keeps the division below from dividing by zero. A price of 1234 with unit 100 and 2
        // decimals prints as 12.34.
        if (nUnit <= 0)
            nUnit = 1;
        if (nDecimals < 0)
            nDecimals = 2;
        strPrice.Format("%.*f", nDecimals, (double)m_lPrice / nUnit);
    }
    CString strText;
    strText.Format("%s %s %s", (LPCSTR)m_pStock->GetName(), (LPCSTR)m_pStock->GetCode(), (LPCSTR)strPrice);
    return strText;
}

void CStandInPage::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL)
        return;
    CString strText = GetText();
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF crOld = pDC->SetTextColor(RGB(255, 255, 0));
    CRect rect = m_rect;
    pDC->DrawText(strText, strText.GetLength(), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Colour and background mode are put back so later drawing on this device context is
    // unaffected.
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
}

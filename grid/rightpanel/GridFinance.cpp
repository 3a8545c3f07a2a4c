// The finance and derived-value table.
#include "grid/rightpanel/GridFinance.h"
#include "grid/rightpanel/DefRightBase.h"
#include "grid/rightpanel/FinanceTexts.h"
#include "grid/rightpanel/RightPanelAnswers.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/QuoteFormat.h"
#include "datastore/FinanceMap.h"
#include "formula/FinanceRecord.h"
#include "market/PacketHead.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "market/TradingTime.h"
#include "pages/CommDataListeners.h"
#include <stdio.h>
#include <string.h>

// Fills a table of two columns, label and value, in one of two ways. FillFinance lists the figures
// of a finance record. The derived values arrive by packets: MakeValueRequests builds two
// requests, HandleAnswer sorts what comes back, and TakeLimitAnswer writes the first two rows
// directly. TakeValuesAnswer stores its record in m_pValues, which ApplyPushRecord then updates in
// place; after either, FillValueRows recalculates the other rows from that buffer. Packets are
// taken only while IsValueTable holds.
IMPLEMENT_DYNCREATE(CGridFinance, CGridRightBase)

namespace {

template <class T> T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(T));
    return value;
}

// m_pValues is a plain byte buffer. Its fields go in and out by copying, so their offsets need no
// alignment.
template <class T> void Write(BYTE* p, T value)
{
    memcpy(p, &value, sizeof(T));
}

// Fields of the values record.
enum
{
    V_MINUTES = 16,
    V_VOLUME = 20,
    V_AMOUNT = 24,
    V_LAST = 28,
    V_TRADES = 32,
    // The seventh value ends at byte 64, so VALUES_RECORD_SIZE must be at least that.
    V_AVERAGES = 36,   // seven int32 from here
};

// Fields of a pushed real-time record.
enum
{
    RT_PRICE = 44,
    RT_TOTAL_VOLUME = 48,
    RT_TOTAL_AMOUNT = 52,
};

// The index of a label is also its data row. Rows 0 and 1 belong to TakeLimitAnswer, 2 to 10 are
// calculated, and 11 to 17 show the seven values from V_AVERAGES. A change of order here needs the
// row offsets changed as well.
const char* const kValueLabels[18] = {"涨停价",   "跌停价",   "市盈率",   "换手率",     "流通盘",     "总金额",
                                      "成交笔数", "每笔均量", "每笔均额", "分钟均量",   "分钟均额",   "10天均值",
                                      "20天均值", "50天均值", "一个月最高", "一个月最低", "一年最高", "一年最低"};

// The format must hold exactly one conversion for a double; FormatInt needs one for a long long.
// Text beyond 63 characters is cut.
CString Format(LPCSTR lpszFormat, double d)
{
    char szText[64];
    snprintf(szText, sizeof(szText), lpszFormat, d);
    return szText;
}

CString FormatInt(LPCSTR lpszFormat, long long n)
{
    char szText[64];
    snprintf(szText, sizeof(szText), lpszFormat, n);
    return szText;
}

} // namespace

CGridFinance::CGridFinance() : m_pValues(NULL)
{
    SetName("[个股-右小图财]");
    AddCommDataListener(this, this);
}

CGridFinance::~CGridFinance()
{
    // The listener goes before the buffer, so that no event can reach a table whose m_pValues is
    // already freed.
    RemoveCommDataListener(this);
    delete[] m_pValues;
}

int CGridFinance::InitColumns(LPCSTR lpszColumnSet)
{
    RemoveColumns();
    AddColumn(11080);
    AddColumn(11081);
    SetFixedColumnCount(0);
    return CKqGridTable::InitColumns(lpszColumnSet);
}

void CGridFinance::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags);
}

// The same class serves both tables, and the panel's control id tells which one this is. Without a
// panel the answer is no, and HandleAnswer ignores its packets.
BOOL CGridFinance::IsValueTable() const
{
    CDefRightBase* pPanel = GetPanel();
    return pPanel != NULL && pPanel->GetDlgCtrlID() == PANEL_VALUES;
}

void CGridFinance::FitLabelColumn()
{
    // The margin is added only to a freshly fitted width. Adding it after a failed fit would widen
    // the column by 10 at each call.
    if (AutoSizeColumn(0))
        SetColumnWidth(0, GetColumnWidth(0) + 10);
}

void CGridFinance::SetRow(int nRow, LPCSTR lpszLabel, LPCSTR lpszValue)
{
    // Appends until nRow exists, so a caller may write to a row past the present end.
    while (nRow >= m_nRows)
        InsertRow(lpszLabel, -1);
    SetItemText(nRow, 0, lpszLabel);
    SetItemText(nRow, 1, lpszValue);
    SetCellFormat(nRow, 1, FINANCE_CELL_FORMAT);
}

// --- finance ------------------------------------------------------------------------------------

void CGridFinance::FillFinance(const FinanceRecord* pRecord)
{
    int nRow = m_nFixedRows;
    for (WORD wId : g_awFinanceRows)
    {
        const CString strLabel = FinanceLabel(wId);
        // nRow moves on only for a column with a label, so a missing title leaves no gap.
        if (strLabel.IsEmpty())
            continue;
        // Without a valid record the value is 0, for which FinanceValueText gives an empty text:
        // the labels stay and old figures are wiped.
        const double dValue = pRecord != NULL && pRecord->lValid != 0 ? pRecord->GetValue(wId).value : 0;
        SetRow(nRow++, strLabel, FinanceValueText(wId, dValue));
    }
    // The rows can be filled before the window exists; only the drawing needs it.
    if (m_hWnd != NULL)
    {
        UpdateScrollBars();
        RedrawVisibleCells();
    }
}

// --- derived values -------------------------------------------------------------------------------

BYTE* CGridFinance::MakeValueRequests(StockEntry* pStock, BYTE cIndex, short& nLength, CPtrArray* pPackets,
                                      CDWordArray* pLengths)
{
    nLength = 0;
    if (pStock == NULL)
        return NULL;
    // Both packets have the same length and differ only in type. The limits request leaves through
    // the two arrays, the values request as the return value, and nLength describes the latter.
    BYTE* apPackets[2] = {};
    const WORD awTypes[2] = {ANSWER_LIMITS, ANSWER_VALUES};
    for (int i = 0; i < 2; i++)
    {
        BYTE* p = new BYTE[VALUES_REQUEST_SIZE];
        memset(p, 0, VALUES_REQUEST_SIZE);
        PacketHead* pHead = reinterpret_cast<PacketHead*>(p);
        pHead->wType = awTypes[i];
        pHead->cRequestIndex = cIndex;
        pHead->lRequester = AddressToField32(this);
        pHead->key = pStock->m_key;
        pHead->nCount = 1;
        memcpy(p + 20, &pStock->m_key, sizeof(StockKey));
        apPackets[i] = p;
    }
    // The caller owns what it receives. Without both arrays nobody would take the limits packet,
    // so it is freed and only the values are asked for.
    if (pPackets != NULL && pLengths != NULL)
    {
        pPackets->Add(apPackets[0]);
        pLengths->Add(VALUES_REQUEST_SIZE);
    }
    else
        delete[] apPackets[0];
    m_nRequestIndex = cIndex;
    nLength = VALUES_REQUEST_SIZE;
    return apPackets[1];
}

void CGridFinance::HandleAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL || !IsValueTable())
        return;
    const long lBytes = GetAnswerBytes(pEvent);
    const BYTE* pPacket = pEvent->pPacket;
    if (lBytes < (long)sizeof(PacketHead) || g_pfnGridAnswerFilter == NULL || !g_pfnGridAnswerFilter(pPacket))
        return;
    const WORD wType = Read<WORD>(pPacket);
    if (wType == REPORT_PUSH_REALTIME)
    {
        if (IsMarketTickPush(pPacket, lBytes))
            return;
        CDefRightBase* pPanel = GetPanel();
        const BYTE* pRecord = NULL;
        if (pPanel != NULL && pPanel->GetStock() != NULL &&
            FindRowRecords(pEvent, &pRecord, pPanel->GetStock()) >= 0 && pRecord != NULL)
            ApplyPushRecord(pRecord);
        return;
    }
    // Pushes have returned above, where they were matched by stock. What is left must answer a
    // request of this table.
    if (!IsMyAnswer(pPacket))
        return;
    if (wType == ANSWER_LIMITS)
        TakeLimitAnswer(pPacket, lBytes);
    else if (wType == ANSWER_VALUES)
        TakeValuesAnswer(pPacket, lBytes);
}

BOOL CGridFinance::TakeLimitAnswer(const BYTE* pPacket, long lBytes)
{
    float fUpper = 0, fLower = 0;
    if (!ReadLimitPrices(pPacket, lBytes, fUpper, fLower))
        return FALSE;
    StockEntry* pStock = GetCurStock();
    // The packet was valid, so a missing stock is not reported as a failure.
    if (pStock == NULL)
        return TRUE;
    const long lUnit = GetPriceUnit(&pStock->m_key);
    const short nDecimals = GetDisplayDecimals(&pStock->m_key);
    char szText[64];
    FormatQuoteDouble((double)fUpper, pStock->m_lRefPrice, lUnit > 0 ? lUnit : 1, nDecimals, szText, 0);
    SetRow(m_nFixedRows, kValueLabels[0], szText);
    FormatQuoteDouble((double)fLower, pStock->m_lRefPrice, lUnit > 0 ? lUnit : 1, nDecimals, szText, 0);
    SetRow(m_nFixedRows + 1, kValueLabels[1], szText);
    if (m_hWnd != NULL)
        RedrawVisibleCells();
    return TRUE;
}

BOOL CGridFinance::TakeValuesAnswer(const BYTE* pPacket, long lBytes)
{
    // The copy below takes VALUES_RECORD_SIZE bytes, so this check must guarantee that many.
    if (!IsValuesAnswer(pPacket, lBytes))
        return FALSE;
    // The buffer is allocated once and then reused; the destructor frees it.
    if (m_pValues == NULL)
        m_pValues = new BYTE[VALUES_RECORD_SIZE];
    memcpy(m_pValues, pPacket, VALUES_RECORD_SIZE);
    FillValueRows();
    return TRUE;
}

void CGridFinance::ApplyPushRecord(const BYTE* pRecord)
{
    if (pRecord == NULL)
        return;
    // A push may come before the first answer. It then starts from a zero record, which the answer
    // later overwrites as a whole.
    if (m_pValues == NULL)
    {
        m_pValues = new BYTE[VALUES_RECORD_SIZE];
        memset(m_pValues, 0, VALUES_RECORD_SIZE);
    }
    const DWORD dwVolume = Read<DWORD>(pRecord + RT_TOTAL_VOLUME);
    // The total volume only grows within a day, so a smaller one marks an older push and is
    // dropped.
    if (dwVolume < Read<DWORD>(m_pValues + V_VOLUME))
        return;
    // Each accepted push counts as one trade until the next answer replaces the count.
    Write<DWORD>(m_pValues + V_TRADES, Read<DWORD>(m_pValues + V_TRADES) + 1);
    Write<DWORD>(m_pValues + V_VOLUME, dwVolume);
    Write<float>(m_pValues + V_AMOUNT, Read<float>(pRecord + RT_TOTAL_AMOUNT));
    Write<long>(m_pValues + V_LAST, Read<long>(pRecord + RT_PRICE));
    StockEntry* pStock = GetCurStock();
    if (pStock != NULL)
        Write<long>(m_pValues + V_MINUTES, (long)GetElapsedMinutes(pStock->m_key.wMarketType));
    FillValueRows();
}

void CGridFinance::FillValueRows()
{
    if (m_pValues == NULL)
        return;
    StockEntry* pStock = GetCurStock();
    long lUnit = pStock != NULL ? GetPriceUnit(&pStock->m_key) : 1;
    if (lUnit <= 0)
        lUnit = 1;
    const short nDecimals = pStock != NULL ? GetDisplayDecimals(&pStock->m_key) : 2;
    long lMinutes = Read<long>(m_pValues + V_MINUTES);
    const double dVolume = (double)Read<DWORD>(m_pValues + V_VOLUME);
    const double dAmount = (double)Read<float>(m_pValues + V_AMOUNT);
    const long lLast = Read<long>(m_pValues + V_LAST);
    const DWORD dwTrades = Read<DWORD>(m_pValues + V_TRADES);
    const FinanceRecord* pFinance = pStock != NULL ? FindFinanceData(&pStock->m_key) : NULL;
    const int nRow = m_nFixedRows;
    const int nRowsBefore = m_nRows;

    // 市盈率: a loss (or no earnings) gives 0.
    double dEps = 0;
    if (pFinance != NULL && pFinance->lValid != 0)
    {
        // Last price and earnings must be in the same scale. With a unit of 100, earnings of 0.5
        // become 50, and a last price of 1250 gives 25.00.
        const double d = pFinance->GetValue(11195).value;
        dEps = IsFormulaValueValid(d) ? d * lUnit : 0;
    }
    const double dPe = dEps > 0 && lLast != 0 ? (double)lLast / dEps : 0;
    SetRow(nRow + 2, kValueLabels[2], Format(" %.2f", dPe));

    double dShares = pFinance != NULL && pStock != NULL ? pFinance->GetTradableShares(&pStock->m_key) : 0;
    // The lower bound also keeps the divisions below away from zero.
    const bool bShares = IsFormulaValueValid(dShares) && dShares > 0.0001;
    double dTurnover = 0;
    if (bShares)
        dTurnover = dShares > 10000 ? dVolume / (dShares * 0.0001) : dVolume / dShares;
    SetRow(nRow + 3, kValueLabels[3], Format(" %.2f%%", dTurnover / 10000));
    // An unusable figure is shown as 0.00万; the turnover has stayed 0 as well.
    if (!bShares)
        dShares = 0;
    SetRow(nRow + 4, kValueLabels[4],
           dShares > 10000 ? Format(" %.2f亿", dShares / 1000000) : Format(" %.2f万", dShares));
    SetRow(nRow + 5, kValueLabels[5], Format(" %.2f万", dAmount * 0.0001));
    SetRow(nRow + 6, kValueLabels[6], FormatInt(" %lld笔", (long long)dwTrades));
    // The average is cut to a whole number and then divided by 100, again cut: 100000 in 30 trades
    // gives 3333 and then 33手. Zero trades are handled apart to avoid the division.
    SetRow(nRow + 7, kValueLabels[7],
           dwTrades != 0 ? FormatInt(" %lld手", (long long)(dVolume / dwTrades) / 100) : CString(" 0手"));
    SetRow(nRow + 8, kValueLabels[8], dwTrades != 0 ? Format(" %.2f万", dAmount / dwTrades * 0.0001) : CString(" 0万"));
    // A record without minutes falls back on the time elapsed now.
    if (lMinutes <= 0 && pStock != NULL)
        lMinutes = GetElapsedMinutes(pStock->m_key.wMarketType);
    // With -1 the divisor lMinutes + 1 would be 0, so the totals themselves are shown.
    if (lMinutes == -1)
    {
        SetRow(nRow + 9, kValueLabels[9], FormatInt(" %lld手", (long long)dVolume / 100));
        SetRow(nRow + 10, kValueLabels[10], Format(" %.2f万", dAmount * 0.0001));
    }
    else
    {
        // The running minute counts too: after 59 minutes a volume of 120000 is divided by 60,
        // giving 2000 and so 20手.
        SetRow(nRow + 9, kValueLabels[9], FormatInt(" %lld手", (long long)(dVolume / (lMinutes + 1)) / 100));
        SetRow(nRow + 10, kValueLabels[10], Format(" %.2f万", dAmount / (lMinutes + 1) * 0.0001));
    }
    for (int i = 0; i < 7; i++)
    {
        // The text 0 stands as long as there are no trades. Otherwise the values at offsets 36 to
        // 60 are formatted with the last price as their reference.
        char szText[64] = " 0";
        if (dwTrades != 0)
            FormatQuoteValue(Read<long>(m_pValues + V_AVERAGES + 4 * i), lLast, lUnit, nDecimals, szText, 0);
        SetRow(nRow + 11 + i, kValueLabels[11 + i], szText);
    }
    // The column was fitted when the table had no labels yet: it takes the
    // labels' width once they are there (一个月最高 was cut).
    if (IsValueTable() && m_nRows != nRowsBefore)
        FitLabelColumn();
    if (m_hWnd != NULL)
        RedrawVisibleCells();
}

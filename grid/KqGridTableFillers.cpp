// The row fillers by market class: every quote column the grid shows is
// written from one real-time record of the row's security.
#include "grid/KqGridTable.h"
#include "base/MarketHelpers.h"
#include "base/StockEntry.h"
#include "datastore/FinanceMap.h"
#include "formula/FinanceRecord.h"
#include "market/HKStaticData.h"
#include "market/MarketTexts.h"
#include "market/TradingTime.h"
#include <math.h>
#include <string.h>

namespace {

// Copies the bytes out instead of casting the pointer, so nOffset counts bytes and needs no
// alignment. The record must hold at least nOffset + 4 bytes.
long L(const BYTE* p, int nOffset)
{
    long value;
    memcpy(&value, p + nOffset, 4);
    return value;
}

// The bytes are taken as a float as they stand; reading such a field through L would give a
// meaningless integer.
float F(const BYTE* p, int nOffset)
{
    float value;
    memcpy(&value, p + nOffset, 4);
    return value;
}

WORD W(const BYTE* p, int nOffset)
{
    WORD value;
    memcpy(&value, p + nOffset, 2);
    return value;
}

// The writers of one row with the row's price unit and decimals.
class RowWriter
{
public:
    // The id flag is taken out of nFlags and the index flag set, because Column turns each id into
    // a column index before the grid is called. Whether the market has fixed texts is asked once
    // here, not for each cell; a null stock counts as having none.
    RowWriter(CKqGridTable* pGrid, int nRow, const StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose,
              short nFlags, const GridHighlightStyle* pStyle)
        : m_pGrid(pGrid), m_nRow(nRow), m_pStock(pStock), m_lUnit(lUnit), m_nDecimals(nDecimals),
          m_lPrevClose(lPrevClose), m_nFlags((short)((nFlags & ~CELLW_COLUMN_ID) | CELLW_COLUMN_INDEX)),
          m_pStyle(pStyle), m_bCustom(pStock != NULL && HasMarketTexts(pStock->m_key.wMarketType))
    {
    }
    bool Has(WORD wId) const { return m_pGrid->GetColumnIndex(wId) >= 0; }
    void Number(WORD wId, long lValue, long lReference, long lUnit, short nDecimals)
    {
        // Column may write the market's fixed text itself, so a negative result means that nothing
        // is left to write, not only that the column is absent.
        const int nCol = Column(wId);
        if (nCol >= 0)
            m_pGrid->SetCellNumber(m_nRow, nCol, lValue, lReference, lUnit, nDecimals, m_nFlags, m_pStyle);
    }
    void Double(WORD wId, double dValue, long lReference, long lUnit, short nDecimals)
    {
        const int nCol = Column(wId);
        if (nCol >= 0)
            m_pGrid->SetCellDouble(m_nRow, nCol, &dValue, lReference, lUnit, nDecimals, m_nFlags, m_pStyle);
    }
    void Text(WORD wId, LPCSTR lpszText)
    {
        const int nCol = Column(wId);
        if (nCol >= 0)
            m_pGrid->SetCellText(m_nRow, nCol, lpszText, m_nFlags, m_pStyle);
    }
    void Price(WORD wId, long lPrice) { Number(wId, lPrice, m_lPrevClose, m_lUnit, m_nDecimals); }
    void Volume(WORD wId, long lVolume, long lUnit) { Number(wId, lVolume, 0, lUnit, 0); }
    void Zero(WORD wId, long lUnit = 1, short nDecimals = 0) { Number(wId, 0, 0, lUnit, nDecimals); }
    void ZeroPrice(WORD wId) { Number(wId, 0, 0, m_lUnit, m_nDecimals); }
    void Sign(long lNewest)
    {
        Text(10076, lNewest > m_lPrevClose ? "+" : (lNewest < m_lPrevClose ? "-" : " "));
    }
    // 涨跌: 0 when newest is 0 (or, with bNeedClose, without a previous close).
    void Change(WORD wId, long lNewest, bool bNeedClose)
    {
        long lValue = lNewest != 0 ? lNewest - m_lPrevClose : 0;
        if (bNeedClose && m_lPrevClose <= 0)
            lValue = 0;
        Number(wId, lValue, 0, m_lUnit, m_nDecimals);
    }
    // The previous close serves as the unit, so no division is done here: newest 1050 against 1000
    // passes 5000 with unit 1000, which is 5 percent.
    void Percent(WORD wId, long lNewest, short nDecimals)
    {
        // A previous close of zero or less cannot serve as the unit, so a plain 0 with unit 1 is
        // written.
        if (m_lPrevClose <= 0)
        {
            Number(wId, 0, 0, 1, nDecimals);
            return;
        }
        // Without a newest price the value is 0; the formula alone would give -100 percent.
        Number(wId, lNewest != 0 ? (lNewest - m_lPrevClose) * 100 : 0, 0, m_lPrevClose, nDecimals);
    }
    // High less low as a percentage of the previous close: 1060 and 1010 against 1000 pass 5000
    // with unit 1000, which is 5 percent.
    void Range(long lHigh, long lLow)
    {
        if (m_lPrevClose > 0)
            Number(10070, (lHigh - lLow) * 100, 0, m_lPrevClose, 2);
        else
            Number(10070, 0, 0, 1, 2);
    }
    void Reciprocal(long lNewest)
    {
        // The unit is squared so that the quotient is again in price units: unit 1000 and newest
        // 8000 give 1000000 / 8000 = 125, or 0.125. The product is formed in 64 bits because a
        // unit of 100000 squared does not fit a 32-bit long.
        Number(10077, lNewest != 0 ? (long)((long long)m_lUnit * m_lUnit / lNewest) : 0, m_lPrevClose, m_lUnit,
               m_nDecimals);
    }
    long Unit() const { return m_lUnit; }
    long PrevClose() const { return m_lPrevClose; }

private:
    // The column of an id, -1 when the grid does not show it or when the
    // market's fixed texts give the stock a text for it, which is written
    // instead of the value.
    int Column(WORD wId)
    {
        if (!m_bCustom)
            return m_pGrid->GetColumnIndex(wId);
        // The lookup gives both the column and the text. With an empty text the column goes back
        // to the caller, which writes the value as usual.
        const int nCol = m_pGrid->GetCustomColumnText(wId, m_pStock, m_strCustom);
        if (nCol < 0 || m_strCustom.IsEmpty())
            return nCol;
        // The text is written here, and the -1 keeps Number, Double or Text from writing over it.
        m_pGrid->SetCellText(m_nRow, nCol, m_strCustom, m_nFlags, m_pStyle);
        return -1;
    }

    CKqGridTable* m_pGrid;
    int m_nRow;
    const StockEntry* m_pStock;
    long m_lUnit;
    short m_nDecimals;
    long m_lPrevClose;
    short m_nFlags;
    const GridHighlightStyle* m_pStyle;
    bool m_bCustom;          // the stock's market has fixed texts
    CString m_strCustom;
};

// 委比 and 委差 from the buy and sell sums.
void OrderColumns(RowWriter& w, long lBuySum, long lSellSum, long lLot)
{
    const long lDiff = lBuySum - lSellSum;
    const long lTotal = lBuySum + lSellSum;
    // The ratio is kept in hundredths of a percent: sums of 300 and 100 give 200 * 10000 / 400 =
    // 5000, shown with unit 100 as 50.00. The double factor keeps the product from overflowing,
    // and an empty order book gives 0 instead of a division by zero.
    const long lRatio = lTotal != 0 && lDiff != 0 ? (long)floor(lDiff * 10000.0 / lTotal + 0.5) : 0;
    w.Number(10071, lRatio, 0, 100, 2);
    w.Volume(10072, lDiff, lLot);
}

// 量比 of a stock with a five-day average volume.
void VolumeRatio(RowWriter& w, const StockEntry* pStock, const BYTE* pHead, DWORD dwVolume)
{
    // Without an average, column 10060 is not touched, so its cell keeps what it held.
    if (pStock->m_lAvgVolume5 == 0)
        return;
    const int nPoints = GetTrendPointCount(pStock->m_key.wMarketType);
    // The added 1 keeps the divisor above zero when the header's first word is 0.
    const double dMinutes = W(pHead, 0) + 1.0;
    // Volume per elapsed minute against the average per minute. With 240 points, a header word of
    // 59, volume 1200000 and average 24000 this is 1200000 * 240 / (60 * 24000) = 200, shown with
    // unit 100 as 2.00. The DWORD casts read both volumes as unsigned.
    const double dValue = (double)dwVolume * nPoints / (dMinutes * (double)(DWORD)pStock->m_lAvgVolume5);
    w.Number(10060, (long)floor(dValue + 0.5), 0, 100, 2);
}

// 换手率 and 市盈率 of a share from its finance record (none: 0).
void FinanceColumns(RowWriter& w, const StockEntry* pStock, long lNewest, DWORD dwVolume, long lUnit)
{
    // The finance record is looked up only if at least one of the two columns is shown.
    if (!w.Has(10122) && !w.Has(10124))
        return;
    const FinanceRecord* pFinance = pStock != NULL ? FindFinanceData(&pStock->m_key) : NULL;
    long lTurnover = 0;
    if (pFinance != NULL)
    {
        const double T = pFinance->GetTradableShares(&pStock->m_key);
        // A missing or zero share count leaves the turnover at 0 and avoids dividing by zero.
        if (!IsMissingFinanceValue(T) && T != 0.0)
            lTurnover = (long)((double)dwVolume / (T > 10000.0 ? T * 0.0001 : T));
    }
    w.Number(10122, lTurnover, 0, 10000, 2);
    long lRatio = 0;
    if (pFinance != NULL)
    {
        const double dEarnings = pFinance->GetValue(11195).value;
        // Earnings are brought to price units: 0.5 with unit 1000 gives 500, and newest 10000 then
        // yields 10000 / 500 * 1000 = 20000, shown as 20.00. Missing, zero or negative earnings
        // leave the ratio at 0.
        const double E = IsMissingFinanceValue(dEarnings) ? 0.0 : dEarnings * lUnit;
        if (E > 0.0 && lNewest != 0)
            lRatio = (long)((double)lNewest / E * lUnit);
    }
    w.Number(10124, lRatio, 0, lUnit, 2);
}

} // namespace

// pBody and pHead are read at fixed byte offsets that hold for this market class only; the other
// fillers use different layouts. pStock must not be null, since its average volume is read
// directly. Columns the grid does not show are dropped in the writer, so no call here tests for
// them.
void CKqGridTable::FillStockRow(int nRow, StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose,
                                const BYTE* pBody, const BYTE* pHead, const GridHighlightStyle* pStyle, short nFlags)
{
    RowWriter w(this, nRow, pStock, lUnit, nDecimals, lPrevClose, nFlags, pStyle);
    const long lNewest = L(pBody, 12);
    const long lVolume = L(pBody, 16);
    long lLot = L(pBody, 104);
    // The lot is the unit of the volume columns, so a record without one counts as lots of 100.
    if (lLot == 0)
        lLot = 100;
    w.Sign(lNewest);
    w.Reciprocal(lNewest);
    w.Price(10048, L(pBody, 0));
    w.Price(10049, lNewest);
    w.Change(10050, lNewest, false);
    w.Volume(10051, lVolume, lLot);
    w.Volume(10052, L(pHead, 4), lLot);
    w.Price(10053, L(pBody, 4));
    w.Price(10054, L(pBody, 8));
    w.Price(10055, L(pBody, 24));
    w.Price(10056, L(pBody, 64));
    w.Percent(10057, lNewest, nDecimals);
    w.Price(10059, lPrevClose);
    VolumeRatio(w, pStock, pHead, (DWORD)lVolume);
    w.Volume(10062, L(pBody, 28), lLot);
    w.Price(10061, L(pBody, 24));
    w.Price(10063, L(pBody, 64));
    w.Volume(10064, L(pBody, 68), lLot);
    w.Volume(10065, L(pHead, 12), lLot);
    w.Volume(10066, L(pHead, 8), lLot);
    // The amount goes through Double to keep its fraction; its unit is 10000.
    w.Double(10067, F(pBody, 20), 0, 10000, 2);
    // Average price is amount over volume, scaled to price units: 25000 over 2000 with unit 1000
    // gives 12500, or 12.500. No volume gives 0.
    w.Price(10069, lVolume != 0 ? (long)((double)F(pBody, 20) * lUnit / (double)lVolume) : 0);
    w.Range(L(pBody, 4), L(pBody, 8));
    long lBuySum = 0, lSellSum = 0;
    // Price and volume alternate, so a level takes 8 bytes, with buys from offset 24 and sells
    // from 64. The fifth level (i = 4) reads the buy pair at 56 and 60 into columns 10110 and
    // 10111, and the sell pair at 96 and 100 into 10120 and 10121.
    for (int i = 0; i < 5; i++)
    {
        lBuySum += L(pBody, 28 + 8 * i);
        lSellSum += L(pBody, 68 + 8 * i);
        w.Price((WORD)(10102 + 2 * i), L(pBody, 24 + 8 * i));
        w.Volume((WORD)(10103 + 2 * i), L(pBody, 28 + 8 * i), lLot);
        w.Price((WORD)(10112 + 2 * i), L(pBody, 64 + 8 * i));
        w.Volume((WORD)(10113 + 2 * i), L(pBody, 68 + 8 * i), lLot);
    }
    OrderColumns(w, lBuySum, lSellSum, lLot);
    // One field feeds two columns that differ only in their unit, 10000 here and 100 in the next.
    w.Number(10126, L(pBody, 108), 0, 10000, nDecimals);
    w.Number(10127, L(pBody, 108), 0, 100, nDecimals);
    w.Volume(10123, pStock->m_lAvgVolume5, 1);
    FinanceColumns(w, pStock, lNewest, (DWORD)lVolume, lUnit);
}

void CKqGridTable::FillIndexRow(int nRow, StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose,
                                const BYTE* pBody, const BYTE* pHead, const GridHighlightStyle* pStyle, short nFlags)
{
    RowWriter w(this, nRow, pStock, lUnit, nDecimals, lPrevClose, nFlags, pStyle);
    const long lNewest = L(pBody, 12);
    const long lUnitField = L(pBody, 76);
    // A zero unit field falls back differently: the total volume is then shown undivided, the
    // other volumes in hundreds.
    const long lTotalUnit = lUnitField != 0 ? lUnitField : 1;
    const long lOtherUnit = lUnitField != 0 ? lUnitField : 100;
    // Each quote column, or its futures twin when the grid lacks it.
    auto Pick = [&](WORD wQuote, WORD wFutures) { return w.Has(wQuote) ? wQuote : wFutures; };
    w.Sign(lNewest);
    w.Reciprocal(lNewest);
    // If the grid shows both columns of a pair, only the quote column is written by these calls.
    w.Price(Pick(10048, 10154), L(pBody, 0));
    w.Price(Pick(10049, 10170), lNewest);
    // Without a previous close the change is 0; otherwise an index at 3000 would show its whole
    // level as a gain.
    w.Change(Pick(10050, 10177), lNewest, true);
    w.Volume(Pick(10051, 10171), L(pBody, 16), lTotalUnit);
    w.Volume(10052, L(pHead, 4), lOtherUnit);
    w.Price(Pick(10053, 10156), L(pBody, 4));
    w.Price(Pick(10054, 10157), L(pBody, 8));
    // Quote values this filler does not take from the record are written as zeros, not skipped, so
    // that the cell does not keep an earlier number.
    w.ZeroPrice(10055);
    w.ZeroPrice(10056);
    w.Percent(10057, lNewest, nDecimals);
    w.Price(10059, lPrevClose);
    w.Zero(10060, 100, 2);
    w.Volume(10062, L(pBody, 32), lOtherUnit);
    w.ZeroPrice(10061);
    w.ZeroPrice(10063);
    w.Volume(10064, L(pBody, 36), lOtherUnit);
    w.Zero(10065);
    w.Zero(10066);
    w.Number(10067, (long)F(pBody, 20), 0, 100, 2);
    w.Range(L(pBody, 4), L(pBody, 8));
    w.Zero(10071, 100, 2);
    w.Zero(10072);
}

void CKqGridTable::FillFuturesRow(int nRow, StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose,
                                  const BYTE* pBody, const BYTE* pHead, const GridHighlightStyle* pStyle, short nFlags)
{
    RowWriter w(this, nRow, pStock, lUnit, nDecimals, lPrevClose, nFlags, pStyle);
    const long lNewest = L(pBody, 12);
    long lVolumeUnit = L(pBody, 68);
    // This unit divides the volumes of the futures columns below, while the ordinary quote columns
    // use 1: a volume of 500 with unit 2 is 500 in column 10051 and 250 in 10171.
    if (lVolumeUnit == 0)
        lVolumeUnit = 1;
    w.Sign(lNewest);
    w.Price(10048, L(pBody, 0));
    w.Price(10049, lNewest);
    w.Change(10050, lNewest, true);
    w.Volume(10051, L(pBody, 16), 1);
    w.Volume(10052, L(pHead, 4), 1);
    w.Price(10053, L(pBody, 4));
    w.Price(10054, L(pBody, 8));
    w.Price(10055, L(pBody, 24));
    // The sell price sits at 32 and its volume at 36, directly after the buy pair; the stock
    // record has them at 64 and 68.
    w.Price(10056, L(pBody, 32));
    w.Percent(10057, lNewest, 2);
    w.Price(10059, lPrevClose);
    w.Zero(10060, 1, 2);
    w.Volume(10062, L(pBody, 28), 1);
    w.Price(10061, L(pBody, 24));
    w.Price(10063, L(pBody, 32));
    w.Volume(10064, L(pBody, 36), 1);
    w.Volume(10065, L(pHead, 12), 1);
    w.Volume(10066, L(pHead, 8), 1);
    w.Zero(10067, 1, 2);
    w.Number(10069, L(pBody, 92), lPrevClose, lUnit, 3);
    w.Range(L(pBody, 4), L(pBody, 8));
    // The futures columns.
    w.Price(10154, L(pBody, 0));
    w.Price(10170, lNewest);
    w.Price(10156, L(pBody, 4));
    w.Price(10157, L(pBody, 8));
    w.Price(10155, lPrevClose);
    w.Change(10177, lNewest, true);
    w.Volume(10171, L(pBody, 16), lVolumeUnit);
    w.Volume(10175, L(pHead, 4), lVolumeUnit);
    w.Price(10158, L(pBody, 24));
    w.Price(10159, L(pBody, 32));
    w.Volume(10160, L(pBody, 28), lVolumeUnit);
    w.Volume(10161, L(pBody, 36), lVolumeUnit);
    w.Percent(10178, lNewest, 2);
    w.Volume(10176, L(pBody, 20), 1);
    w.Price(10180, L(pBody, 40));
    w.Price(10186, L(pBody, 52));
    w.Price(10187, L(pBody, 56));
    w.Price(10188, L(pBody, 60));
    w.Price(10189, L(pBody, 64));
    const long lSettle = L(pBody, 44);
    const long lPrevSettle = L(pBody, 40);
    // Settlement change and percentage are measured against the previous settlement, not the
    // previous close: 5100 after 5000 gives 100, and 10000 with unit 5000, or 2 percent. A
    // settlement of 0 counts as not given, and a previous one of 0 cannot be the unit.
    w.Number(10190, lSettle != 0 ? lSettle - lPrevSettle : 0, 0, lUnit, nDecimals);
    if (lSettle != 0 && lPrevSettle != 0)
        w.Number(10191, (lSettle - lPrevSettle) * 100, 0, lPrevSettle, 2);
    else
        w.Zero(10191, 1, 2);
}

void CKqGridTable::FillForexRow(int nRow, StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose,
                                const BYTE* pBody, const BYTE*, const GridHighlightStyle* pStyle, short nFlags)
{
    RowWriter w(this, nRow, pStock, lUnit, nDecimals, lPrevClose, nFlags, pStyle);
    const long lNewest = L(pBody, 12);
    w.Sign(lNewest);
    if (lNewest != 0)
    {
        const long lRatio = (long)((double)lUnit / lNewest);
        // Fewer decimals are used as the reciprocal grows, to keep about five digits. Unit 10000
        // and newest 125 give a whole part of 80, hence three decimals, and the value 100000000 /
        // 125 = 800000 is shown as 80.000.
        const short nRecDecimals = lRatio >= 10000 ? 0 : lRatio >= 1000 ? 1 : lRatio >= 100 ? 2 : lRatio >= 10 ? 3 : 4;
        w.Number(10077, (long)((long long)lUnit * lUnit / lNewest), 0, lUnit, nRecDecimals);
    }
    else
        w.Number(10077, 0, 0, lUnit, nDecimals);
    w.Price(10048, L(pBody, 0));
    w.Price(10049, lNewest);
    w.Change(10050, lNewest, true);
    w.Zero(10051);
    w.Zero(10052);
    w.Price(10053, L(pBody, 4));
    w.Price(10054, L(pBody, 8));
    // Offsets 16 and 20 hold the buy and sell prices here; in the stock record they are volume and
    // amount.
    w.Price(10055, L(pBody, 16));
    w.Price(10056, L(pBody, 20));
    w.Percent(10057, lNewest, 2);
    w.Price(10059, lPrevClose);
    w.Zero(10060);
    w.Zero(10062);
    w.Price(10061, L(pBody, 16));
    w.Price(10063, L(pBody, 20));
    w.Zero(10064);
    w.Zero(10065);
    w.Zero(10066);
    w.Zero(10067);
    w.Zero(10069);
    w.Range(L(pBody, 4), L(pBody, 8));
    w.Zero(10071);
    w.Zero(10072);
}

void CKqGridTable::FillHKRow(int nRow, StockEntry* pStock, long lUnit, short nDecimals, long lPrevClose,
                             const BYTE* pBody, const BYTE* pHead, const GridHighlightStyle* pStyle, short nFlags)
{
    // The record's lot size is passed on for this security, but the volumes below are written with
    // unit 1, not in lots.
    SetHKLotSize(&pStock->m_key, L(pBody, 104));
    RowWriter w(this, nRow, pStock, lUnit, nDecimals, lPrevClose, nFlags, pStyle);
    const long lNewest = L(pBody, 12);
    const long lVolume = L(pBody, 16);
    const long lBid = L(pBody, 24);
    const long lAsk = L(pBody, 28);
    const WORD wType = pStock->m_key.wMarketType;
    // Guards the divisions below against a unit of zero or less.
    const double dUnit = lUnit > 0 ? (double)lUnit : 1.0;
    // The step function takes a real price, so the bid is divided by the unit and the step
    // multiplied back. Rounding matters because a float step such as 0.05 may land just below 50
    // when multiplied by 1000.
    const long lBidStep = (long)floor(GetHKPriceStep((float)(lBid / dUnit), wType) * dUnit + 0.5);
    const long lAskStep = (long)floor(GetHKPriceStep((float)(lAsk / dUnit), wType) * dUnit + 0.5);
    w.Sign(lNewest);
    w.Reciprocal(lNewest);
    w.Price(10048, L(pBody, 0));
    w.Price(10049, lNewest);
    w.Change(10050, lNewest, false);
    w.Volume(10051, lVolume, 1);
    w.Volume(10052, L(pHead, 4), 1);
    w.Price(10053, L(pBody, 4));
    w.Price(10054, L(pBody, 8));
    w.Price(10055, lBid);
    w.Price(10056, lAsk);
    w.Percent(10057, lNewest, nDecimals);
    w.Price(10059, lPrevClose);
    VolumeRatio(w, pStock, pHead, (DWORD)lVolume);
    w.Volume(10062, L(pBody, 36), 1);
    w.Price(10061, lBid);
    w.Price(10063, lAsk);
    w.Volume(10064, L(pBody, 56), 1);
    w.Volume(10065, L(pHead, 12), 1);
    w.Volume(10066, L(pHead, 8), 1);
    w.Number(10067, (long)F(pBody, 20), 0, 10000, 2);
    w.Price(10069, lVolume != 0 ? (long)((double)F(pBody, 20) * lUnit / (double)lVolume) : 0);
    w.Range(L(pBody, 4), L(pBody, 8));
    long lBuySum = 0, lSellSum = 0;
    // Only the best prices come from the record; deeper levels are counted off in steps, buys
    // downward and sells upward. A bid of 50000 with step 50 gives 49950 next and 49800 as the
    // fifth. Volumes are stored without prices, 4 bytes apart, from 36 and 56.
    for (int i = 0; i < 5; i++)
    {
        lBuySum += L(pBody, 36 + 4 * i);
        lSellSum += L(pBody, 56 + 4 * i);
        w.Price((WORD)(10102 + 2 * i), lBid - i * lBidStep);
        w.Volume((WORD)(10103 + 2 * i), L(pBody, 36 + 4 * i), 1);
        w.Price((WORD)(10112 + 2 * i), lAsk + i * lAskStep);
        w.Volume((WORD)(10113 + 2 * i), L(pBody, 56 + 4 * i), 1);
    }
    OrderColumns(w, lBuySum, lSellSum, 1);
    // Columns 10122 and 10124 come from the record itself here, so no finance record is looked up
    // as for stock rows.
    w.Number(10122, L(pBody, 32), 0, lUnit, nDecimals);
    w.Volume(10123, pStock->m_lAvgVolume5, 1);
    w.Number(10124, L(pHead, 20), 0, 100, 2);
}

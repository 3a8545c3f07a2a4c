// CGridTrendDetail: the tick detail table of one security ("[F1分笔成交明细]"):
// one row per trade with time, price, change, bid, ask and volume, and for
// futures the open-interest change and the kind of trade. It asks for the
// day's ticks once (0x0601; a Hong Kong security also registers its tick
// push 0x0A06), rebuilds its list from the answer and appends the ticks of
// the real-time push (0x0A01) and the Hong Kong push while it is shown.
#pragma once
#include "grid/detail/GridTableDetailBase.h"
#include "grid/detail/TickRecord.h"
#include <vector>

class CGridTrendDetail : public CGridTableDetailBase
{
    DECLARE_DYNCREATE(CGridTrendDetail)
public:
    explicit CGridTrendDetail(CWnd* pOwner = NULL);
    ~CGridTrendDetail() override;

    // --- Grid-base overrides ------------------------------------------------------
    CString GetTableTitle() override { return CString(); }
    // 时间, 成交价, 涨跌值; but for foreign exchange 买入价, 卖出价, 现手;
    // futures also 总持 and 开平仓. Foreign exchange shows three blocks.
    int InitColumns(LPCSTR lpszColumnSet) override;
    // The pages for the ticks, opening on the newest.
    void ReloadRows() override;
    // The 28-byte tick request (and the Hong Kong push registration); null
    // and length 0 without a stock.
    BYTE* MakeRequest(int* pSecond, BYTE cIndex, short& nLength, int nInfoFlag, CPtrArray* pOutStocks,
                      CPtrArray* pPackets, CDWordArray* pLengths) override;
    void HandleAnswer(const CommEventRecord* pEvent) override;
    // The detail base's, then the volume unit of the stock.
    void SetReportDataParam(const ReportDataParam& param) override;

    // --- Detail-base overrides ----------------------------------------------------
    int FillDetailRow(int nRow, int nPosition, CKqChildFrame* pFrame, long lPriceUnit, short nDecimals,
                      long lPrevClose) override;
    // Orders the list by the column (it keeps that order), then the page.
    void ShowCurPage(int nColumnId) override;

    // --- The list -----------------------------------------------------------------
    void ClearRecords();
    // The value a tick is sorted by under a column id (0 for other ids).
    double GetSortValue(const TickRecord& tick, const TickRecord* pPrevious, int nColumnId) const;
    // Rebuilds the list from the n ticks of an answer (cumulative volumes)
    // by the rule of the security's market class.
    void RebuildFromAnswer(const TickRecord* pTicks, int nCount);
    // One real-time record of the push (nSize bytes from its key): a tick
    // when the volume moved; whether one was added.
    BOOL AppendRealTime(const BYTE* pRecord, int nSize);
    // The records of the table's block in a Hong Kong push, in order, up to
    // one older than the newest tick; the number appended.
    int AppendPushTicks(const TickRecord* pTicks, int nCount);

    const std::vector<TickRecord>& GetTicks() const { return m_ticks; }
    int GetVolumeUnit() const { return m_nVolumeUnit; }
    DWORD GetLastVolume() const { return m_dwLastVolume; }

protected:
    // Appends a tick to the list and its row to the page when the page of
    // the newest ticks is shown; a full page opens the next one, which the
    // grid shows when the user was on the last page.
    void AppendTick(const TickRecord& tick);
    void ReadVolumeUnit();
    WORD MarketType() const { return m_pStock != NULL ? m_pStock->m_key.wMarketType : 0; }

    std::vector<TickRecord> m_ticks;
    int m_nVolumeUnit;
    DWORD m_dwLastVolume;        // cumulative volume of the newest tick taken
    short m_nLastPushSecond;     // second stamp of the last real-time record taken
    short m_nNewestMinute;       // minute of the newest tick by time, whatever the list's order
    short m_nFillFlags;          // writer flags of FillDetailRow
};

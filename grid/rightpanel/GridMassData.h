// CGridMassData: the big-order table (单, 40033, and the 大单 dialog): the
// trades of the current security's market whose size lies within the
// levels, from the 0x0901 answer and the market-wide tick push, ordered by
// time. A pushed trade is put in its place; the other rows are not sorted
// again. The table keeps its orders and writes a row's cells when the row is
// first reached (rows on demand).
#pragma once
#include "grid/rightpanel/GridRightBase.h"
#include "grid/rightpanel/MassLevels.h"
#include <vector>

enum
{
    MASS_REQUEST_SIZE = 164,
    MASS_REFRESH_MS = 100000,
};

class CGridMassData : public CGridRightBase
{
    DECLARE_DYNCREATE(CGridMassData)
public:
    CGridMassData();
    ~CGridMassData() override;

    int InitColumns(LPCSTR lpszColumnSet) override;
    BOOL HasColumnSets() override { return TRUE; }
    void HandleAnswer(const CommEventRecord* pEvent) override;
    // A new request cycle for the panel's security (nForce as MakeMassRequest).
    void RequestData(int = 0, int = 0, int nForce = 0, int = 0) override;

    // The 164-byte request: null (length 0) without a stock or a begin
    // level, or when nForce is 0 and the market is the one last asked for.
    BYTE* MakeMassRequest(StockEntry* pStock, BYTE cIndex, short& nLength, int nForce);
    // Answers; FALSE when malformed.
    BOOL TakeAnswer(const BYTE* pPacket, long lBytes);
    BOOL TakePush(const BYTE* pPacket, long lBytes);

    void OnDestroy() override;
    // A row reached for the first time: its order's texts.
    void MakeRowCells(int nRow) override;

    const MassLevels& GetLevels() const { return m_levels; }
    void SetLevels(const MassLevels& levels) { m_levels = levels; }
    int GetDataRows() const { return (int)m_rows.size(); }
    WORD GetRequestedMarket() const { return m_wRequestedMarket; }

protected:
    struct Row
    {
        StockEntry* pStock;    // owned copy
        short nMinute;
        CString strPrice, strVolume, strTrades;
    };
    // Adds a row in time order (after rows of the same minute); its index.
    int AddRow(StockEntry* pStock, short nMinute, LPCSTR lpszPrice, LPCSTR lpszVolume, LPCSTR lpszTrades);
    // Writes the rows from index nFirst on into the grid.
    void WriteRows(int nFirst);
    void ClearRows();
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    MassLevels m_levels;
    WORD m_wRequestedMarket;
    UINT_PTR m_nRefreshTimer;
    std::vector<Row> m_rows;    // in grid order
};

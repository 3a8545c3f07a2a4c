// CStandInPage: the page a page type gets until its own page class is
// registered with the page factory. It shows its security's name, code and
// latest price, which it requests (0x0201) when it gets a security and
// takes from the answer and from the server's pushes (0x0A01).
#pragma once
#include "chart/objects/CutBase.h"
#include "chart/viewhost/PageFactory.h"

class CStandInPage : public CCutBase, public CChartPageOps
{
public:
    explicit CStandInPage(const PageCreation& creation);
    virtual ~CStandInPage();

    virtual int ChangeStock(StockEntry* pEntry);
    virtual void RequestData();
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    virtual void Draw(CDC* pDC, int nA, int nB);

    // CChartPageOps
    virtual void ChangePeriod(int nPeriod, StockEntry* pEntry, CKqView* pHost, int nFlag);
    virtual void TakeStockInfo(const StockInfoRecord* pRecord);
    virtual void ClearRequestMode() { m_cRequestMode = 0; }

    ChartPageClass GetPageClass() const { return m_nClass; }
    int GetPeriod() const { return m_nPeriod; }
    // The latest price in price units; 0x7FFFFFFF while none has come.
    long GetPrice() const { return m_lPrice; }
    int GetPriceUpdates() const { return m_nPriceUpdates; }
    // "name code price" as drawn.
    CString GetText();

private:
    // Takes the price of the page's security from a real-time record.
    void TakePrice(const BYTE* pRecord);

    ChartPageClass m_nClass;
    int m_nPeriod;
    BYTE m_cRequestMode;
    long m_lPrice;
    int m_nPriceUpdates;
};

enum
{
    REALTIME_HEAD_SIZE = 32,         // key and entry head of a real-time record
    REALTIME_NEWEST_PRICE = 12,      // body offset of the newest price
    PRICE_NONE = 0x7FFFFFFF,
};

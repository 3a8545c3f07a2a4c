// CCutMajorIndexADLBBI: the market-breadth page of one market index, named
// "[大盘-分时走势]" like the index trend page: the index pane, the volume
// pane and one breadth pane chosen by the index kind it was opened for:
// ADL (kinds 21, 30; answer 0x0704), long/short (22, 31; 0x0705) or buy/sell
// strength (23, 32; 0x0706). The panes split 1/2, 1/4, 1/4 with 5-pixel
// divider bars between them.
#pragma once
#include "base/StockEntry.h"
#include "chart/objects/CutBase.h"
#include "chart/trend/TrendTypes.h"
#include "chart/viewhost/PageFactory.h"
#include <vector>

class CDrawTMajorIndexTrend;
class CDrawTVolume;
class CDrawTIndexADL;
class CDrawTIndexLongShort;
class CDrawTBuySellStrength;
class CDrawTechKLine;
class CDrawHorzDivider;

class CCutMajorIndexADLBBI : public CCutBase, public CChartPageOps
{
    DECLARE_SERIAL(CCutMajorIndexADLBBI)
public:
    CCutMajorIndexADLBBI();
    CCutMajorIndexADLBBI(CKqView* pView, StockEntry* pEntry, int nVariant);
    virtual ~CCutMajorIndexADLBBI();

    // The answer type of an index kind; 0 for a kind without a breadth pane.
    static WORD RequestTypeOf(int nVariant);

    virtual int ChangeStock(StockEntry* pEntry);
    int TakeStock(StockEntry* pEntry);
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    int LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepRatio);
    void ShowTitle(int bShow);
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual void Serialize(CArchive& ar);
    void GetTitleTexts(CStringArray& texts) const;

    virtual void RequestData();
    BYTE* MakeIndexRequest(BYTE cSerial, int* pnLength);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // 0 for an answer that is dropped (short, or claiming more than it holds).
    int TakeAnswer(const BYTE* pPacket, int nLength, WORD wType);
    int TakeRealtimePush(const BYTE* pPacket, int nLength);

    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    virtual int OnKey(int nKey, int nRepeat, UINT nFlags);
    int OnCursorKey(UINT nKey, UINT nFlags);
    void MoveCursor(int nIndex, CKqView* pView);
    // The cursor minute's four texts in the view's data window (index trend
    // kind): time ("hh:mm" today, else the compact label), index, change and
    // volume. Hidden without a cursor minute.
    void RefreshDataWindow();
    void SetZoom(int nStep);

    virtual void ChangePeriod(int, StockEntry*, CKqView*, int) {}
    virtual void TakeStockInfo(const StockInfoRecord*) {}
    virtual void ClearRequestMode() {}

    CDrawTMajorIndexTrend* GetTrendFigure() const { return m_pTrendFigure; }
    CDrawTVolume* GetVolumeFigure() const { return m_pVolumeFigure; }
    CDrawTechKLine* GetBottomFigure() const { return m_pBottomFigure; }
    CDrawHorzDivider* GetDivider(int i) const { return m_apDividers[i != 0 ? 1 : 0]; }
    int GetPointCount() const { return m_nPointCount; }
    const TrendPoint* GetPoints() const { return m_points.empty() ? NULL : m_points.data(); }
    const long* GetMinuteVolume() const { return m_minuteVolume.empty() ? NULL : m_minuteVolume.data(); }
    const long* GetAdl() const { return m_adl.empty() ? NULL : m_adl.data(); }
    const long* GetLongShort() const { return m_longShort.empty() ? NULL : m_longShort.data(); }
    const long* GetBuy() const { return m_buy.empty() ? NULL : m_buy.data(); }
    const long* GetSell() const { return m_sell.empty() ? NULL : m_sell.data(); }
    int GetCursorIndex() const { return m_nCursorIndex; }
    int GetZoomLevel() const { return m_nZoomLevel; }
    int GetVariant() const { return m_nVariant; }
    WORD GetRequestType() const { return m_wRequestType; }

protected:
    void InitMembers();
    void CreateFigures(CKqView* pView);
    void AllocSeries(int n);
    void UpdateFigures(int nFirst, long lHigh, long lLow);
    void DrawCursorLine(CDC* pDC);

public:
    CDrawTMajorIndexTrend* m_pTrendFigure;
    CDrawTVolume* m_pVolumeFigure;
    CDrawTBuySellStrength* m_pBuySellFigure;
    CDrawTIndexADL* m_pAdlFigure;
    CDrawTIndexLongShort* m_pLongShortFigure;
    CDrawTechKLine* m_pBottomFigure;
    CDrawHorzDivider* m_apDividers[2];
    int m_nPointCapacity;
    std::vector<TrendPoint> m_points;
    std::vector<long> m_minuteVolume;
    std::vector<long> m_adl;
    std::vector<long> m_longShort;
    std::vector<long> m_buy;
    std::vector<long> m_sell;
    int m_nPointCount;
    long m_lBasePrice;
    double m_dLastCumVolume;
    int m_nCursorIndex;
    int m_nCursorVisible;
    int m_nZoomLevel;
    int m_nVariant;
    WORD m_wRequestType;
    int m_nTitleShown;
};

CCutBase* CreateMajorIndexADLBBIPage(const PageCreation& creation);

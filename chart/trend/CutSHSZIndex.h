// CCutSHSZIndex: the Shanghai-Shenzhen page "[大盘-上证深证走势]" (index kind
// 34): the Shanghai composite (the index of kind 17) and the Shenzhen index
// (kind 27), each as a trend figure over a volume figure, stacked in four
// panes of 2/6, 1/6, 2/6 and the rest of the page. Each trend figure asks
// for its index with a 0x0703 request; without either index the page stays
// empty and asks for nothing.
#pragma once
#include "base/StockEntry.h"
#include "chart/objects/CutBase.h"
#include "chart/trend/IndexSeries.h"
#include "chart/trend/TrendTypes.h"
#include "chart/viewhost/PageFactory.h"

class CDrawTMajorIndexTrend;
class CDrawTVolume;
class CDrawHorzDivider;

class CCutSHSZIndex : public CCutBase, public CChartPageOps
{
    DECLARE_SERIAL(CCutSHSZIndex)
public:
    CCutSHSZIndex();
    CCutSHSZIndex(CKqView* pView, StockEntry* pEntry);
    virtual ~CCutSHSZIndex();

    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    int LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepRatio);
    void ShowTitle(int) {}
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual void Serialize(CArchive& ar);

    virtual void RequestData();
    void MakeRequests(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, CPtrArray* pStocks);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    int TakeAnswer(const BYTE* pPacket, int nLength);
    int TakeRealtimePush(const BYTE* pPacket, int nLength);

    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    virtual int OnKey(int nKey, int nRepeat, UINT nFlags);
    int OnCursorKey(UINT nKey, UINT nFlags);
    void MoveCursor(int nIndex, CKqView* pView);
    void SetZoom(int nStep);

    virtual void ChangePeriod(int, StockEntry*, CKqView*, int) {}
    virtual void TakeStockInfo(const StockInfoRecord*) {}
    virtual void ClearRequestMode() {}

    CDrawTMajorIndexTrend* GetTrendFigure(int i) const { return m_apTrend[i]; }
    CDrawTVolume* GetVolumeFigure(int i) const { return m_apVolume[i]; }
    CDrawHorzDivider* GetBar(int i) const { return m_apBars[i]; }
    const IndexSeries& GetSeries(int i) const { return m_series[i]; }
    const StockEntry& GetIndexEntry(int i) const { return m_entries[i]; }
    int IsListReady() const { return m_nListReady; }
    int GetCursorIndex() const { return m_nCursorIndex; }
    int GetZoomLevel() const { return m_nZoomLevel; }

protected:
    void InitMembers();
    void CreateFigures(CKqView* pView);
    void LoadSeries();
    void UpdateIndex(int nIndex, int nFirst);

public:
    CDrawTMajorIndexTrend* m_apTrend[2];   // Shanghai, Shenzhen
    CDrawTVolume* m_apVolume[2];
    IndexSeries m_series[2];
    int m_nListReady;
    CDrawTMajorIndexTrend* m_pMouseFigure;
    int m_nZoomLevel;
    int m_nCursorIndex;
    StockEntry m_entries[2];
    CDrawHorzDivider* m_apBars[3];
};

CCutBase* CreateSHSZIndexPage(const PageCreation& creation);

// CCutIndexGroup: what the pages that show several market indexes side by
// side share (the classified-index page and the Shanghai-Shenzhen page):
// each index has its entry, its series and its trend figure, which asks for
// it with its own 0x0703 request and takes the answer addressed to it;
// pushed minutes move every index separately; one minute cursor runs
// through every figure, led by the first index; zoom levels 0 to 7; the
// title row of each index figure.
#pragma once
#include "base/StockEntry.h"
#include "chart/objects/CutBase.h"
#include "chart/trend/IndexSeries.h"
#include "chart/trend/TrendTypes.h"
#include "chart/viewhost/PageFactory.h"

class CDrawTMajorIndexTrend;
class CDrawTechKLine;
class CDrawDividerBar;
struct TitleValueItem;

enum
{
    INDEX_GROUP_MAX = 6,
};

class CCutIndexGroup : public CCutBase, public CChartPageOps
{
    DECLARE_DYNAMIC(CCutIndexGroup)
public:
    CCutIndexGroup(int nIndexes);
    CCutIndexGroup(int nIndexes, CKqView* pView, StockEntry* pEntry);
    virtual ~CCutIndexGroup();

    virtual void Draw(CDC* pDC, int nA, int nB);
    // The page keeps its indexes whatever the view shows; shown again, it
    // asks for their day again.
    virtual int ChangeStock(StockEntry* pEntry);
    virtual void RequestData();
    // One 28-byte 0x0703 request per index (an index not found with an
    // empty key), each with its trend figure as requester.
    void MakeRequests(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, CPtrArray* pStocks);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // 0 for an answer that is dropped (short, claiming more than it holds,
    // of an older batch, or addressed to no index).
    int TakeAnswer(const BYTE* pPacket, int nLength);
    int TakeRealtimePush(const BYTE* pPacket, int nLength);

    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    virtual int OnKey(int nKey, int nRepeat, UINT nFlags);
    // Escape hides the cursor and leaves the key unhandled.
    int OnCursorKey(UINT nKey, UINT nFlags);
    void MoveCursor(int nIndex, CKqView* pView);
    void SetZoom(int nStep);
    // The title rows draw themselves on every paint: nothing to switch.
    void ShowTitle(int) {}

    virtual void ChangePeriod(int, StockEntry*, CKqView*, int) {}
    virtual void TakeStockInfo(const StockInfoRecord*) {}
    virtual void ClearRequestMode() {}

    // The title of an index: the name, and with points the last value and
    // its distance from the previous close, in the index's price unit.
    int GetIndexTitle(int i, TitleValueItem items[3]) const;
    int GetIndexCount() const { return m_nIndexes; }
    CDrawDividerBar* GetBar(int i) const { return m_apBars[i]; }
    int IsListReady() const { return m_nListReady; }
    int GetCursorIndex() const { return m_nCursorIndex; }
    int GetZoomLevel() const { return m_nZoomLevel; }

protected:
    void InitMembers();
    // Loads the series of the indexes in order, stopping at the first whose
    // sub-market is missing (later indexes keep no series).
    void LoadSeries();
    // The figures of index i get the series as it stands.
    virtual void UpdateIndex(int i, int nFirst);
    // Index i's answer is about to be taken (the volume unit, for one).
    virtual void BeforeAnswer(int, const BYTE*) {}
    // Whether the frame's main data object adds its requests to the batch.
    virtual bool AsksWithMainData() const { return false; }
    // The volume figures beside the trend figures, or null.
    virtual CDrawTechKLine* GetVolumeOf(int) const { return NULL; }
    void SerializeEntries(CArchive& ar);

public:
    const int m_nIndexes;
    CDrawTMajorIndexTrend* m_apTrend[INDEX_GROUP_MAX];
    IndexSeries m_series[INDEX_GROUP_MAX];
    StockEntry m_entries[INDEX_GROUP_MAX];
    CDrawDividerBar* m_apBars[3];
    int m_nListReady;
    CDrawTMajorIndexTrend* m_pMouseFigure;
    int m_nZoomLevel;
    int m_nCursorIndex;
};

// CCutMulIndex: the classified-index page "[大盘-分类指数走势]" (index kinds
// 24 and 33): six index trend figures in three columns and two rows, slots
// 0 to 2 on top left to right and 3 to 5 below. The indexes are the first
// six listed after the three broad ones of the page's exchange (never
// 2D01). Each figure asks for its own index with a 0x0703 request and takes
// the answer addressed to it; pushed minutes move every figure separately.
#pragma once
#include "base/StockEntry.h"
#include "chart/objects/CutBase.h"
#include "chart/trend/IndexSeries.h"
#include "chart/trend/TrendTypes.h"
#include "chart/viewhost/PageFactory.h"

class CDrawTMajorIndexTrend;
class CDrawDividerBar;
struct TitleValueItem;

enum
{
    MUL_INDEX_SLOTS = 6,
    MUL_INDEX_SKIPPED = 3,     // broad indexes at the head of the exchange's list
};

class CCutMulIndex : public CCutBase, public CChartPageOps
{
    DECLARE_SERIAL(CCutMulIndex)
public:
    CCutMulIndex();
    CCutMulIndex(CKqView* pView, StockEntry* pEntry);
    virtual ~CCutMulIndex();

    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    int LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepRatio);
    // The title rows draw themselves on every paint: nothing to switch.
    void ShowTitle(int) {}
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual void Serialize(CArchive& ar);
    virtual int ChangeStock(StockEntry* pEntry);

    virtual void RequestData();
    // The six 28-byte 0x0703 requests (empty slots with an empty key), each
    // with its slot's figure as requester.
    void MakeRequests(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, CPtrArray* pStocks);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // 0 for an answer that is dropped (short, claiming more than it holds,
    // or addressed to no slot).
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

    // The title of a slot: the name, and with points the last value and its
    // distance from the previous close, both in the index's price unit.
    void GetSlotTitle(int nSlot, TitleValueItem items[3], int* pnCount) const;

    CDrawTMajorIndexTrend* GetSlotFigure(int i) const { return m_apFigures[i]; }
    const IndexSeries& GetSlot(int i) const { return m_slots[i]; }
    const StockEntry& GetSlotEntry(int i) const { return m_entries[i]; }
    CDrawDividerBar* GetBar(int i) const { return m_apBars[i]; }
    int IsListReady() const { return m_nListReady; }
    int GetCursorIndex() const { return m_nCursorIndex; }
    int GetZoomLevel() const { return m_nZoomLevel; }

protected:
    void InitMembers();
    void CreateFigures(CKqView* pView);
    void BuildIndexList(const StockEntry* pEntry);
    void LoadSeries();
    void UpdateSlot(int nSlot, int nFirst);

public:
    CDrawTMajorIndexTrend* m_apFigures[MUL_INDEX_SLOTS];
    IndexSeries m_slots[MUL_INDEX_SLOTS];
    int m_nListReady;
    CDrawTMajorIndexTrend* m_pMouseFigure;
    int m_nZoomLevel;
    int m_nCursorIndex;
    StockEntry m_entries[MUL_INDEX_SLOTS];
    CDrawDividerBar* m_apBars[3];   // 0x10000 across, 0x11000 and 0x11001 down
};

CCutBase* CreateMulIndexPage(const PageCreation& creation);

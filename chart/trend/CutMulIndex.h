// CCutMulIndex: the classified-index page "[大盘-分类指数走势]" (index kinds
// 24 and 33): six index trend figures in three columns and two rows, slots
// 0 to 2 on top left to right and 3 to 5 below, split in thirds and halves
// with the right column ending 2 pixels inside. The indexes are the first
// six listed after the three broad ones of the page's exchange (never
// 2D01); a list with fewer leaves the last slots empty.
#pragma once
#include "chart/trend/CutIndexGroup.h"

enum
{
    MUL_INDEX_SLOTS = 6,
    MUL_INDEX_SKIPPED = 3,     // broad indexes at the head of the exchange's list
};

class CCutMulIndex : public CCutIndexGroup
{
    DECLARE_SERIAL(CCutMulIndex)
public:
    CCutMulIndex();
    CCutMulIndex(CKqView* pView, StockEntry* pEntry);
    virtual ~CCutMulIndex();

    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    int LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepRatio);
    virtual void Serialize(CArchive& ar);
    // The page's indexes stay; their series load again.
    virtual int ChangeStock(StockEntry* pEntry);

    void GetSlotTitle(int nSlot, TitleValueItem items[3], int* pnCount) const { *pnCount = GetIndexTitle(nSlot, items); }
    CDrawTMajorIndexTrend* GetSlotFigure(int i) const { return m_apTrend[i]; }
    const IndexSeries& GetSlot(int i) const { return m_series[i]; }
    const StockEntry& GetSlotEntry(int i) const { return m_entries[i]; }

protected:
    void CreateFigures(CKqView* pView);
    void BuildIndexList(const StockEntry* pEntry);
};

CCutBase* CreateMulIndexPage(const PageCreation& creation);

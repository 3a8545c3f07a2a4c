// CCutSHSZIndex: the Shanghai-Shenzhen page "[大盘-上证深证走势]" (index kind
// 34): the Shanghai composite (the index of kind 17) and the Shenzhen index
// (kind 27), each as a trend figure over a volume figure, stacked in four
// panes of 2/6, 1/6, 2/6 and the rest of the page. Without either index
// the page stays empty and asks for nothing.
#pragma once
#include "chart/trend/CutIndexGroup.h"

class CDrawTVolume;

class CCutSHSZIndex : public CCutIndexGroup
{
    DECLARE_SERIAL(CCutSHSZIndex)
public:
    CCutSHSZIndex();
    CCutSHSZIndex(CKqView* pView, StockEntry* pEntry);
    virtual ~CCutSHSZIndex();

    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    int LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepRatio);
    virtual void Serialize(CArchive& ar);

    CDrawTMajorIndexTrend* GetTrendFigure(int i) const { return m_apTrend[i]; }
    CDrawTVolume* GetVolumeFigure(int i) const { return m_apVolume[i]; }
    const IndexSeries& GetSeries(int i) const { return m_series[i]; }
    const StockEntry& GetIndexEntry(int i) const { return m_entries[i]; }

protected:
    void CreateFigures(CKqView* pView);
    virtual void UpdateIndex(int i, int nFirst);
    // The volume figure's unit: the answer's volume-unit code at +92.
    virtual void BeforeAnswer(int i, const BYTE* pPacket);
    virtual bool AsksWithMainData() const { return true; }
    virtual CDrawTechKLine* GetVolumeOf(int i) const;

public:
    CDrawTVolume* m_apVolume[2];   // Shanghai, Shenzhen
};

CCutBase* CreateSHSZIndexPage(const PageCreation& creation);

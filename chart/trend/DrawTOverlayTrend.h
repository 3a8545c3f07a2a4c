// CDrawTOverlayTrend: the price line of a security laid over a trend page's
// price pane, in its own colour on the same percentage scale; its legend
// entry in the title line can be clicked to highlight it. The page fills
// the overlay's buffers; the figure releases them.
#pragma once
#include "base/LineStyleItem.h"
#include "chart/trend/DrawTStockTrend.h"

class CDrawTOverlayTrend : public CDrawTStockTrend
{
public:
    CDrawTOverlayTrend(const RECT& rect, DWORD dwExtraPainterFlags);
    virtual ~CDrawTOverlayTrend();

    virtual void Draw(CDC* pDC, int nA, int nB);
    // The rectangle only (the page moves its overlays with the price pane).
    virtual void Move(const RECT* pRect);

    bool IsSelected() const { return m_lOverlayIndex == s_nSelectedOverlay; }
    static void SetSelected(int nIndex) { s_nSelectedOverlay = (short)nIndex; }
    static int GetSelected() { return s_nSelectedOverlay; }
    // packedRect: the legend entry's left edge (low 16 bits) and width (high
    // 16 bits); the entry is 20 pixels high from the top of the painter's
    // inner rectangle. A point inside selects this overlay: 1, else 0.
    int HitLegend(DWORD dwPackedRect, int x, int y);
    void ReleaseBuffers();
    // The page's scale mode, when the page is in multi-day mode.
    void SetPageMultiDay(bool bMultiDay) { m_bPageMultiDay = bMultiDay; }

public:
    long m_lOverlayPointCount;
    TrendPoint* m_pOverlayPoints;     // movable global buffers of the page's making
    long* m_plOverlayVolumes;
    long* m_plOverlayAverages;
    long m_lLastCumVolume;
    double m_dCumAmount;
    const LineStyleItem* m_pColorItem;
    long m_lOverlayIndex;
    long m_alSpare[2];
    CString m_strNameText;

private:
    bool m_bPageMultiDay;
    static short s_nSelectedOverlay;
};

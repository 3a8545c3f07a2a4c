// CDrawRPriceLadder: the price ladder of the side panel ("[个股-右小图价]",
// small figure 40002). For the page's security it shows, per traded price,
// the volume traded at the buying side (left of a central zero axis, in the
// rise colour) and at the selling side (right, in the fall colour), with
// prices running vertically around the reference price. The levels come from
// the day's tick list (0x0601; 0x0604 for a recalled day) and grow with
// pushed ticks (0x0A06) and pushed quotes (0x0A01). A horizontal cursor
// (click, wheel, arrow keys) picks one level, whose price and volumes the
// header band shows.
#pragma once
#include "chart/objects/KqDrawObj.h"
#include <vector>

struct CommEventRecord;
struct TickRecord;

class CDrawRPriceLadder : public CKqDrawObj
{
public:
    struct Level
    {
        long lPrice;     // in price units
        long lSell;      // shares traded at or nearer the best bid
        long lBuy;       // shares traded at or nearer the best ask
    };

    // The margins of the plot inside the object rectangle.
    CDrawRPriceLadder(int nLeft = 60, int nTop = 30, int nRight = 30, int nBottom = 40);
    virtual ~CDrawRPriceLadder();

    // Copies the security; units and decimals follow it.
    void SetLadderStock(const StockEntry* pEntry);
    // Frees every level; the owner repaints when there were some.
    void ClearLevels();

    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    virtual void Draw(CDC* pDC, int nA, int nB);
    // 1-8 on a tracker handle; else with the select flag and the point
    // inside, the cursor goes to the level nearest the point's price (0).
    virtual int HitTestHandle(int x, int y, CKqView* pView, int nClick, int nExtra);
    // Esc, End, Home, Up, Down move or hide the cursor.
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    virtual void OnHandleDoubleClick(int, CKqView*) {}
    virtual void Serialize(CArchive&) {}
    // Each notch inside the rectangle is an Up or Down key; 1 when inside.
    int OnMouseWheel(int nDelta, POINT point);

    // The request of the day's ticks (28-byte 0x0601), or in history mode
    // (style 0x800000) the recalled day's (44-byte 0x0604, the levels are
    // freed first); a new[] packet, null without a security.
    BYTE* MakeLadderRequest(BYTE cIndex, int* pnLength);

    // Feeds ticks (a full list starts again); lReference 0 takes the
    // security's previous close.
    void FeedTicks(const TickRecord* pTicks, int nCount, BOOL bFull, long lReference);

    int GetLevelCount() const { return (int)m_levels.size(); }
    const Level& GetLevel(int n) const { return m_levels[n]; }
    BOOL IsCursorShown() const { return m_bCursor; }
    int GetCursor() const { return m_nCursor; }
    int GetRows() const { return m_nRows; }
    int GetColumns() const { return m_nColumns; }
    long GetLargestVolume() const { return m_lLargestVolume; }
    long GetReference() const { return m_lReference; }
    const RECT& GetPlotRect() const { return m_rectPlot; }
    // The x of the zero axis (centre column) after the last layout.
    int GetCentreX() const;
    // The y of a level's bar centre after the last paint; -1 when unknown.
    int GetLevelY(int n) const;
    // Lays out rows and columns of the plot (before every paint).
    void LayoutGrid();
    // A header cell shows its label beside the cursor's value only when
    // both fit (the value keeps its place; a narrow pane drops the label).
    static BOOL HeaderLabelFits(int nCellLeft, int nCellRight, int nLabelWidth, int nValueWidth);

protected:
    void TakeTickAnswer(const BYTE* pPacket, int nLength, WORD wType);
    void TakeTickPush(const BYTE* pPacket, int nLength);
    void TakeQuotePush(const BYTE* pPacket, int nLength);
    void AfterFeed();
    int FindLevel(long lPrice, BOOL* pbFound) const;
    long PriceAt(int y) const;
    void SelectAtPrice(long lPrice);
    void Repaint();
    void ComputeScales();
    int YOfPrice(long lPrice) const;
    CString PriceText(long lPrice) const;
    void DrawGrid(HDC hDC);
    void DrawLabels(HDC hDC);
    void DrawBars(HDC hDC);
    void DrawHeader(HDC hDC);
    BOOL IsHK() const;

public:
    long m_lTopPrice;
    long m_lBottomPrice;
    long m_lLargestVolume;
    long m_lReference;
    long m_lLargestDeviation;
    int m_nRows;
    int m_nColumns;
    int m_nBarThickness;
    RECT m_rectPlot;
    int m_anMargins[4];
    std::vector<int> m_rowY;         // rows + 1, index 0 at the plot bottom
    std::vector<int> m_columnX;      // columns + 1, index 0 at the plot left
    int m_nLineWidth;
    long m_lPriceUnit;
    int m_nDecimals;
    DWORD m_dwLastVolume;
    long m_lVolumeUnit;
    double m_dVolumePerColumn;
    double m_dStep;
    std::vector<Level> m_levels;     // descending prices, each at most once
    std::vector<int> m_levelY;       // bar centres of the last paint
    std::vector<long> m_rowPrices;   // rows + 1
    BOOL m_bCursor;
    int m_nCursor;
};

// CDrawTIndexLine: a breadth pane of the market-breadth page that draws one
// series as a line, one value per minute, with its axis text and line
// colours and a title row of its label and the cursor minute's value. The
// ADL and long/short panes are two of them; a pane may show only its frame
// and grid while its series is constant.
#pragma once
#include "chart/trend/DrawTSubIndicator.h"

struct IndexLineLook
{
    LPCSTR lpszName;        // the figure's name
    int nAxisTextPlace;     // colour items of the axis text and the line
    int nLinePlace;
    DWORD dwPainterFlags;
    LPCSTR lpszTitle;       // the title row's label and value caption
    LPCSTR lpszCaption;
    bool bHideConstant;     // a constant series: frame and grid only
};

class CDrawTIndexLine : public CDrawTSubIndicator
{
public:
    CDrawTIndexLine(const RECT& rect, const IndexLineLook& look);
    virtual ~CDrawTIndexLine();

    // Arrays: the values.
    virtual void OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView);
    virtual int GetTitleItems(int nIndex, TitleValueItem* pItems, int nMax) const;
    virtual void Draw(CDC* pDC, int nA, int nB);
    const long* GetValues() const { return m_pValues; }

private:
    bool IsHidden() const { return m_look.bHideConstant && m_lTop == m_lBottom; }

    IndexLineLook m_look;
    const long* m_pValues;
};

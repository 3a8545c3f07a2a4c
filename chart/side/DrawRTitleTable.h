// CDrawRTitleTable: the title line of the side panel: the security's code
// and name and, for Shanghai/Shenzhen securities, the four information flag
// characters of its real-time record in blue, whose explanations from
// Setting\sjsxxn.ini a click shows as a tip.
#pragma once
#include "chart/side/DrawRTable.h"

struct CommEventRecord;

class CDrawRTitleTable : public CDrawRTable
{
public:
    CDrawRTitleTable();

    int BuildTitle(CKqView* pView);
    virtual void SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView);
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // A press (the small-figure page passes its figure id as nFlags): the
    // tip of the flags when the point is on them; 1 when taken.
    int OnLButtonDown(int nFlags, POINT point);

    void SetFlags(DWORD dwFlags) { m_dwFlags = dwFlags; }
    DWORD GetFlags() const { return m_dwFlags; }
    // " %c%c%c%c" of the flags ('.' as a blank), or "" when none is shown.
    CString GetFlagsText() const;
    // One line "[c] explanation" per flag that is not '.'.
    CString BuildFlagTip() const;
    const CRect& GetMarkerRect() const { return m_rectMarker; }
    int GetTitleHeight() const;

public:
    DWORD m_dwFlags;
    CRect m_rectMarker;
};

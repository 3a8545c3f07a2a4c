// CDrawDividerBar: a thin bar between two groups of figures of a chart page
// that the user drags to give one side more room. It does not own its
// figures: it keeps their ids and finds them through its parent page. The
// vertical bar (CDrawVertDivider) has figures left and right and moves
// sideways; the horizontal bar (CDrawHorzDivider) has figures above and
// below and moves up and down.
#pragma once
#include "chart/objects/KqDrawObj.h"

class CDrawDividerBar : public CKqDrawObj
{
public:
    CDrawDividerBar(CKqView* pView, CKqBase* pPage, bool bVertical);
    virtual ~CDrawDividerBar();

    // Bars store nothing: pages rebuild them.
    virtual void Serialize(CArchive& ar) {}
    // Whatever state is asked: whether the bar has figures.
    virtual int TestState(WORD wMask) const { return HasFigures() ? 1 : 0; }
    virtual void RemoveAll();
    virtual int GetTrackLimitRect(RECT* pOut, int x, int y);
    virtual int TrackDrag(int nFlags, int x, int y, int nB);
    virtual int OnSetCursor(int nCode, POINT point);
    virtual void Draw(CDC* pDC, int nA, int nB);

    // Empties both lists and the rectangle.
    void Reset();
    // First side: left of a vertical bar, above a horizontal bar.
    int AddFirstFigure(DWORD dwId)
    {
        m_firstIds.Add(dwId);
        return 1;
    }
    int AddSecondFigure(DWORD dwId)
    {
        m_secondIds.Add(dwId);
        return 1;
    }
    // Moves every attached figure against the bar.
    void ApplyPosition();
    bool HasFigures() const { return m_firstIds.GetSize() > 0 || m_secondIds.GetSize() > 0; }
    bool ContainsFigure(DWORD dwId, int nSide) const;
    // The first id of a side (nSide not 0: the first side); -1 when empty.
    long GetFirstFigureId(int nSide) const;
    bool IsVertical() const { return m_bVertical; }

    // The drag bounds in page coordinates; false when the bar cannot move.
    bool GetDragBoundsInPage(RECT* pOut) const;

protected:
    CKqBase* FindFigure(DWORD dwId) const;
    // One guide line across the bar at a position along its axis.
    void DrawGuide(CDC* pDC, int nPosition) const;

    CDWordArray m_firstIds;
    CDWordArray m_secondIds;
    bool m_bVertical;
};

class CDrawVertDivider : public CDrawDividerBar
{
public:
    CDrawVertDivider(CKqView* pView, CKqBase* pPage) : CDrawDividerBar(pView, pPage, true) {}
    int AddLeftFigure(DWORD dwId) { return AddFirstFigure(dwId); }
    int AddRightFigure(DWORD dwId) { return AddSecondFigure(dwId); }
};

class CDrawHorzDivider : public CDrawDividerBar
{
public:
    CDrawHorzDivider(CKqView* pView, CKqBase* pPage) : CDrawDividerBar(pView, pPage, false) {}
    int AddUpperFigure(DWORD dwId) { return AddFirstFigure(dwId); }
    int AddLowerFigure(DWORD dwId) { return AddSecondFigure(dwId); }
};

// Program resources of the divider cursors.
enum
{
    IDC_DIVIDER_VERTICAL = 28549,
    IDC_DIVIDER_HORIZONTAL = 28551,
};

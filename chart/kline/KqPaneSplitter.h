// CKqPaneSplitter: the border between two panes of a K-line page, five
// pixels high. It knows the figures above and below it (the page sets them
// when it lays its panes out) so that a drag can move the border between
// them.
#pragma once
#include "chart/objects/KqDrawObj.h"

class CKqPaneSplitter : public CKqDrawObj
{
public:
    enum
    {
        SPLITTER_STATE = 1,   // the state bit that tells splitters from figures
        SPLITTER_HEIGHT = 5,
    };
    CKqPaneSplitter(const RECT* pRect, CKqView* pView, CKqBase* pPage);
    virtual ~CKqPaneSplitter() {}

    // Empties both neighbour lists.
    void Reset();
    void AddAbove(long lId) { m_above.Add((DWORD)lId); }
    void AddBelow(long lId) { m_below.Add((DWORD)lId); }
    // The first id above / below it; -1 none.
    long GetFirstAbove() const { return m_above.GetSize() > 0 ? (long)m_above[0] : -1; }
    long GetFirstBelow() const { return m_below.GetSize() > 0 ? (long)m_below[0] : -1; }
    int GetAboveCount() const { return (int)m_above.GetSize(); }
    int GetBelowCount() const { return (int)m_below.GetSize(); }

private:
    CDWordArray m_above;
    CDWordArray m_below;
};

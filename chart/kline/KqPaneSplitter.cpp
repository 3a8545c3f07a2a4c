/*
 * Sets up a pane border as a drawing object and empties its neighbour lists.
 */
#include "chart/kline/KqPaneSplitter.h"

CKqPaneSplitter::CKqPaneSplitter(const RECT* pRect, CKqView* pView, CKqBase* pPage) : CKqDrawObj(pRect)
{
    m_pView = pView;
    m_pParent = pPage;
    AddState(SPLITTER_STATE);
}

void CKqPaneSplitter::Reset()
{
    m_above.RemoveAll();
    m_below.RemoveAll();
}

// Dragging over the MDI tab bar.
#include "toolbars/MdiTabDropTarget.h"
#include "toolbars/MdiTabBar.h"

// Activates the window of the tab under a drag, on entry as on each later move, while always
// refusing the drop.
DROPEFFECT CMdiTabDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    return OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

DROPEFFECT CMdiTabDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint point)
{
    if (m_pBar != NULL)
        m_pBar->ActivateTabAt(point);
    return DROPEFFECT_NONE;
}

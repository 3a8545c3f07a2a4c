// CMdiTabDropTarget: the MDI tab bar's drop target. Something dragged over
// a tab activates that tab's window; nothing is ever dropped on the bar.
#pragma once
#include "fw/afxole.h"

class CMdiTabBar;

class CMdiTabDropTarget : public COleDropTarget
{
public:
    explicit CMdiTabDropTarget(CMdiTabBar* pBar) : m_pBar(pBar) {}

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    // Activates the window of the tab under the point; always no effect.
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);

private:
    CMdiTabBar* m_pBar;
};

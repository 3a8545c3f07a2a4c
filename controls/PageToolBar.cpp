// CPageToolBar.
#include "controls/PageToolBar.h"

// Loads a toolbar resource, then runs InitButtons before Layout; a failed load skips both steps.
IMPLEMENT_DYNCREATE(CPageToolBar, CToolBarEx)

CPageToolBar::CPageToolBar() {}

CPageToolBar::~CPageToolBar() {}

BOOL CPageToolBar::LoadToolBar(UINT nIDResource)
{
    m_nToolBarId = (int)nIDResource;
    if (!CToolBar::LoadToolBar(nIDResource))
        return FALSE;
    InitButtons();
    Layout();
    return TRUE;
}

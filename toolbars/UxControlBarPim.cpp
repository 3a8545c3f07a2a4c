// CUxControlBarPim.
#include "toolbars/UxControlBarPim.h"

IMPLEMENT_DYNCREATE(CUxControlBarPim, CUxControlBar)

BEGIN_MESSAGE_MAP(CUxControlBarPim, CUxControlBar)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CUxControlBarPim::CUxControlBarPim()
{
}

CUxControlBarPim::~CUxControlBarPim()
{
}

void CUxControlBarPim::RepositionSingleChild(int, int, BOOL)
{
}

void CUxControlBarPim::RecalcLayout()
{
}

int CUxControlBarPim::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CControlBar::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

LRESULT CUxControlBarPim::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The library takes WM_SIZE before the message map sees it.
    LRESULT lResult = CUxControlBar::WindowProc(nMsg, wParam, lParam);
    if (nMsg == WM_SIZE && m_hWnd != NULL)
        RecalcLayout();
    return lResult;
}

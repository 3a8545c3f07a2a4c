// CTabBottom.
#include "controls/TabBottom.h"

// Sends left-button presses and right-button releases straight to the control's default
// processing, past the base classes' handlers.
IMPLEMENT_DYNAMIC(CTabBottom, CTabDrawCtrlEx)

CTabBottom::CTabBottom() {}

CTabBottom::~CTabBottom() {}

void CTabBottom::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CTabBottom::OnRButtonUp(UINT, CPoint)
{
    Default();
}

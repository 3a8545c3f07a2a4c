/*
 * Passes WM_SIZE with its original parameters to the default procedure, bypassing CReBar's
 * handler.
 */
#include "controls/PimReBar.h"

BEGIN_MESSAGE_MAP(CPimReBar, CReBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CPimReBar::OnSize(UINT, int, int)
{
    Default();
}

/*
 * Attaches the table to a view, setting its own view pointer before AddFigure.
 */
#include "chart/side/DrawRBasicInfo.h"
#include "chart/viewhost/KqView.h"

IMPLEMENT_DYNCREATE(CDrawRBasicInfo, CDrawRTable)

int CDrawRBasicInfo::RegisterWithView(CKqView* pView, int)
{
    if (pView == NULL)
        return 0;
    SetView(pView);
    pView->AddFigure(this);
    return 1;
}

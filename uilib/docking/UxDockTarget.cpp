/*
 * Clears and compares dock targets; a reset keeps pBar, and the comparison leaves out nCursorHint,
 * so a cursor change alone makes no difference.
 */
#include "uilib/docking/UxDockTarget.h"

void DockTarget::Reset()
{
    bNone = 1;
    bNested = 0;
    nKind = UXDT_FLOAT;
    nCursorHint = 0;
    nRing = 0;
    ::SetRectEmpty(&rcTarget);
    pTargetBar = NULL;
}

bool DockTarget::operator==(const DockTarget& o) const
{
    return bNone == o.bNone && nKind == o.nKind && nRing == o.nRing && ::EqualRect(&rcTarget, &o.rcTarget) &&
        pBar == o.pBar && pTargetBar == o.pTargetBar && bNested == o.bNested;
}

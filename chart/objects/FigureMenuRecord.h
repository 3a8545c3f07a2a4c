// FigureMenuRecord: what a figure hands its view with the context menu of
// its kind (the menu id is the command): the mouse kind, the point in page
// coordinates, the object to notify and the figure's event code.
#pragma once
#include "fw/afx.h"

class CKqView;

struct FigureMenuRecord
{
    int nKind;          // 1 left button, 2 right button
    int x;
    int y;
    CKqView* pNotify;
    int nEvent;
};

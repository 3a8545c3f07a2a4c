// FigureMenuRecord: what a figure hands its view with the context menu of
// its kind (the menu id is the command): the mouse kind, the point in page
// coordinates, the object to notify and the figure's event code.
#pragma once
#include "fw/afx.h"

class CKqView;

// The context menus of a figure's kind, named to the view as page commands.
enum
{
    FIGURE_MENU_INDICATOR = 26006,   // an indicator figure
    FIGURE_MENU_PRICE = 26009,       // the price figure of the main pane
    FIGURE_MENU_OVERLAY = 26080,     // an overlaid security
};

struct FigureMenuRecord
{
    int nKind;          // 1 left button, 2 right button
    int x;
    int y;
    CKqView* pNotify;
    int nEvent;
};

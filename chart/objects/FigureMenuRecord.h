// FigureMenuRecord: what a figure hands its view with the context menu of
// its kind (the menu id is the command): the mouse kind, the point in page
// coordinates, the object to notify, the figure's event code and a menu
// the figure prepared.
#pragma once
#include "fw/afx.h"

class CKqView;

// The context menus of a figure's kind, named to the view as page commands.
enum
{
    FIGURE_MENU_INDICATOR = 26006,   // an indicator figure
    FIGURE_MENU_PRICE = 26009,       // the price figure of the main pane
    FIGURE_MENU_OVERLAY = 26080,     // an overlaid security
    FIGURE_MENU_RANGE = 26005,       // a selected range of bars
    FIGURE_MENU_AXIS = 26010,        // the value axis
    FIGURE_MENU_PERIOD = 26033,      // the period box
};

struct FigureMenuRecord
{
    int nKind;          // 1 left button, 2 right button
    int x;
    int y;
    CKqView* pNotify;
    int nEvent;
    // A menu of the figure's making (items checked or removed) that the
    // view shows in place of the menu of the id; null: the id's menu.
    HMENU hMenu;
};

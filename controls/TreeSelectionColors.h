// The selected item of a tree drawn in the program's information colours
// (a dark background with a light text colour) stays readable whether or
// not the tree has the focus. Without the focus the platform paints the
// selection in the button face colour behind the tree's own text colour,
// yellow on light grey; the windows that hold such trees hand the trees'
// custom-draw notifications here, and a selected item is painted in the
// highlight pair instead.
#pragma once
#include "fw/afxwin.h"

// TRUE with *pResult set when the notification is a tree view's
// NM_CUSTOMDRAW: the pre-paint stage asks for the items' notifications, an
// item stage of a selected item takes the highlight colours.
BOOL DrawTreeSelectionReadable(const NMHDR* pNMHDR, LRESULT* pResult);

// The saved indicator combinations listed for the user: in a list box, or,
// without one, under a root item of the section's name in the navigation
// bar's favourites page (a tree).
#pragma once
#include "fw/afxwin.h"

enum
{
    COMBINATION_ROOT_IMAGE = 0,   // the root item's image in the tree
    COMBINATION_NAME_IMAGE = 5,   // a combination's image
};

// Nothing when there are no combinations (or no list box and no tree page).
void FillCombinationList(HWND hListBox);

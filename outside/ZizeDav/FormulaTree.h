// Operation 0 with code 1024: a child tree of formula names under the
// given owner window (the navigation bar's "公式" folder).
#pragma once
#include <windows.h>

enum
{
    ZD_FORMULA_TREE_CODE = 1024,
    ZD_FORMULA_TREE_ID = 1025,
};

// The tree (a child of hOwner, hidden until its owner places it), or NULL
// without a valid owner.
HWND OpenFormulaTree(HWND hOwner);

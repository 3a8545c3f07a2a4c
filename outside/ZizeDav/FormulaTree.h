// Operation 0 with code 1024: a child tree of formula names under the
// given owner window (the navigation bar's "公式" folder).
#pragma once
#include <windows.h>

enum
{
    ZD_FORMULA_TREE_CODE = 1024,
    ZD_FORMULA_TREE_ID = 1025,
    ZD_FINANCE_TREE_CODE = 0x401,
    ZD_FINANCE_TREE_ID = 1026,
};

// The tree (a child of hOwner, hidden until its owner places it), or NULL
// without a valid owner.
HWND OpenFormulaTree(HWND hOwner);

// Operation 0 with code 0x401: the finance formula tree (groups of finance
// formula names), a visible child of the owner; NULL without a valid owner.
HWND OpenFinanceFormulaTree(HWND hOwner);

// The number (from 1) of a technical formula of the tree by its name (no
// letter case); 0 for any other name.
int FindTechnicalFormula(const char* pszName);

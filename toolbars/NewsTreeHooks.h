// The information tree control (CNewsTreeCtrl) belongs to the information
// library, which sits above the bars that host it: the navigation bar and
// the information-tree bar. The library installs its maker at start-up; the
// bars keep their trees as CTreeCtrl pointers and reach the control's own
// operations through these hooks.
#pragma once
#include "fw/TreeCtrl.h"

// Host kinds of a tree control: who made it and how it behaves.
enum
{
    NEWSTREE_HOST_NONE = 0,        // a plain information tree
    NEWSTREE_HOST_NAVIGATION = 1,  // the navigation bar's trees: items carry commands or shared nodes
    NEWSTREE_HOST_PAGE = 2,        // the information tree page
    NEWSTREE_HOST_INFO_TAB = 3,    // "资讯" tab of the information-tree bar (InfoTree.ini)
    NEWSTREE_HOST_SELECT_TAB = 4,  // "选股" tab of that bar (SelectStockTree.ini)
};

struct NewsTreeHooks
{
    // Constructs (does not create) a tree control of the host kind; its
    // window is created by the caller with CTreeCtrl::Create. NULL while
    // the information library has not installed the hook.
    CTreeCtrl* (*pfnNewTree)(int nHostKind);
};
extern NewsTreeHooks g_newsTreeHooks;

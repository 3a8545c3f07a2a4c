// The block list of the block statistics window (the formula DLL's): the
// root "所有板块" holding the securities of every block file, then one entry
// per block of the block definition files with its securities. The window
// puts its columns (one condition per column) into the tree before it
// starts a block; the page frame adds each security's results to the block
// under statistics.
#pragma once
#include "pages/BlockStatEntry.h"

class SelectConditionItem;

struct BlockStatTree
{
    OwnedPtrArray<BlockStatEntry> entries;               // 0: the root
    CArray<SelectConditionItem*, SelectConditionItem*> columns;   // the window's, not owned

    BlockStatTree() {}

private:
    BlockStatTree(const BlockStatTree&) = delete;
    BlockStatTree& operator=(const BlockStatTree&) = delete;
};

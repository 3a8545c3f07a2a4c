// BlockUniverse: the program-wide system blocks with their members, which
// the hot block report refreshes and the block calculation reads, and the
// members' quote snapshot. A refresh builds a new block list privately (on
// its worker thread) and swaps it in on the user-interface thread, so the
// list a report paints or a calculation reads never changes under it.
#pragma once
#include "calc/BlockSnapshotMap.h"
#include "calc/BlockStockList.h"

typedef CArray<BlockStockList*, BlockStockList*> BlockListArray;

class BlockUniverse
{
public:
    BlockUniverse() {}
    ~BlockUniverse();

    BlockListArray& GetBlocks() { return m_blocks; }
    int GetBlockCount() const { return (int)m_blocks.GetSize(); }
    BlockStockList* GetBlock(int i) const { return i >= 0 && i < m_blocks.GetSize() ? m_blocks[i] : NULL; }
    // The index of the first block of the name (any case), else -1.
    int FindBlockByName(LPCSTR lpszName) const;
    // The blocks become the list's (which is left empty); the old ones
    // are deleted.
    void SwapIn(BlockListArray& blocks);
    void ClearBlocks();
    BlockSnapshotMap& GetSnapshots() { return m_snapshots; }

    // Deletes every block of a list and empties it.
    static void FreeList(BlockListArray& blocks);

private:
    BlockUniverse(const BlockUniverse&) = delete;
    BlockUniverse& operator=(const BlockUniverse&) = delete;

    BlockListArray m_blocks;   // owned
    BlockSnapshotMap m_snapshots;
};

// The one object of the program.
BlockUniverse& GetBlockUniverse();

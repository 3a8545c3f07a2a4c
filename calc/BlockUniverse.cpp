// The program-wide system blocks and their members' quotes.
#include "calc/BlockUniverse.h"

BlockUniverse::~BlockUniverse()
{
    ClearBlocks();
}

void BlockUniverse::FreeList(BlockListArray& blocks)
{
    for (INT_PTR i = 0; i < blocks.GetSize(); i++)
        delete blocks[i];
    blocks.RemoveAll();
}

void BlockUniverse::ClearBlocks()
{
    FreeList(m_blocks);
}

int BlockUniverse::FindBlockByName(LPCSTR lpszName) const
{
    if (lpszName == NULL)
        return -1;
    for (INT_PTR i = 0; i < m_blocks.GetSize(); i++)
        if (m_blocks[i] != NULL && m_blocks[i]->name.CompareNoCase(lpszName) == 0)
            return (int)i;
    return -1;
}

// Ownership moves with the pointers: emptying the source keeps a later FreeList on it from
// deleting the same blocks. The argument must not be the array from GetBlocks(), which would be
// emptied before the copy.
void BlockUniverse::SwapIn(BlockListArray& blocks)
{
    ClearBlocks();
    m_blocks.Copy(blocks);
    blocks.RemoveAll();
}

BlockUniverse& GetBlockUniverse()
{
    static BlockUniverse universe;
    return universe;
}

// BlockCategory: one category of the hot block report: "全部系统板块" or a
// section of the block definition files, with the indexes of its blocks in
// the BlockUniverse (made on first use).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

struct BlockCategory
{
    CString name;
    CUIntArray* blockIndexes;   // owned; null until resolved

    BlockCategory() : blockIndexes(NULL) {}
    ~BlockCategory() { delete blockIndexes; }
};

// IndexTrendAuxDrawable: the drawable of the index-trend figure family that
// a page keeps twice as its auxiliary figures (marked with the styles
// KQSTYLE_AUX_FIRST and KQSTYLE_AUX_SECOND). The page treats it as a plain
// drawable; the index trend pages give it their drawing.
#pragma once
#include "chart/objects/KqDrawObj.h"

#pragma pack(push, 1)
class IndexTrendAuxDrawable : public CKqDrawObj
{
public:
    explicit IndexTrendAuxDrawable(const RECT* pRect);
    virtual ~IndexTrendAuxDrawable();
};
#pragma pack(pop)

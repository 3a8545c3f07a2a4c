/*
 * Hands the rectangle to CKqDrawObj and adds nothing of its own.
 */
#include "chart/objects/IndexTrendAuxDrawable.h"

IndexTrendAuxDrawable::IndexTrendAuxDrawable(const RECT* pRect) : CKqDrawObj(pRect)
{
}

IndexTrendAuxDrawable::~IndexTrendAuxDrawable()
{
}

/*
 * Supplies the look of one pane to CDrawTIndexLine, with bHideConstant set so that a flat range
 * drops line and title.
 */
#include "chart/trend/DrawTIndexLongShort.h"

namespace {
const IndexLineLook LONG_SHORT_LOOK = {
    "[大盘-多空指标]",
    46,   // "多空纵坐标文本"
    59,   // "多空指标线"
    0x6000, "多空指标   ", " 多空：", true,
};
} // namespace

CDrawTIndexLongShort::CDrawTIndexLongShort(const RECT& rect) : CDrawTIndexLine(rect, LONG_SHORT_LOOK)
{
}

CDrawTIndexLongShort::~CDrawTIndexLongShort()
{
}

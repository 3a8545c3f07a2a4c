/*
 * Supplies only the texts, colour items and painter flags of one pane; updating, titles and
 * drawing run in CDrawTIndexLine.
 */
#include "chart/trend/DrawTIndexADL.h"

namespace {
const IndexLineLook ADL_LOOK = {
    "[大盘-ADL指标]",
    45,   // "ＡＤＬ纵坐标文本"
    58,   // "ＡＤＬ指标线"
    0x4000, "ＡＤＬ指标   ", " ＡＤＬ：", false,
};
} // namespace

CDrawTIndexADL::CDrawTIndexADL(const RECT& rect) : CDrawTIndexLine(rect, ADL_LOOK)
{
}

CDrawTIndexADL::~CDrawTIndexADL()
{
}

/*
 * Maps a tool key to its table entry and builds the matching study object. CreateLineStudy looks
 * the key up first, so the table decides which keys are accepted and the switch only picks the
 * class. The key and the display name are set on the new object after its constructor has run.
 */
#include "chart/linestudies/LineStudyTools.h"
#include "chart/linestudies/DrawArcLine1.h"
#include "chart/linestudies/DrawArcLine2.h"
#include "chart/linestudies/DrawArrow.h"
#include "chart/linestudies/DrawBdLine.h"
#include "chart/linestudies/DrawDengbi.h"
#include "chart/linestudies/DrawDwRect.h"
#include "chart/linestudies/DrawFeiBoNaQi.h"
#include "chart/linestudies/DrawGoldenLine.h"
#include "chart/linestudies/DrawHGChannel.h"
#include "chart/linestudies/DrawLongLine.h"
#include "chart/linestudies/DrawPercentLine.h"
#include "chart/linestudies/DrawPrLine.h"
#include "chart/linestudies/DrawQovSpeedLine.h"
#include "chart/linestudies/DrawText.h"

namespace {

// The key identifies a tool, not the name: 30096 and 30097 share one name. A key added here also
// needs its own case in CreateLineStudy, or the default branch makes an arrow of it.
const LineToolInfo TOOLS[] = {
    {30082, "阻速线", 100, 100, 2},
    {30083, "上下甘线", 100, 100, 2},
    {30084, "线段", 100, 100, 2},
    {30085, "直线", 100, 100, 2},
    {30086, "平行线", 100, 100, 2},
    {30087, "黄金分割线", 100, 100, 2},
    {30088, "波段线", 100, 100, 2},
    {30089, "百分比线", 100, 100, 2},
    {30090, "线性回归", 100, 100, 2},
    {30091, "线性回归带", 100, 100, 2},
    {30092, "回归通道", 100, 100, 2},
    {30093, "周期线", 100, 100, 2},
    {30094, "费波拉契线", 100, 100, 2},
    {30095, "矩形", 100, 100, 5},
    {30096, "圆弧", 100, 100, 2},
    {30097, "圆弧", 100, 100, 2},
    {30098, "文本", 100, 20, 5},
    {30099, "向上箭头", 12, 18, 5},
    {30100, "向下箭头", 12, 18, 5},
};

} // namespace

const LineToolInfo* FindLineTool(int nKey)
{
    for (const LineToolInfo& tool : TOOLS)
        if (tool.nKey == nKey)
            return &tool;
    // The returned entry belongs to the static table, so callers must not free it.
    return NULL;
}

CDrawLineObj* CreateLineStudy(int nKey, const RECT& rect, CKqMinuteFigure* pFigure)
{
    const LineToolInfo* pTool = FindLineTool(nKey);
    // Leaving here for unknown keys is what makes the default branch below sound.
    if (pTool == NULL)
        return NULL;
    CDrawLineObj* pStudy = NULL;
    switch (nKey)
    {
    case 30082: pStudy = new CDrawQovSpeedLine(rect, pFigure); break;
    case 30083: pStudy = new CDrawSpline(rect, pFigure); break;
    case 30084: pStudy = new CDrawTrendLine(rect, pFigure); break;
    case 30085: pStudy = new CDrawLongLine(rect, pFigure); break;
    case 30086: pStudy = new CDrawPrLine(rect, pFigure); break;
    case 30087: pStudy = new CDrawGoldenLine(rect, pFigure); break;
    case 30088: pStudy = new CDrawBdLine(rect, pFigure); break;
    case 30089: pStudy = new CDrawPercentLine(rect, pFigure); break;
    case 30090: pStudy = new CDrawHGLine(rect, pFigure); break;
    case 30091: pStudy = new CDrawHGDLine(rect, pFigure); break;
    case 30092: pStudy = new CDrawHGChannel(rect, pFigure); break;
    case 30093: pStudy = new CDrawDengbi(rect, pFigure); break;
    case 30094: pStudy = new CDrawFeiBoNaQi(rect, pFigure); break;
    case 30095: pStudy = new CDrawDwRect(rect, pFigure); break;
    case 30096: pStudy = new CDrawArcLine1(rect, pFigure); break;
    case 30097: pStudy = new CDrawArcLine2(rect, pFigure); break;
    case 30098: pStudy = new CDrawText(rect, pFigure); break;
    // Only 30099 and 30100 get this far, the two table keys without a case. The key is passed on
    // because both share one class.
    default: pStudy = new CDrawArrow(rect, pFigure, nKey); break;
    }
    pStudy->SetTypeKey(nKey);
    pStudy->SetDisplayName(pTool->lpszName);
    // The object was made with new, and this function keeps no pointer to it.
    return pStudy;
}

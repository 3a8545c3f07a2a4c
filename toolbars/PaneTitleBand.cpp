// The title band of a chart pane.
#include "toolbars/PaneTitleBand.h"
#include "toolbars/BandPaint.h"

namespace {

const int CAPTION_COLOR_MEMBER = 129;      // 主标题条主文本
const int SUBTITLE_COLOR_MEMBER = 131;     // 主标题条副文本
const short CAPTION_FONT_ITEM = 2004;      // 名称标题文本
const short SUBTITLE_FONT_ITEM = 2008;     // Tab标签文本
const int ZOOM_BOX = 32;

} // namespace

int DrawPaneTitleBand(CDC* pDC, const RECT* pRect, WORD wStyle, CString strTitle, CString strSubtitle)
{
    CBitmap* pBack = SettingBandPicture("title_Chart.bmp");
    // Tested before the device context is touched, so the early return has no mode to restore.
    if (pDC == NULL || pRect == NULL || pBack == NULL)
        return 0;
    const CRect rect(*pRect);
    const int nOldMode = pDC->SetStretchBltMode(COLORONCOLOR);
    StretchBandPicture(pDC, rect.left, rect.top, rect.Width(), rect.Height(), pBack);
    CBitmap* pZoom = NULL;
    // The maximum bit is tested first and wins when both bits are set.
    if (wStyle & PANE_BAND_ZOOM_MAX)
        pZoom = SettingBandPicture("title_Chart_Max.bmp");
    else if (wStyle & PANE_BAND_ZOOM_NORMAL)
        pZoom = SettingBandPicture("title_Chart_Normal.bmp");
    if (pZoom != NULL)
    {
        const CSize size = BandPictureSize(pZoom);
        // Centres the picture in the box: one 16 wide in a band ending at 200 starts at 200 - 32 +
        // 8 = 176.
        StretchBandPicture(pDC, rect.right - ZOOM_BOX + (ZOOM_BOX - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2,
                       size.cx, size.cy, pZoom);
    }
    CFont* pTitleFont = BandItemFont(CAPTION_FONT_ITEM);
    CFont* pSubFont = BandItemFont(SUBTITLE_FONT_ITEM);
    const int nOldBk = pDC->SetBkMode(TRANSPARENT);
    const int cxTitle = BandTextWidth(pDC, pTitleFont, strTitle);
    const int cxSub = BandTextWidth(pDC, pSubFont, strSubtitle);
    // One pixel stays free at the left. A band 100 wide has room for 99: a title of 60 takes a
    // subtitle of 39 along, while one of 40 is left out.
    const int cxRoom = rect.Width() - 1;
    if (cxTitle > 0 && cxTitle <= cxRoom)
    {
        DrawBandText(pDC, pTitleFont, BandMemberColor(CAPTION_COLOR_MEMBER, RGB(0, 0, 255)), strTitle, rect.left + 1,
                     cxTitle, rect);
        if (cxSub > 0 && cxTitle + cxSub <= cxRoom)
            DrawBandText(pDC, pSubFont, BandMemberColor(SUBTITLE_COLOR_MEMBER, RGB(255, 0, 0)), strSubtitle,
                         rect.left + 1 + cxTitle, cxSub, rect);
    }
    pDC->SetBkMode(nOldBk);
    // The caller owns the device context and gets both modes back as they were.
    pDC->SetStretchBltMode(nOldMode);
    return 1;
}

void ResetPaneTitleBandPictures()
{
    ResetBandPictures();
}

// The title band of a chart pane: Setting\title_Chart.bmp stretched over
// the band, the zoom-box picture in its last 32 pixels (title_Chart_Max.bmp
// for style bit 0x2000, else title_Chart_Normal.bmp for 0x1000), then the
// title and subtitle in the caption fonts and colours. The pictures are
// read once each, through the checked bitmap reader.
#pragma once
#include "fw/afxwin.h"

// Zoom-box pictures of the band.
enum : WORD
{
    PANE_BAND_ZOOM_NORMAL = 0x1000,
    PANE_BAND_ZOOM_MAX = 0x2000,
};

// Paints the band; 0 (nothing painted) without title_Chart.bmp, else 1.
// The subtitle follows the title when both fit, the title alone when only
// it fits, neither when the title does not fit.
int DrawPaneTitleBand(CDC* pDC, const RECT* pRect, WORD wStyle, CString strTitle, CString strSubtitle);
// Forgets the pictures read so far (tests change the files).
void ResetPaneTitleBandPictures();

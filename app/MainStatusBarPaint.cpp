// CMainStatusBar: painting.
#include "app/MainStatusBar.h"
#include "base/IndexStripSettings.h"
#include "app/StatusBarRes.h"
#include "base/FontStyleItem.h"
#include "base/LineStyleItem.h"
#include "base/PictureList.h"
#include "base/PublicData.h"
#include "base/SharedTables.h"
#include "fw/ClientDC.h"
#include "fw/PaintDC.h"
#include "market/CommDataManager.h"

namespace {

enum
{
    FONT_ITEM_INDEX_STRIP = 2001,   // "指数条"
    COLOR_ITEM_TITLE = 46,          // "图形标题"
    IMAGE_LINK_ALL = 71,
    IMAGE_LINK_BUSY = 72,
    IMAGE_LINK_NONE = 73,
    IMAGE_LINK_SOME = 104,
    IMAGE_BUTTON = 56,
    // Width and height of one trail picture, and also the step from one picture to the next in the
    // bitmap strip.
    TREND_ICON_SIZE = 6,
};

const COLORREF COLOR_FALL = RGB(0, 128, 0);
const COLORREF COLOR_RISE = RGB(255, 0, 0);
const COLORREF COLOR_CLOCK_PROGRESS = RGB(129, 129, 129);

// Item number 0 means that no colour item is set, and the default is returned without a lookup.
COLORREF ColorItem(short nItem, COLORREF crDefault)
{
    LineStyleItem* pItem = nItem != 0 ? GetDisplaySettings()->FindColorItem(nItem) : NULL;
    return pItem != NULL ? pItem->m_crColor : crDefault;
}

// Draws four one-pixel bars inside the rectangle. Right and bottom are exclusive, hence the - 1.
// An empty rectangle, which stands for a part that is not laid out, gets no frame.
void FrameRect1(CDC* pDC, const CRect& rc, COLORREF cr)
{
    if (rc.IsRectEmpty())
        return;
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, cr);
    pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, cr);
    pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), cr);
    pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), cr);
}

// A small up or down triangle, 7 wide, with its top-left at (x, y).
void DrawTriangle(CDC* pDC, int x, int y, BOOL bUp, COLORREF cr)
{
    for (int i = 0; i < 4; i++)
    {
        // Row i is 2 * i + 1 pixels wide: 1, 3, 5, 7. Pointing up, the single pixel lies at y;
        // pointing down, it lies at y + 3 and the widest row at y.
        const int nRow = bUp ? y + i : y + 3 - i;
        pDC->FillSolidRect(x + 3 - i, nRow, 2 * i + 1, 1, cr);
    }
}

void DrawBitmapCentred(CDC* pDC, HBITMAP hBitmap, const CRect& rc)
{
    BITMAP bm = {};
    if (::GetObject(hBitmap, sizeof(bm), &bm) == 0)
        return;
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(pDC))
        return;
    // The previous bitmap is selected back before the memory DC goes, so the caller's bitmap is
    // not left selected in it.
    HGDIOBJ hOld = ::SelectObject(dcMem.m_hDC, hBitmap);
    pDC->BitBlt(rc.left + (rc.Width() - bm.bmWidth) / 2, rc.top + (rc.Height() - bm.bmHeight) / 2, bm.bmWidth,
                bm.bmHeight, &dcMem, 0, 0, SRCCOPY);
    ::SelectObject(dcMem.m_hDC, hOld);
}

} // namespace

CFont* CMainStatusBar::StatusFont()
{
    // NULL means that there is no font item; callers then keep the font already in the DC. They
    // select the font but do not delete it.
    FontStyleItem* pItem = GetDisplaySettings()->FindFontItem(FONT_ITEM_INDEX_STRIP);
    return pItem != NULL ? pItem->GetFont() : NULL;
}

int CMainStatusBar::LetterWidth(CDC* pDC)
{
    CFont* pFont = StatusFont();
    CFont* pOld = pFont != NULL ? pDC->SelectObject(pFont) : NULL;
    int w = pDC->GetTextExtent("A", 1).cx;
    if (pOld != NULL)
        pDC->SelectObject(pOld);
    // A failed measurement gives 8, so that callers never get a width of 0.
    return w > 0 ? w : 8;
}

void CMainStatusBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, StatusBarFaceColor);
    CFont* pFont = StatusFont();
    CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    dc.SetBkMode(TRANSPARENT);

    // This has to run before the frames below: it measures the texts and stores the right edges in
    // s_xTickerEnd, which the frame loop reads.
    PaintTickers(&dc);
    const COLORREF crShadow = ::GetSysColor(COLOR_BTNSHADOW);
    IndexStripSettings* pSettings = g_pIndexStripSettings;
    if (pSettings != NULL && pSettings->IsTickerShown(0))
    {
        int nLeft = m_rcIndex.left;
        // Tickers form an unbroken run from index 0, and the first hidden one ends the loop. Each
        // frame starts one pixel after the last: ends of 100 and 200 give frames up to 100 and
        // from 101 to 200.
        for (int t = 0; t < INDEX_STRIP_TICKERS && pSettings->IsTickerShown(t); t++)
        {
            int nRight = s_xTickerEnd[t];
            if (nRight > nLeft)
                FrameRect1(&dc, CRect(nLeft, 3, nRight, m_rcIndex.bottom - 4), crShadow);
            nLeft = nRight + 1;
        }
    }
    FrameRect1(&dc, m_rcNews, crShadow);
    PaintBreadth(&dc);
    FrameRect1(&dc, m_rcIcon, crShadow);
    PaintIcon(&dc);
    PaintClock(&dc);
    PaintButtonAndTitle(&dc);
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
}

void CMainStatusBar::PaintTickers(CDC* pDC)
{
    IndexStripSettings* pSettings = g_pIndexStripSettings;
    if (pSettings == NULL || !pSettings->IsTickerShown(0))
        return;
    // The cells are made on the first paint that needs them. A negative current row counts as row
    // 0.
    if (GetTickerCells() == NULL)
        ResetTickerCells(pSettings->currentRow < 0 ? 0 : pSettings->currentRow);
    TickerCell* pCells = GetTickerCells();
    CRect rcClient;
    GetClientRect(&rcClient);
    // The limit is the right edge of the breadth area, not its left one: with ticker 2 or 3 shown,
    // PaintBreadth draws nothing there and the text can use the room.
    const int nClip = !m_rcBreadth.IsRectEmpty() ? m_rcBreadth.right - 2 : rcClient.right;
    const short nOldX4 = s_xTickerEnd[3];
    int x = m_rcIndex.left + 3;
    // Cleared so that hidden tickers leave no old edge behind. The fourth entry is not cleared but
    // compared with its old value at the end.
    s_xTickerEnd[0] = s_xTickerEnd[1] = s_xTickerEnd[2] = 0;
    int nEnd = x;
    for (int t = 0; t < INDEX_STRIP_TICKERS && pSettings->IsTickerShown(t); t++)
    {
        for (int i = 0; i < 5; i++)
        {
            // The percent cell is neither drawn nor measured, so it takes no room in the strip.
            if (i == CELL_PERCENT)
                continue;
            // The cells lie in one flat array, five to a ticker: ticker 2, cell 1 is entry 11.
            const TickerCell& cell = pCells[t * 5 + i];
            // The first character of a cell is a marker and is not shown: "+12.5" appears as 12.5.
            const CString strShown = cell.text.GetLength() > 1 ? cell.text.Mid(1) : CString();
            const char chMarker = cell.text.IsEmpty() ? 0 : cell.text[0];
            COLORREF cr = RGB(0, 0, 0);
            // The order decides the colour: a minus marker beats the cell's own colour item, which
            // in turn beats a plus marker. Without any of these the text is black.
            if (chMarker == '-')
                cr = COLOR_FALL;
            else if (cell.nColorItem != 0)
                cr = ColorItem(cell.nColorItem, RGB(0, 0, 0));
            else if (chMarker == '+')
                cr = COLOR_RISE;
            // Measured even when x is past the clip limit, so the stored ends give the full width
            // of the texts and not just the visible part.
            const int nWidth = pDC->GetTextExtent(strShown).cx;
            if (x < nClip)
            {
                pDC->SetTextColor(cr);
                CRect rcText(x, m_rcIndex.top, nClip, m_rcIndex.bottom);
                pDC->DrawText(strShown, &rcText, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
                // The triangle is 7 wide, so starting at x - 10 leaves 3 pixels before the text.
                // Its 4 rows are centred in the strip's height.
                if (cell.bTriangle && (chMarker == '+' || chMarker == '-'))
                    DrawTriangle(pDC, x - 10, m_rcIndex.top + (m_rcIndex.Height() - 4) / 2, chMarker == '+', cr);
            }
            nEnd = x + nWidth;
            // The gap after the name is 2 pixels, after other cells 7: a name at 10 that is 30
            // wide ends at 40, and the next cell starts at 42.
            x = nEnd + (i == CELL_NAME ? 2 : 7);
        }
        if (t < 3)
            s_xTickerEnd[t] = (short)nEnd;
        x = nEnd + 3;
    }
    // The fourth entry holds the end of the last ticker shown, however many there are. With two
    // tickers it equals the second entry.
    s_xTickerEnd[3] = (short)nEnd;
    // The layout is redone only when that end has moved, so a paint with unchanged widths does not
    // ask for it again.
    if (s_xTickerEnd[3] != nOldX4)
        RecalcLayout();
}

void CMainStatusBar::PaintBreadth(CDC* pDC)
{
    IndexStripSettings* pSettings = g_pIndexStripSettings;
    // The third and fourth tickers take over this room. Without settings the breadth bars are
    // still drawn.
    if (m_rcBreadth.IsRectEmpty() || (pSettings != NULL && (pSettings->IsTickerShown(2) || pSettings->IsTickerShown(3))))
        return;
    const int W = m_nBreadthWidth;
    CRect rcArea(m_rcIcon.left - 4 - W, m_rcBreadth.top, m_rcIcon.left - 4, m_rcBreadth.bottom);
    // Loaded anew for each paint and deleted below, after it has been selected out of the DC. If
    // the bitmap or the DC fails, hOld stays NULL and only the bars are drawn, without the trail.
    HBITMAP hStates = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_TREND_STATES),
                                            IMAGE_BITMAP, 0, 0, 0);
    CDC dcStates;
    HGDIOBJ hOld = NULL;
    if (hStates != NULL && dcStates.CreateCompatibleDC(pDC))
        hOld = ::SelectObject(dcStates.m_hDC, hStates);
    // A width of 112 gives bars of 48 and 50. With 4 pixels before the first and 6 between them, 4
    // remain at the right.
    const int anLength[2] = {(W - 12) / 2 - 2, (W - 12) / 2};
    int x = rcArea.left + 4;
    const int y = rcArea.top + 1;
    for (int m = 0; m < 2; m++)
    {
        const MarketBreadth& b = m_breadth[m];
        const int nLength = anLength[m];
        // A black backing that shows as a border, 2 pixels at the sides and 1 above and below the
        // bar.
        pDC->FillSolidRect(x - 2, y - 1, nLength + 4, 5 + 2, RGB(0, 0, 0));
        short nRed = 0, nWhite = 0;
        if (b.nTotal > 0)
        {
            nRed = (short)((short)(nLength * b.nRising) / b.nTotal);
            nWhite = (short)((short)(nLength * (b.nTotal - b.nRising - b.nFalling)) / b.nTotal);
        }
        // The clamps keep both parts at 0 or more and their sum within the bar, so the remainder
        // drawn in green cannot be negative.
        if (nRed < 0)
            nRed = 0;
        if (nWhite < 0)
            nWhite = 0;
        if (nRed > nLength)
            nRed = (short)nLength;
        if (nRed + nWhite > nLength)
            nWhite = (short)(nLength - nRed);
        pDC->FillSolidRect(x, y, nRed, 5, RGB(255, 0, 0));
        pDC->FillSolidRect(x + nRed, y, nWhite, 5, RGB(255, 255, 255));
        // Green takes what is left, including the rounding losses. For length 48, total 1000, 500
        // rising and 300 falling: red 24, white 9, green 15.
        pDC->FillSolidRect(x + nRed + nWhite, y, nLength - nRed - nWhite, 5, RGB(0, 255, 0));
        if (hOld != NULL)
            for (int i = 0; i < STATUS_TRAIL_LENGTH; i++)
            {
                // States 1 to 6 choose a picture, and other values use picture 3. State 4 is
                // copied from x = 18 of the strip.
                const int nState = b.trail[i] >= 1 && b.trail[i] <= 6 ? b.trail[i] : 3;
                pDC->BitBlt(x + i * 7, y + 5 + 2, TREND_ICON_SIZE, TREND_ICON_SIZE, &dcStates,
                            (nState - 1) * TREND_ICON_SIZE, 0, SRCCOPY);
            }
        x += nLength + 6;
    }
    if (hOld != NULL)
        ::SelectObject(dcStates.m_hDC, hOld);
    if (hStates != NULL)
        ::DeleteObject(hStates);
    FrameRect1(pDC, m_rcBreadth, ::GetSysColor(COLOR_BTNSHADOW));
}

void CMainStatusBar::PaintIcon(CDC* pDC)
{
    CPictureList* pPictures = GetDisplaySettings()->GetPictureList();
    if (pPictures == NULL || pPictures->m_hImageList == NULL || m_rcIcon.IsRectEmpty())
        return;
    // This picture also stands when there is no connection manager at all.
    int nImage = IMAGE_LINK_NONE;
    if (HasCommDataManager())
    {
        int nUnconnected = 0;
        const int nConnected = GetCommDataManager()->CountConnectedLinks(&nUnconnected);
        // The connection count comes first, so progress is not shown without a link. During a
        // transfer the picture changes with each tenth: 0.25 gives 2, the busy picture, and 0.35
        // gives 3, the other one.
        if (nConnected <= 0)
            nImage = IMAGE_LINK_NONE;
        else if (m_fProgress > 0 && m_fProgress < 1)
            nImage = ((int)(m_fProgress * 10) % 2) == 0 ? IMAGE_LINK_BUSY : IMAGE_LINK_ALL;
        else if (nUnconnected == 0)
            nImage = IMAGE_LINK_ALL;
        else
            nImage = IMAGE_LINK_SOME;
    }
    // The defaults stay if the size cannot be read. Only the height is used, to centre the icon.
    int cx = 16, cy = 16;
    ::ImageList_GetIconSize(pPictures->m_hImageList, &cx, &cy);
    pPictures->Draw(pDC, nImage, CPoint(m_rcIcon.left + 2, m_rcIcon.top + (m_rcIcon.Height() - cy) / 2),
                    ILD_TRANSPARENT);
}

void CMainStatusBar::PaintClock(CDC* pDC)
{
    if (m_rcClock.IsRectEmpty())
        return;
    pDC->FillSolidRect(&m_rcClock, RGB(255, 255, 255));
    // The grey part starts as the whole rectangle and shrinks only while progress lies strictly
    // between 0 and 1. At 0.25 a clock 80 wide has 20 grey pixels; with no transfer running it is
    // all grey.
    CRect rcDone = m_rcClock;
    if (m_fProgress > 0 && m_fProgress < 1)
        rcDone.right = rcDone.left + (int)(rcDone.Width() * m_fProgress);
    pDC->FillSolidRect(&rcDone, COLOR_CLOCK_PROGRESS);
    pDC->SetTextColor(RGB(0, 0, 0));
    CRect rcText = m_rcClock;
    pDC->DrawText(m_strClock, &rcText, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CMainStatusBar::PaintButtonAndTitle(CDC* pDC)
{
    if (!m_rcButton.IsRectEmpty())
    {
        const BOOL bEnlarged = IsEnlarged();
        // Both bitmaps are needed. If either is missing, one picture from the list serves for both
        // window states.
        if (m_hBitmapMax != NULL && m_hBitmapMin != NULL)
        {
            DrawBitmapCentred(pDC, bEnlarged ? m_hBitmapMax : m_hBitmapMin, m_rcButton);
        }
        else
        {
            CPictureList* pPictures = GetDisplaySettings()->GetPictureList();
            if (pPictures != NULL && pPictures->m_hImageList != NULL)
                pPictures->Draw(pDC, IMAGE_BUTTON,
                                CPoint(m_rcButton.left + (m_rcButton.Width() - 16) / 2,
                                       m_rcButton.top + (m_rcButton.Height() - 16) / 2),
                                ILD_TRANSPARENT);
        }
    }
    if (!m_rcTitle.IsRectEmpty())
    {
        pDC->SetTextColor(ColorItem(COLOR_ITEM_TITLE, RGB(0, 0, 0)));
        CRect rcText = m_rcTitle;
        pDC->DrawText(s_strTitle, &rcText, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

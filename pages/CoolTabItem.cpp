// The tab strip's entries: their click actions and their drawing.
#include "pages/CoolTabItem.h"
#include "pages/PimCoolTab.h"
#include "pages/PageFrames.h"
#include "base/PublicData.h"
#include "base/PictureList.h"
#include "base/RegisteredMessages.h"

// Image -1 means that the entry is drawn as text; any value from 0 up is drawn as a picture
// instead.
CoolTabItem::CoolTabItem()
    : m_dwFlags(0), m_nId(-1), m_pData(NULL), m_nImage(-1), m_nValue(0)
{
    ::SetRectEmpty(&m_rect);
}

void CoolTabItem::RunAction(CPimCoolTab* pTabBar, CoolTabNotify* pNotify)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    POINT pt;
    ::GetCursorPos(&pt);
    if (m_nId == COOLTAB_KIND_REPORT_GROUP || m_nId == COOLTAB_KIND_LINK)
        return;   // report groups and link buttons belong to their owners
    if (m_nId == COOLTAB_KIND_MARKET)
    {
        // An item without its record opens no menu and, by leaving here, sends the parent no
        // notification either.
        if (m_pData == NULL)
            return;
        CDWordArray types;
        types.Add(*(const WORD*)m_pData);
        // Reads the current hook by swapping it for null and putting it straight back.
        CoolTabStockMenu pfn = SetCoolTabStockMenu(NULL);
        SetCoolTabStockMenu(pfn);
        if (pfn != NULL)
            pfn(0, pt.x, pt.y, pFrame, &types, NULL, "");
    }
    else
        CPimCoolTab::ShowMarketMenu(pFrame, pt.x, pt.y, m_nId, m_dwFlags, m_strText);
    CWnd* pParent = pTabBar != NULL ? pTabBar->GetParent() : NULL;
    if (pParent != NULL)
        pParent->SendMessage(g_nMsgTabActiveChange, (WPARAM)this, (LPARAM)pNotify);
}

void CoolTabItem::Draw(CDC* pDC, RECT* prcRun, UINT nFlags, int nWidthLimit, CPimCoolTab* pTabBar, BOOL bFixed)
{
    const DWORD dwStyle = pTabBar->GetStyleFlags();
    const bool bMultiRow = (dwStyle & COOLTAB_MULTI_ROW) != 0;
    const bool bRaised = (nFlags & 1) != 0;
    // Measured with the font selected in the DC, so the caller must select the strip's font first.
    int nTextWidth = pDC->GetTextExtent(m_strText).cx;
    int nWidth;
    if (m_nImage >= 0)
        nWidth = 14;
    else if (bMultiRow)
    {
        // GetLength counts bytes, so four double-byte characters still get the 6 pixels of
        // padding. A short text 40 wide gives 46, cut to 44 when that is the limit.
        nWidth = nTextWidth + (m_strText.GetLength() <= 8 ? 6 : 0);
        // Fixed buttons come with no limit (0): they keep their text's width.
        if (nWidthLimit > 0 && nWidth > nWidthLimit)
            nWidth = nWidthLimit;
    }
    else
        nWidth = (nFlags & 0x2000) != 0 ? nWidthLimit : nTextWidth + 8;
    // Only a flat draw sets m_rect and moves the run on. A raised draw reuses the rectangle of an
    // earlier flat one, so the entry must have been drawn flat before.
    if (!bRaised)
    {
        // A right-hand item lies one width beyond the run: with left 100 and width 20 it covers
        // 120 to 140, and left becomes 120.
        if ((nFlags & 2) != 0)
            ::SetRect(&m_rect, prcRun->left + nWidth, prcRun->top, prcRun->left + 2 * nWidth, prcRun->bottom);
        else
            ::SetRect(&m_rect, prcRun->left, prcRun->top, prcRun->left + nWidth, prcRun->bottom);
        prcRun->left += nWidth;
    }
    CRect rc = m_rect;
    // A flat tab's light caption is for the dark strip: on the white strip
    // it would all but vanish, so there it is drawn black.
    const COLORREF crFlat = (dwStyle & COOLTAB_DARK) != 0 ? RGB(0xF7, 0xF3, 0xE9) : RGB(0, 0, 0);
    // A fixed button stays yellow even when it is raised.
    COLORREF crText = bFixed ? RGB(255, 255, 0) : (bRaised ? RGB(255, 0, 0) : crFlat);
    if (bRaised)
    {
        // One pixel to the left covers the divider that the neighbouring flat tab drew at its
        // right edge.
        rc.left -= 1;
        if ((dwStyle & COOLTAB_FRAMED) != 0)
        {
            rc.top -= 1;
            rc.bottom += 1;
            pDC->FrameRect(&rc, CBrush::FromHandle((HBRUSH)::GetStockObject(WHITE_BRUSH)));
            if (!bMultiRow)
            {
                CRect rcFill = rc;
                rcFill.DeflateRect(1, 1);
                // After deflating, this carries the fill one pixel past the frame's bottom, wiping
                // out the bottom line so that the tab looks open below. The unframed style does
                // the same at the top.
                rcFill.bottom += 2;
                pDC->FillSolidRect(&rcFill, RGB(0xD4, 0xD0, 0xC8));
                // Drawn after the fill and the white frame, so that the right edge ends up black.
                pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), RGB(0, 0, 0));
            }
        }
        else
        {
            pDC->FrameRect(&rc, CBrush::FromHandle((HBRUSH)::GetStockObject(BLACK_BRUSH)));
            if (!bMultiRow)
            {
                CRect rcFill = rc;
                rcFill.DeflateRect(1, 1);
                rcFill.top -= 2;
                pDC->FillSolidRect(&rcFill, RGB(0xD4, 0xD0, 0xC8));
            }
        }
    }
    else
        pDC->FillSolidRect(rc.right - 1, rc.top + 2, 1, rc.Height() - 4, RGB(0x80, 0x80, 0x80));
    if (m_nImage >= 0)
    {
        CPublicData* pData = GetDisplaySettings();
        CPictureList* pList = pData != NULL ? pData->GetPictureList() : NULL;
        if (pList != NULL)
        {
            RECT rcFocus = {0, 0, 0, 0};
            pList->DrawImageWithFocus(pDC, m_nImage, rc.left, rc.top, 0, rcFocus);
        }
        return;
    }
    pDC->SetTextColor(crText);
    CRect rcText = rc;
    // Text 40 wide in a tab of 46 starts 3 pixels in; text wider than the tab starts at its left
    // edge and is cut off at the right.
    if (rc.Width() - nTextWidth > 0)
        rcText.left += (rc.Width() - nTextWidth) / 2;
    pDC->DrawText(m_strText, &rcText, DT_VCENTER | DT_SINGLELINE);
}

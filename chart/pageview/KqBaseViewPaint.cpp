// The base view's painting through a memory bitmap and its printed page.
#include "chart/pageview/KqBaseView.h"
#include "chart/objects/KqDrawObj.h"
#include "fw/PrintInfo.h"
#include "controls/PrintMargins.h"

namespace {

const char PRINT_MEASURE_TEXT[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";
const int PRINT_MEASURE_LENGTH = 52;
const UINT IDS_PRINT_SUBTITLE = 57346;

// A font like the DC's current one, made bold.
BOOL MakeBoldFont(CDC* pDC, CFont& font)
{
    // The copy keeps the current font's face and height, so bold text fits the same line rectangle
    // as the plain text. FALSE means no font could be read or created; callers then go on with the
    // font already selected.
    LOGFONT lf;
    memset(&lf, 0, sizeof(lf));
    HFONT hFont = (HFONT)::GetCurrentObject(pDC->m_hDC, OBJ_FONT);
    if (hFont == NULL || ::GetObject(hFont, sizeof(lf), &lf) == 0)
        return FALSE;
    lf.lfWeight = FW_BOLD;
    return font.CreateFontIndirect(&lf);
}

} // namespace

void CKqBaseView::GetContentRect(CRect& rect)
{
    GetClientRect(&rect);
}

void CKqBaseView::OnObjectChanged(CKqBase* pObject)
{
    // InvalidateRect with a NULL handle would repaint every window on the desktop, so a change
    // reported while the view has no window is dropped.
    if (m_hWnd == NULL)
        return;
    CRect rect(0, 0, 0, 0);
    if (pObject != NULL)
        pObject->GetRepaintRect(&rect);
    // No object, or one with an empty rectangle, repaints the whole client area. Erasing stays off
    // because OnDraw fills the background itself.
    if (rect.IsRectEmpty())
    {
        InvalidateRect(NULL, FALSE);
        return;
    }
    LogicalToDeviceRect(&rect);
    // A pixel around it: the conversion rounds.
    rect.InflateRect(1, 1);
    InvalidateRect(&rect, FALSE);
}

void CKqBaseView::DrawHostedObjects(CDC* pDC, const CRect& rcClip)
{
    // List order is drawing order, so later figures cover earlier ones. The IsKindOf test is also
    // what makes the plain cast below valid.
    for (POSITION pos = m_figures.GetHeadPosition(); pos != NULL;)
    {
        CKqBase* pObject = (CKqBase*)m_figures.GetNext(pos);
        if (pObject == NULL || !pObject->IsKindOf(RUNTIME_CLASS(CKqDrawObj)) || !pObject->IsVisible())
            continue;
        CKqDrawObj* pDraw = (CKqDrawObj*)pObject;
        pDraw->Draw(pDC, 0, 0);
        if (m_nObjectInteraction && !pDC->IsPrinting() && IsSelected(pObject))
            pDraw->DrawTracker(pDC, 1, &rcClip);
    }
}

// Composes the area in a bitmap and copies it in one step, which avoids flicker. If the memory DC
// or the bitmap can't be created, the same steps draw straight on pDC.
void CKqBaseView::OnDraw(CDC* pDC)
{
    // The area to paint, in device pixels: the clip box within the content.
    CRect rcContent;
    GetContentRect(rcContent);
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    // GetClipBox answers in logical units while the content rectangle is in pixels. A mapping
    // whose y axis points up would swap top and bottom, hence the normalizing before the
    // intersection.
    pDC->LPtoDP(&rcClip);
    rcClip.NormalizeRect();
    CRect rcArea;
    if (!rcArea.IntersectRect(rcClip, rcContent))
        return;
    CDC memDC;
    CBitmap bitmap;
    CDC* pTarget = pDC;
    CBitmap* pOldBitmap = NULL;
    if (memDC.CreateCompatibleDC(pDC) && bitmap.CreateCompatibleBitmap(pDC, rcArea.Width(), rcArea.Height()))
    {
        pOldBitmap = memDC.SelectObject(&bitmap);
        pTarget = &memDC;
    }
    // Client position shown at the target's pixel 0,0. For an area starting at 100,50 the bitmap's
    // first pixel stands for client pixel 100,50, so the background shifts by -100,-50; direct
    // drawing needs no shift.
    const CPoint ptOrigin = pTarget == &memDC ? rcArea.TopLeft() : CPoint(0, 0);
    // Background and the text of an empty view, in pixels.
    const int nSaved = pTarget->SaveDC();
    pTarget->SetMapMode(MM_TEXT);
    pTarget->SetViewportOrg(0, 0);
    pTarget->SetWindowOrg(0, 0);
    CRect rcLocal = rcContent;
    rcLocal.OffsetRect(-ptOrigin);
    pTarget->FillSolidRect(&rcLocal, RGB(0, 0, 0));
    CString strText = GetEmptyText();
    if (!strText.IsEmpty())
    {
        pTarget->SetBkMode(TRANSPARENT);
        pTarget->SetTextColor(RGB(192, 192, 192));
        pTarget->DrawText(strText, &rcLocal, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // Drops the pixel mapping, text colour and background mode used above, so they don't carry
    // over into the objects' drawing.
    pTarget->RestoreDC(nSaved);
    // The objects, in logical units with the area's corner at 0,0.
    OnPrepareDC(pTarget, NULL);
    // Must follow OnPrepareDC, because it replaces any viewport origin that call has set.
    pTarget->SetViewportOrg(-ptOrigin.x, -ptOrigin.y);
    pTarget->SetBrushOrg(rcArea.left % 8, rcArea.top % 8);
    CRect rcLogical = rcArea;
    rcLogical.InflateRect(5, 5);
    pTarget->DPtoLP(&rcLogical);
    rcLogical.NormalizeRect();
    DrawBeforeObjects(pTarget);
    DrawHostedObjects(pTarget, rcLogical);
    DrawAfterObjects(pTarget, rcLogical);
    DrawOverlay(pTarget, rcLogical);
    if (pTarget != &memDC)
        return;
    // Both DCs go to MM_TEXT with zero origins so that BitBlt copies pixel for pixel; under the
    // objects' mapping it could shift or scale the picture.
    memDC.SetMapMode(MM_TEXT);
    memDC.SetViewportOrg(0, 0);
    memDC.SetWindowOrg(0, 0);
    const int nTargetSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    pDC->BitBlt(rcArea.left, rcArea.top, rcArea.Width(), rcArea.Height(), &memDC, 0, 0, SRCCOPY);
    pDC->RestoreDC(nTargetSaved);
    // The bitmap has to leave the DC before the function ends: bitmap is destroyed before memDC,
    // and GDI doesn't delete a bitmap that is still selected.
    memDC.SelectObject(pOldBitmap);
}

// --- printing ----------------------------------------------------------------------

int CKqBaseView::GetPrintMargin()
{
    return GetPrintMargins()->nTop;
}

CString CKqBaseView::GetPrintTitle()
{
    CString strTitle;
    // Climbs from the view through its parents to the first window text that isn't empty; the
    // title stays empty if none has one.
    for (CWnd* pWnd = this; pWnd != NULL && strTitle.IsEmpty(); pWnd = pWnd->GetParent())
        pWnd->GetWindowText(strTitle);
    return strTitle;
}

CString CKqBaseView::GetPrintSubTitle()
{
    CString strText;
    if (!strText.LoadString(IDS_PRINT_SUBTITLE))
        strText.Empty();
    return strText;
}

// Fills m_anPrintMetrics for OnPrint and the page header and footer: character width, line height,
// logical page width and height, then the device page width and height. Character width and line
// height are kept at 1 or more.
void CKqBaseView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == NULL)
        return;
    CSize size = pDC->GetTextExtent(PRINT_MEASURE_TEXT, PRINT_MEASURE_LENGTH);
    const int nCharWidth = size.cx / PRINT_MEASURE_LENGTH > 0 ? size.cx / PRINT_MEASURE_LENGTH : 1;
    const int nHorz = pDC->GetDeviceCaps(HORZRES), nVert = pDC->GetDeviceCaps(VERTRES);
    CRect rcDraw = pInfo != NULL ? pInfo->m_rectDraw : CRect(0, 0, nHorz, nVert);
    if (rcDraw.IsRectEmpty())
        rcDraw.SetRect(0, 0, nHorz, nVert);
    m_anPrintMetrics[0] = nCharWidth;
    m_anPrintMetrics[1] = size.cy > 0 ? size.cy : 1;
    // The logical page is the drawing width plus eight characters, and its height follows the
    // device's proportions so both axes scale alike. With 50-unit characters on a 4800 by 6600
    // page this gives 5200 by 7150.
    m_anPrintMetrics[2] = rcDraw.right + 8 * nCharWidth - rcDraw.left;
    m_anPrintMetrics[3] = nHorz > 0 ? MulDiv(m_anPrintMetrics[2], nVert, nHorz) : m_anPrintMetrics[2];
    m_anPrintMetrics[4] = nHorz;
    m_anPrintMetrics[5] = nVert;
    if (pInfo != NULL)
    {
        pInfo->SetMaxPage(1);
        pInfo->m_nCurPage = 1;
    }
}

void CKqBaseView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == NULL)
        return;
    // Measured again for each page with the DC as it is now; this also sets the current and the
    // last page to 1.
    OnBeginPrinting(pDC, pInfo);
    const PrintMargins& settings = *GetPrintMargins();
    const int nChar = m_anPrintMetrics[0], nLine = m_anPrintMetrics[1];
    const int nExtX = m_anPrintMetrics[2], nExtY = m_anPrintMetrics[3];
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(nExtX, nExtY);
    pDC->SetViewportExt(m_anPrintMetrics[4], m_anPrintMetrics[5]);
    // A negative window origin moves logical x 0 to the right, here by the left margin plus four
    // characters.
    const int nOriginX = -(settings.nLeft + 4 * nChar);
    pDC->SetWindowOrg(nOriginX, 0);
    m_rectPrintHeader.SetRect(0, settings.nTop, nExtX - 4 * nChar, settings.nTop + 2 * nLine);
    PrintPageTop(pDC, pInfo);
    // Moves logical y 0 down to the header's lower edge, so objects draw from 0 as on screen. With
    // a top margin of 100 and 80-unit lines the header ends at 260, and so the objects start 260
    // units down.
    pDC->SetWindowOrg(nOriginX, -m_rectPrintHeader.bottom);
    CRect rcPage = pInfo != NULL ? pInfo->m_rectDraw : CRect(0, 0, nExtX, nExtY);
    rcPage.right = rcPage.left + rcPage.Width() - 2 * settings.nLeft;
    rcPage.bottom = rcPage.top + rcPage.Height() - 2 * settings.nTop - 2 * nLine;
    DrawBeforeObjects(pDC);
    DrawHostedObjects(pDC, rcPage);
    m_rectPrintFooter.SetRect(0, 0, nExtX - 4 * nChar, 2 * nLine);
    // Puts logical y 0 two lines above the page's end: with a height of 7150 and 80-unit lines the
    // footer covers 6990 to 7150.
    pDC->SetWindowOrg(nOriginX, 2 * nLine - nExtY);
    PrintPageBottom(pDC, pInfo);
    pDC->RestoreDC(nSaved);
}

void CKqBaseView::PrintPageTop(CDC* pDC, CPrintInfo*)
{
    const CRect& rc = m_rectPrintHeader;
    pDC->SetBkMode(TRANSPARENT);
    CString strTitle = GetPrintMargins()->strTitle;
    if (strTitle.IsEmpty())
        strTitle = GetPrintTitle();
    // Title and subtitle share the header's first line, centred and right-aligned; the rule goes
    // under the second.
    CRect rcLine(rc.left, rc.top, rc.right, rc.top + m_anPrintMetrics[1]);
    pDC->DrawText(strTitle, &rcLine, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    CString strSub = GetPrintSubTitle();
    if (!strSub.IsEmpty())
    {
        CFont bold;
        CFont* pOld = MakeBoldFont(pDC, bold) ? pDC->SelectObject(&bold) : NULL;
        pDC->DrawText(strSub, &rcLine, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        // The old font goes back before bold is destroyed, since a selected font must not be
        // deleted.
        if (pOld != NULL)
            pDC->SelectObject(pOld);
    }
    pDC->MoveTo(rc.left, rc.bottom);
    pDC->LineTo(rc.right, rc.bottom);
}

void CKqBaseView::PrintPageBottom(CDC* pDC, CPrintInfo* pInfo)
{
    const CRect& rc = m_rectPrintFooter;
    pDC->MoveTo(rc.left, rc.top);
    pDC->LineTo(rc.right, rc.top);
    CFont bold;
    CFont* pOld = MakeBoldFont(pDC, bold) ? pDC->SelectObject(&bold) : NULL;
    pDC->SetBkMode(TRANSPARENT);
    const UINT nPage = pInfo != NULL ? pInfo->m_nCurPage : 1;
    // 0xFFFF is the maximum page MFC reports when no last page was set, so it counts as a single
    // page.
    const UINT nPages = pInfo != NULL && pInfo->GetMaxPage() != 0xFFFF ? pInfo->GetMaxPage() : 1;
    CString strPage;
    strPage.Format("第 %d 页,共 %d 页", (int)nPage, (int)nPages);
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    CString strTime;
    strTime.Format("%04i/%02i/%02i-%02i:%02i:%02i", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                   now.wSecond);
    // Text starts half a line below the rule: with 80-unit lines it spans 40 to 120 of the
    // 160-unit footer.
    const int nHalf = m_anPrintMetrics[1] / 2;
    CRect rcText(rc.left, rc.top + nHalf, rc.right, rc.top + nHalf + m_anPrintMetrics[1]);
    pDC->DrawText(strPage, &rcText, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    pDC->DrawText(strTime, &rcText, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    if (pOld != NULL)
        pDC->SelectObject(pOld);
}

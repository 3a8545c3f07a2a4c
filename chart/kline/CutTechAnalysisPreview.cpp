// The K-line page's preview picture: its price figures and its volume
// figure drawn small around the cursor bar, as a floating window shows
// them while the bars are too narrow to read.
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/painter/FigurePainter.h"
#include "chart/side/DrawPicture.h"
#include "fw/afxwin.h"

namespace {

const int ITEM_BACKGROUND = 15;
const int ITEM_GRID = 69;
const int PREVIEW_WIDTH = 150;
const int PREVIEW_HEIGHT = 120;
const float PREVIEW_MAX_BAR_WIDTH = 3.0f;

} // namespace

// Draws straight into the caller's device context and returns 0, with nothing painted, when the
// first holder has no bars.
int CCutTechAnalysis::RenderPreview(CDC* pDC, const RECT& rect)
{
    if (pDC == NULL || m_holders.empty() || m_holders[0]->GetWorkingCount() <= 0)
        return 0;
    // A negative cursor means no bar is chosen, so the last one is shown: with 200 bars that is
    // index 199.
    const int nBar = m_nCursorBar >= 0 ? m_nCursorBar : m_holders[0]->GetWorkingCount() - 1;
    const LineStyleItem* pBack = CFigurePainter::ColorItem(ITEM_BACKGROUND);
    pDC->FillSolidRect(&rect, pBack != NULL ? pBack->GetColor() : RGB(0, 0, 0));
    CDrawTechKLine* pVolume = GetFigureById(TECH_ID_VOL);
    RECT upper = rect;
    // The price figures get the upper two thirds only if there is a volume figure: a height of 120
    // from top 0 puts upper.bottom at 80 and starts the volume part at 81.
    if (pVolume != NULL)
        upper.bottom = rect.top + (rect.bottom - rect.top) * 2 / 3;
    for (INT_PTR i = 0; i < m_figures.GetSize(); ++i)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[i]));
        if (pFigure != NULL && pFigure->IsStyle(TECH_FIGURE_STYLE_OVERLAY) && pFigure->IsPriceFigure())
            pFigure->DrawSnapshot(pDC, nBar, upper);
    }
    // The main figure comes after the overlays, so its bars lie on top of theirs.
    if (CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE))
        pMain->DrawSnapshot(pDC, nBar, upper);
    if (pVolume != NULL)
    {
        const RECT lower = {rect.left, upper.bottom + 1, rect.right, rect.bottom};
        pVolume->DrawSnapshot(pDC, nBar, lower);
        const LineStyleItem* pGrid = CFigurePainter::ColorItem(ITEM_GRID);
        CPen pen(PS_SOLID, 1, pGrid != NULL ? pGrid->GetColor() : RGB(128, 0, 0));
        CPen* pOldPen = pDC->SelectObject(&pen);
        pDC->MoveTo(lower.left, lower.top);
        pDC->LineTo(lower.right, lower.top);
        // The pen has to leave the device context before its destructor deletes it at the end of
        // this block.
        pDC->SelectObject(pOldPen);
    }
    return 1;
}

// Paints into the floating window's own bitmap through a memory device context, and repaints the
// window only when RenderPreview drew something and the window is visible.
int CCutTechAnalysis::RenderPreviewWindow()
{
    if (m_pChipWindow == NULL || m_pChipWindow->GetBitmap() == NULL)
        return 0;
    HDC hScreen = ::GetDC(NULL);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);
    if (hMemory == NULL)
        return 0;
    HGDIOBJ hOld = ::SelectObject(hMemory, m_pChipWindow->GetBitmap());
    CDC dc;
    dc.Attach(hMemory);
    const RECT rect = {0, 0, m_pChipWindow->m_rect.Width(), m_pChipWindow->m_rect.Height()};
    const int nDrawn = RenderPreview(&dc, rect);
    // The handle is taken back from the wrapper so that its destructor does not delete it; it is
    // deleted by hand below, after the old bitmap is selected again.
    dc.Detach();
    ::SelectObject(hMemory, hOld);
    ::DeleteDC(hMemory);
    if (nDrawn && m_pChipWindow->IsVisible())
        m_pChipWindow->Repaint(m_pView, NULL);
    return nDrawn;
}

void CCutTechAnalysis::ShowPreviewWindow(bool bShow, const RECT* pRect)
{
    if (m_pChipWindow == NULL)
        return;
    RECT rect = pRect != NULL ? *pRect : m_pChipWindow->m_rect;
    // An empty or inverted rectangle keeps its left top corner and gets the default size of 150 by
    // 120.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
    {
        rect.right = rect.left + PREVIEW_WIDTH;
        rect.bottom = rect.top + PREVIEW_HEIGHT;
    }
    m_pChipWindow->m_rect = rect;
    const CDrawTechKLine* pMain = GetFigureById(TECH_ID_KLINE);
    // Bars wider than 3 pixels hide the window even when bShow is true, and so does a missing main
    // figure.
    const bool bNarrow = pMain != NULL && pMain->GetBarWidth() <= PREVIEW_MAX_BAR_WIDTH;
    m_pChipWindow->Show(bShow && bNarrow ? 1 : 0, m_pView);
}

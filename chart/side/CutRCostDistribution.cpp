/*
 * Builds one CDrawTechKLine for a page and shares it through a static table with one slot per
 * mode. CreateFigure makes the figure but does not publish it; GetHostedFigure writes the page's
 * first figure into the slot, and GetPublishedCostFigure reads it from there. Pages of the same
 * mode share a slot, so the latest GetHostedFigure call decides what readers see. The destructor
 * empties the slot only if its own figure is still there.
 */
#include "chart/side/CutRCostDistribution.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/painter/FigurePainter.h"
#include <new>

namespace {
enum : DWORD
{
    PAINT_GRID = 0x40,
    PAINT_FLAG_10 = 0x10,
    PAINT_FLAG_100 = 0x100,
    PAINT_LEFT_MARGIN = 0x10000,
    PAINT_TOP_MARGIN = 0x20000,
    PAINT_RIGHT_MARGIN = 0x40000,
};

CKqBase*& Slot(int nMode)
{
    static CKqBase* s_apSlots[2] = {NULL, NULL};
    // Any mode but 1 lands in slot 0, so callers check the mode first; otherwise mode 2 would
    // reach the figure of mode 0.
    return s_apSlots[nMode == 1 ? 1 : 0];
}
} // namespace

CKqBase* GetPublishedCostFigure(int nMode)
{
    return nMode == 0 || nMode == 1 ? Slot(nMode) : NULL;
}

CCutRCostDistribution::CCutRCostDistribution(StockEntry* pStock, CKqView* pView, int nMode)
    : CCutBase(NULL, 0, pView, 0), m_nMode(nMode), m_pHosted(NULL)
{
    m_pView = pView;
    // Qualified because this class overrides SetStock with an empty body, which would drop the
    // security.
    if (pStock != NULL)
        CKqDrawObj::SetStock(pStock);
}

CCutRCostDistribution::~CCutRCostDistribution()
{
    // Only the slot of this page's own mode, and only while it holds this
    // page's figure.
    if ((m_nMode == 0 || m_nMode == 1) && Slot(m_nMode) != NULL && Slot(m_nMode) == m_pHosted)
        Slot(m_nMode) = NULL;
}

CDrawTechKLine* CCutRCostDistribution::GetFigure() const
{
    return m_figures.GetSize() > 0 ? dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(m_figures[0])) : NULL;
}

CDrawTechKLine* CCutRCostDistribution::CreateFigure(int, CPtrArray* pList)
{
    if (m_nMode != 0 && m_nMode != 1)
        return NULL;
    const RECT rect = {0, 0, 0, 0};
    CDrawTechKLine* pFigure = NULL;
    try
    {
        if (m_nMode == 0)
            pFigure = new CDrawTechKLine(rect, 0, 4);
        else
            pFigure = new CDrawTechKLine(rect, "testcm", 4, NULL);
    }
    catch (const std::bad_alloc&)
    {
        return NULL;
    }
    if (CFigurePainter* pPainter = pFigure->GetPainter())
    {
        if (m_nMode == 0)
        {
            pPainter->RemoveFlags(PAINT_RIGHT_MARGIN | PAINT_GRID);
            pPainter->AddFlags(PAINT_TOP_MARGIN | PAINT_FLAG_100);
        }
        else
        {
            pPainter->RemoveFlags(PAINT_LEFT_MARGIN | PAINT_RIGHT_MARGIN | PAINT_GRID | PAINT_FLAG_10);
            pPainter->AddFlags(PAINT_TOP_MARGIN | PAINT_FLAG_100);
        }
    }
    pFigure->m_wKindWord = m_nMode == 0 ? 4 : 0x2002;
    pFigure->SetView(m_pView);
    AddFigure(pFigure);
    // Kept for the destructor, which compares this pointer with the slot.
    m_pHosted = pFigure;
    if (pList != NULL)
        pList->Add(pFigure);
    return pFigure;
}

int CCutRCostDistribution::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nTaken = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    if (nTaken)
        LayoutChildren(&m_rect, m_pView, 0);
    return nTaken;
}

int CCutRCostDistribution::LayoutChildren(const RECT* pRect, CKqView*, int)
{
    if (m_figures.GetSize() < 1 || pRect == NULL)
        return 0;
    RECT rect = *pRect;
    // Divides before multiplying, so the height rounds down: top 10 and bottom 110 give 100 / 3 =
    // 33, times 2 = 66, bottom 76.
    if (m_nMode == 1)
        rect.bottom = rect.top + ((rect.bottom - rect.top) / 3) * 2;
    static_cast<CKqBase*>(m_figures[0])->SetRect(&rect, NULL);
    return 1;
}

CKqBase* CCutRCostDistribution::GetHostedFigure(int bFigure)
{
    CKqBase* pFigure = m_figures.GetSize() > 0 ? static_cast<CKqBase*>(m_figures[0]) : NULL;
    // Without a figure this stores null, which also withdraws whatever the slot held.
    if (m_nMode == 0 || m_nMode == 1)
        Slot(m_nMode) = pFigure;
    return bFigure ? pFigure : this;
}

/*
 * Stacks two index charts on one page, each a trend pane over a volume pane, with three divider
 * bars between the four panes. Slot i ties together an entry, a series, a trend figure and a
 * volume figure, so the same number must be used for all four. The view constructor makes the
 * figures, finds both indexes and loads the series, while the default constructor leaves this work
 * to Serialize. Later data goes through UpdateIndex to the two figures of its slot.
 */
#include "chart/trend/CutSHSZIndex.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "chart/trend/IndexPageTools.h"
#include "chart/trend/PacketFields.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/StockRules.h"

IMPLEMENT_SERIAL(CCutSHSZIndex, CCutIndexGroup, 0)

namespace {
const DWORD TREND_STYLE = 0x40;
const DWORD PAINTER_SET = 0x20000;
const int DIVIDER_SIZE = 5;
// The position here is the slot number, so this order decides which index is drawn in the upper
// pair.
const int INDEX_KINDS[2] = {17, 27};
} // namespace

CCutSHSZIndex::CCutSHSZIndex() : CCutIndexGroup(2)
{
    m_apVolume[0] = m_apVolume[1] = NULL;
    SetName("[大盘-上证深证走势]");
}

CCutSHSZIndex::CCutSHSZIndex(CKqView* pView, StockEntry* pEntry) : CCutIndexGroup(2, pView, pEntry)
{
    m_apVolume[0] = m_apVolume[1] = NULL;
    SetName("[大盘-上证深证走势]");
    CreateFigures(pView);
    bool bFound = true;
    for (int i = 0; i < 2; ++i)
    {
        const StockEntry* pIndex = FindIndexStock(INDEX_KINDS[i]);
        if (pIndex == NULL)
            bFound = false;
        else
            m_entries[i].CopyFrom(pIndex);
    }
    if (!bFound)
    {
        // One missing index blanks both entries, even one already copied. Serialize treats a blank
        // entry the same way: not ready.
        for (StockEntry& entry : m_entries)
            entry.MakeBlank();
        return;
    }
    m_nListReady = 1;
    LoadSeries();
}

CCutSHSZIndex::~CCutSHSZIndex()
{
}

CDrawTechKLine* CCutSHSZIndex::GetVolumeOf(int i) const
{
    return i >= 0 && i < 2 ? m_apVolume[i] : NULL;
}

void CCutSHSZIndex::CreateFigures(CKqView* pView)
{
    const RECT rectEmpty = {0, 0, 0, 0};
    // Pane order from top to bottom: trend 0, volume 0, trend 1, volume 1. The bars below pair
    // neighbours by this order, and LayoutChildren repeats it.
    CKqBase* apPanes[4];
    for (int i = 0; i < 2; ++i)
    {
        m_apTrend[i] = new CDrawTMajorIndexTrend(rectEmpty, TREND_STYLE);
        m_apTrend[i]->GetPainter()->AddFlags(PAINTER_SET);
        m_apVolume[i] = new CDrawTVolume(rectEmpty, 0);
        apPanes[2 * i] = m_apTrend[i];
        apPanes[2 * i + 1] = m_apVolume[i];
    }
    for (CKqBase* pPane : apPanes)
    {
        pPane->SetView(pView);
        AddFigure(pPane);
    }
    m_pMouseFigure = m_apTrend[0];
    m_nZoomLevel = m_apTrend[0]->GetZoomLevel();
    for (int i = 0; i < 3; ++i)
    {
        CDrawHorzDivider* pBar = new CDrawHorzDivider(pView, this);
        pBar->AddUpperFigure((DWORD)apPanes[i]->GetId());
        pBar->AddLowerFigure((DWORD)apPanes[i + 1]->GetId());
        m_apBars[i] = pBar;
        if (!m_apBars[i]->SetIdAndKind(0x10000 + i, 1))
            m_apBars[i]->SetKind(1);
        AddChild(m_apBars[i]);
        AddPageChild(m_apBars[i]);
    }
}

void CCutSHSZIndex::UpdateIndex(int nIndex, int nFirst)
{
    IndexSeries& series = m_series[nIndex];
    if (!series.IsAllocated() || m_apTrend[nIndex] == NULL)
        return;
    void* apTrend[1] = {series.Points()};
    TrendSeriesUpdate update = series.MakeUpdate(nFirst, apTrend, 1);
    m_apTrend[nIndex]->OnUpdate(&update, m_pView);
    void* apVolume[2] = {series.MinuteVolume(), series.Points()};
    update = series.MakeUpdate(nFirst, apVolume, 2);
    m_apVolume[nIndex]->OnUpdate(&update, m_pView);
}

int CCutSHSZIndex::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const CRect rectOld = m_rect;
    const int nResult = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    // Lays out again only for a changed rectangle or while the first trend pane has no area. An
    // unchanged rectangle keeps the present pane heights, which the fixed shares used here would
    // overwrite.
    if (pRect != NULL && (rectOld != CRect(*pRect) || m_apTrend[0] == NULL || m_apTrend[0]->m_rect.IsRectEmpty()))
        LayoutChildren(pRect, pNotifyTarget, 0);
    return nResult;
}

int CCutSHSZIndex::LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepRatio)
{
    if (pRect == NULL || m_apTrend[0] == NULL)
        return 1;
    if (pView == NULL)
        pView = m_pView;
    const CRect rect(*pRect);
    const int h = rect.Height();
    CKqDrawObj* apPanes[4] = {m_apTrend[0], m_apVolume[0], m_apTrend[1], m_apVolume[1]};
    CRect rectUnion;
    rectUnion.UnionRect(&apPanes[0]->m_rect, &apPanes[3]->m_rect);
    const bool bRatio = bKeepRatio && rectUnion.Height() > 0;
    // With h = 605, h / 6 is 100, so the panes get 200, 100, 200 and, as the rest, 105. With kept
    // ratios, a pane 150 high in an old stack of 600 gets 75 when h is 300.
    const int anShares[3] = {2 * (h / 6), h / 6, 2 * (h / 6)};
    int nTop = rect.top;
    for (int i = 0; i < 4; ++i)
    {
        const CRect& rectOld = apPanes[i]->m_rect;
        int nHeight = rect.bottom - nTop;
        if (i < 3)
            nHeight = bRatio && !rectOld.IsRectEmpty() ? (int)((double)rectOld.Height() / rectUnion.Height() * h)
                                                       : anShares[i];
        CRect rectPane(rect.left, nTop, rect.right, nTop + nHeight);
        apPanes[i]->Move(&rectPane);
        nTop = rectPane.bottom;
        if (i < 3)
        {
            // The bar covers the first pixels of the pane below, because nTop is not moved on by
            // its height.
            CRect rectBar(rect.left, nTop, rect.right, nTop + DIVIDER_SIZE);
            m_apBars[i]->CKqDrawObj::SetRect(&rectBar, NULL);
            m_apBars[i]->ApplyPosition();
        }
    }
    m_rectRepaint = m_rect;
    if (pView != NULL)
        pView->OnObjectChanged(this);
    return 1;
}

void CCutSHSZIndex::Serialize(CArchive& ar)
{
    // Calls CCutBase directly, past CCutIndexGroup; the entries follow through SerializeEntries in
    // both directions.
    CCutBase::Serialize(ar);
    if (ar.IsStoring())
    {
        SerializeEntries(ar);
        return;
    }
    SerializeEntries(ar);
    // A page read from a page file builds its figures and series as a new
    // one does, so that it shows its indexes at once.
    if (m_apTrend[0] == NULL)
        CreateFigures(NULL);
    m_nListReady = m_entries[0].IsBlank() || m_entries[1].IsBlank() ? 0 : 1;
    LoadSeries();
}

void CCutSHSZIndex::BeforeAnswer(int i, const BYTE* pPacket)
{
    // The unit depends on the entry's key and on a code in the packet, so it is set anew for each
    // answer.
    m_apVolume[i]->SetValueUnit(GetVolumeUnit(&m_entries[i].m_key, packetfields::Short(pPacket + INDEX_ANSWER_VOLUME_UNIT)),
                                0, 0);
}

CCutBase* CreateSHSZIndexPage(const PageCreation& creation)
{
    CCutSHSZIndex* pPage = new CCutSHSZIndex(creation.pHost, creation.pEntry);
    pPage->RequestData();
    return pPage;
}

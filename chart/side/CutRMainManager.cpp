/*
 * Runs a pane that shows one of several child pages: the bottom page, made at once, or an index
 * page, made when its panel type is first asked for. m_pCurrent is the shared state: mouse, key,
 * stock and data calls are forwarded to it, and without it they do nothing or return 0 or null. A
 * switch finds the new page, detaches the old page's figures from the view, attaches the new ones,
 * lays them out and, for an index page, sends its requests. Pages that are not shown stay in their
 * slots for reuse.
 */
#include "chart/side/CutRMainManager.h"
#include "base/StockEntry.h"
#include "chart/side/CutRBottom.h"
#include "chart/side/CutRIndexListPageEx.h"
#include "chart/side/CutRIndexTrendPage.h"
#include "chart/viewhost/KqView.h"
#include "chart/viewhost/PageFactory.h"
#include <new>

IMPLEMENT_SERIAL(CCutRMainManager, CCutBase, 0)

namespace {
// These types share the bottom page, which is told the type itself; other types lead to an index
// page or to none.
bool IsBottomType(int nType)
{
    return nType == 3 || nType == 4 || nType == 15 || nType == 17;
}
} // namespace

CCutRMainManager::CCutRMainManager()
    : m_nPanelType(0), m_pBottom(NULL), m_pIndexPageA(NULL), m_pIndexPageB(NULL), m_pIndexPageC(NULL),
      m_pCurrent(NULL)
{
}

CCutRMainManager::CCutRMainManager(int nPanelType, StockEntry* pStock, CKqView* pView)
    : CCutBase(NULL, 0, pView, 0), m_nPanelType(nPanelType), m_pBottom(NULL), m_pIndexPageA(NULL),
      m_pIndexPageB(NULL), m_pIndexPageC(NULL), m_pCurrent(NULL)
{
    m_pView = pView;
    SetName("[右小图管理]");
    CKqDrawObj::SetStock(pStock);
    CreatePages(pStock);
}

CCutRMainManager::~CCutRMainManager()
{
}

void CCutRMainManager::Serialize(CArchive& ar)
{
    CCutBase::Serialize(ar);
    if (ar.IsStoring())
        ar << (long)m_nPanelType;
    else
    {
        long lType = 0;
        ar >> lType;
        m_nPanelType = (int)lType;
        // An object made by the default constructor has no pages yet; they are built here, once
        // the stored type is known.
        CreatePages(m_pStock);
    }
}

void CCutRMainManager::CreatePages(StockEntry* pStock)
{
    // CreatePages can run a second time on loading, so an existing bottom page is kept.
    if (m_pBottom == NULL)
    {
        m_pBottom = new (std::nothrow) CCutRBottom(pStock, m_pView);
        if (m_pBottom != NULL)
        {
            AddPageChild(m_pBottom);
            m_pBottom->SetView(m_pView);
        }
    }
    // Index pages are for exchange indexes only. Any other security with a type outside the bottom
    // group falls back to 3: type 5 becomes 3, while 15 stays 15.
    if (pStock != NULL && !IsExchangeIndex(pStock->m_key.wMarketType) && !IsBottomType(m_nPanelType))
        m_nPanelType = 3;
    // On a view with style 0x2, type 5 shows the page of type 6, but m_nPanelType keeps 5.
    // SetPanelType follows the same rule, so the two must change together.
    m_pCurrent = PageOfType(m_nPanelType == 5 && m_pView != NULL && m_pView->HasViewStyle(0x2) ? 6 : m_nPanelType);
    if (m_pCurrent != NULL && m_pCurrent == m_pBottom)
        m_pBottom->SetPanelType(m_nPanelType);
    else if (m_pCurrent != NULL)
        SubmitIndexRequests();
}

// Returns the page for a type, creating an index page on demand. Null means that the type has no
// page or that memory ran out, so callers must test the result.
CCutBase* CCutRMainManager::PageOfType(int nType)
{
    if (IsBottomType(nType))
        return m_pBottom;
    // The index small pages are made on first use, for the pane's stock.
    CCutBase** ppSlot = nType == 5 ? &m_pIndexPageA : nType == 6 ? &m_pIndexPageB
                      : (nType == 7 || nType == 9) ? &m_pIndexPageC : NULL;
    if (ppSlot == NULL)
        return NULL;
    // A failed allocation leaves the slot null, and the next call for that type tries again. Types
    // 7 and 9 share a slot and therefore one page.
    if (*ppSlot == NULL)
    {
        if (nType == 5)
            *ppSlot = new (std::nothrow) CCutRIndexTrendPage(m_pStock, m_pView);
        else if (nType == 6)
            *ppSlot = new (std::nothrow) CCutRIndexListPage(m_pStock, m_pView);
        else
            *ppSlot = new (std::nothrow) CCutRIndexListPageEx(m_pStock, m_pView);
        if (*ppSlot != NULL)
            AddPageChild(*ppSlot);
    }
    return *ppSlot;
}

void CCutRMainManager::AddCompanionRequests(CKqView* pView, BYTE cSerial, CPtrArray& packets, CDWordArray& lengths,
                                            CPtrArray* pStocks)
{
    // Each step passes a null on, and dynamic_cast of null gives null, so a missing link, panel or
    // page simply adds nothing to the batch.
    CKqView* pSide = pView != NULL ? pView->GetLinkedViewHost() : NULL;
    CCutRMainManager* pManager = pSide != NULL ? dynamic_cast<CCutRMainManager*>(pSide->GetRightPanelPage()) : NULL;
    CCutBase* pPage = pManager != NULL ? pManager->GetCurrentPage() : NULL;
    if (CCutRBottom* pBottom = dynamic_cast<CCutRBottom*>(pPage))
        pBottom->AddQuoteRequests(cSerial, packets, lengths);
    else if (CCutRIndexTrendPage* pA = dynamic_cast<CCutRIndexTrendPage*>(pPage))
        pA->AddPageRequests(cSerial, packets, lengths);
    else if (CCutRIndexListPage* pB = dynamic_cast<CCutRIndexListPage*>(pPage))
        pB->AddPageRequests(cSerial, packets, lengths, pStocks);
}

void CCutRMainManager::SubmitIndexRequests()
{
    if (CCutRIndexTrendPage* pA = dynamic_cast<CCutRIndexTrendPage*>(m_pCurrent))
        pA->SubmitPageRequests();
    else if (CCutRIndexListPage* pB = dynamic_cast<CCutRIndexListPage*>(m_pCurrent))
        pB->SubmitPageRequests();
}

// Takes the current page's figures off the view. It must run while m_pCurrent still names the old
// page, since that page decides what is removed.
void CCutRMainManager::DetachCurrent()
{
    if (m_pCurrent == NULL || m_pView == NULL)
        return;
    if (m_pCurrent == m_pBottom)
    {
        // The bottom page's created objects sit in the view one by one; an object that is itself a
        // page first gives up its own figures.
        for (INT_PTR i = 0; i < m_pBottom->GetCreated().GetSize(); i++)
        {
            CKqBase* pObject = static_cast<CKqBase*>(m_pBottom->GetCreated()[i]);
            if (CCutBase* pPage = dynamic_cast<CCutBase*>(pObject))
                pPage->DetachFiguresFromView(NULL, 0);
            m_pView->RemoveFigure(pObject);
        }
    }
    else
        m_pCurrent->DetachFiguresFromView(NULL, 1);
}

// The counterpart of DetachCurrent, called after m_pCurrent has been set to the new page. It needs
// m_pView and does nothing without one.
void CCutRMainManager::AttachCurrent()
{
    if (m_pCurrent == NULL || m_pView == NULL)
        return;
    if (m_pCurrent == m_pBottom)
    {
        m_pBottom->SetView(m_pView);
        for (INT_PTR i = 0; i < m_pBottom->GetCreated().GetSize(); i++)
        {
            CKqBase* pObject = static_cast<CKqBase*>(m_pBottom->GetCreated()[i]);
            if (CCutBase* pPage = dynamic_cast<CCutBase*>(pObject))
                pPage->RegisterWithView(m_pView, 0);
            // Keeps an object that is already registered from entering the figure list twice.
            if (m_pView->GetFigureList()->Find(pObject) == NULL)
                m_pView->AddFigure(pObject);
        }
    }
    else
        m_pCurrent->RegisterWithView(m_pView, 0);
}

int CCutRMainManager::SetPanelType(int nType)
{
    int nEffective = nType;
    if (nType == 5 && m_pView != NULL && m_pView->HasViewStyle(0x2))
        nEffective = 6;
    // The page is found before anything is detached, so a type without a page leaves the pane as
    // it was.
    CCutBase* pNew = PageOfType(nEffective);
    if (pNew == NULL)
        return 0;    // the pane keeps its page, attached and hearing answers
    DetachCurrent();
    m_nPanelType = nType;
    m_pCurrent = pNew;
    // Told between detaching and attaching, so that if its created objects change, the old ones
    // have left the view and the new ones get registered.
    if (m_pCurrent == m_pBottom)
        m_pBottom->SetPanelType(nType);
    AttachCurrent();
    // Before the first SetRect there is no area to lay out; that later call places the page.
    if (!m_rect.IsRectEmpty())
        m_pCurrent->SetRect(&m_rect, m_pView);
    if (m_pCurrent != m_pBottom)
        SubmitIndexRequests();
    return 0;
}

// Shows a small figure by its command id. With no current page, or on a view with style 0x2, the
// id also decides whether the bottom page is shown at all; otherwise an index page stays and the
// result is 0.
int CCutRMainManager::ShowSmallFigure(int nId)
{
    if (m_pCurrent == NULL || (m_pView != NULL && m_pView->HasViewStyle(0x2)))
    {
        DetachCurrent();
        // For example, 40010 selects the bottom page, while 40009, 40036 and 40041 leave the pane
        // without a current page.
        const bool bBottom = nId >= 40000 && nId <= 40040 && nId != 40009 && nId != 40011 &&
                             !(nId >= 40035 && nId <= 40038);
        m_pCurrent = bBottom ? m_pBottom : NULL;
        if (m_pCurrent != NULL)
        {
            AttachCurrent();
            if (!m_rect.IsRectEmpty())
                m_pCurrent->SetRect(&m_rect, m_pView);
        }
    }
    if (m_pCurrent != NULL && m_pCurrent == m_pBottom)
        return m_pBottom->ShowFigure(nId);
    return 0;
}

CKqBase* CCutRMainManager::GetBottomFigure(int nId)
{
    // Asks the bottom page even while an index page is shown.
    return m_pBottom != NULL ? m_pBottom->GetFigureForCommand(nId) : NULL;
}

int CCutRMainManager::CompareStock(const StockEntry* pEntry)
{
    StockEntry* pOwn = m_pCurrent != NULL ? m_pCurrent->GetStock() : NULL;
    if (pEntry == NULL || pOwn == NULL)
        return 0;
    // The keys are compared as raw bytes, so the sign gives a consistent order but not a numeric
    // one for multi-byte fields.
    const int n = memcmp(&pEntry->m_key, &pOwn->m_key, sizeof(StockKey));
    return n == 0 ? 0 : n < 0 ? -1 : 1;
}

int CCutRMainManager::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    const int nTaken = CKqDrawObj::SetRect(pRect, pNotifyTarget);
    if (nTaken)
        LayoutChildren(&m_rect, m_pView, 0);
    return nTaken;
}

// The rectangle argument is ignored: the current page fills m_rect, which must be set before the
// call.
int CCutRMainManager::LayoutChildren(const RECT*, CKqView* pView, int)
{
    if (m_pCurrent != NULL)
        m_pCurrent->SetRect(&m_rect, pView);
    m_rectRepaint = m_rect;
    if (m_pView != NULL)
        m_pView->OnObjectChanged(this);
    return 1;
}

int CCutRMainManager::RegisterWithView(CKqView* pView, int bAddSelf)
{
    if (pView == NULL)
        return 0;
    // Set before AttachCurrent, which registers the figures with m_pView.
    m_pView = pView;
    if (bAddSelf && pView->GetFigureList()->Find(this) == NULL)
        pView->AddFigure(this);
    AttachCurrent();
    return 1;
}

int CCutRMainManager::OnMouseWheel(int nDelta, POINT point)
{
    if (m_pCurrent != NULL && m_pCurrent == m_pBottom)
        return m_pBottom->OnMouseWheel(nDelta, point);
    // Reaches pages B and C; page A does not take the wheel.
    if (CCutRIndexListPage* pList = dynamic_cast<CCutRIndexListPage*>(m_pCurrent))
        return pList->OnMouseWheel(nDelta, point);
    return 0;
}

int CCutRMainManager::OnLButtonDown(int nFlags, POINT point)
{
    if (m_pCurrent != NULL && m_pCurrent == m_pBottom)
        return m_pBottom->OnLButtonDown(nFlags, point);
    if (CCutRIndexTrendPage* pA = dynamic_cast<CCutRIndexTrendPage*>(m_pCurrent))
        return pA->OnLButtonDown(nFlags, point);
    // The call is virtual, so page C's own title handling is reached through this type.
    if (CCutRIndexListPage* pB = dynamic_cast<CCutRIndexListPage*>(m_pCurrent))
        return pB->OnLButtonDown(nFlags, point);
    return 0;
}

int CCutRMainManager::OnLButtonUp(int nFlags, POINT point)
{
    return m_pCurrent != NULL && m_pCurrent == m_pBottom ? m_pBottom->OnLButtonUp(nFlags, point) : 0;
}

int CCutRMainManager::OnCommand(UINT nId, int nA)
{
    return m_pCurrent != NULL && m_pCurrent == m_pBottom ? m_pBottom->OnCommand(nId, nA) : 0;
}

int CCutRMainManager::OnMouseMove(int nA, int x, int y, int nB)
{
    return m_pCurrent != NULL ? m_pCurrent->OnMouseMove(nA, x, y, nB) : 0;
}

int CCutRMainManager::OnMouseButton(int nA, int x, int y, int nB)
{
    return m_pCurrent != NULL ? m_pCurrent->OnMouseButton(nA, x, y, nB) : 0;
}

int CCutRMainManager::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost)
{
    return m_pCurrent != NULL ? m_pCurrent->OnKeyDown(nKey, nRepeat, nFlags, pViewHost) : 0;
}

// Gives the shown page's security, hence null without a current page even if the manager itself
// was given a stock.
StockEntry* CCutRMainManager::GetStock()
{
    return m_pCurrent != NULL ? m_pCurrent->GetStock() : NULL;
}

void CCutRMainManager::SetStock(const StockEntry* pEntry)
{
    if (m_pCurrent != NULL)
        m_pCurrent->SetStock(pEntry);
}

void CCutRMainManager::OnQuoteData(CommEventRecord* pEvent, CKqView* pHost)
{
    if (m_pCurrent != NULL)
        m_pCurrent->OnQuoteData(pEvent, pHost);
}

CString CCutRMainManager::GetName() const
{
    return m_pCurrent != NULL ? m_pCurrent->GetName() : CCutBase::GetName();
}

// nPageType becomes the panel type that picks the first page. Plain new throws on lack of memory
// instead of returning null.
CCutBase* CreateRightPanelPage(const PageCreation& creation)
{
    return new CCutRMainManager(creation.nPageType, creation.pEntry, creation.pHost);
}

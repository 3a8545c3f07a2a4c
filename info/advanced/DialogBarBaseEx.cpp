// The split information bar.
#include "info/advanced/DialogBarBaseEx.h"
#include "info/advanced/PimSplitViewInfo.h"
#include "info/trees/ViewInfo.h"
#include "base/AppProfile.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "chart/views/ViewQuote.h"
#include "controls/DisplayColors.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "toolbars/DockBarCache.h"

// Fills a dock bar with a tabbed information view and keeps that view on a page's security.
// OnCreate makes the view, links it to the page active at that moment, and adds two fixed tabs
// plus those listed in a settings file; later securities arrive through ShowStock or
// SelectTabById. Layout, data messages and stock changes are forwarded only while m_pSplitView has
// a live window, so the bar also works without a view. InstallSplitInfoBar has to run before the
// bar can be reached through the dock-bar maker or g_pfnSplitInfoShowStock.
IMPLEMENT_DYNCREATE(CDialogBarBaseEx, CDlgToolBarBase)

BEGIN_MESSAGE_MAP(CDialogBarBaseEx, CDlgToolBarBase)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

namespace {

const int BAR_SIZE = 200;
const int VERTICAL_LINE_MEMBER = 29;   // "竖线"
const long INFO_PAGE_CODE = 80;

} // namespace

CDialogBarBaseEx::CDialogBarBaseEx() : m_pSplitView(NULL)
{
    // Both sizes start as the 200 by 200 square that GetDefaultSize also reports; keep the two in
    // step.
    m_sizeDefault = m_sizeSaved = CSize(BAR_SIZE, BAR_SIZE);
}

CDialogBarBaseEx::~CDialogBarBaseEx() {}

int CDialogBarBaseEx::OnCreate(LPCREATESTRUCT lpcs)
{
    CDlgToolBarBase::OnCreate(lpcs);
    m_pSplitView = new CPimSplitViewInfo;
    // The start rectangle is 800 by 600 but lies wholly left of and above the client area, so
    // nothing shows until RecalcLayout moves the view into place.
    if (!m_pSplitView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(-800, -600, 0, 0), this, 0, NULL))
    {
        m_pSplitView = NULL;   // a view whose window failed deleted itself
        // Returning 0 lets the bar's own window live on without a view; -1 would make Windows
        // destroy it.
        return 0;
    }
    // Stays null when there is no active frame, its page is not a CViewCutPage, or the page has no
    // security; the tabs are then added without a stock key.
    StockEntry* pStock = NULL;
    if (CKqChildFrame* pFrame = GetActiveChildFrame(NULL))
    {
        m_pSplitView->m_pLinkedPage = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetActiveCutPage());
        if (m_pSplitView->m_pLinkedPage != NULL)
            pStock = m_pSplitView->m_pLinkedPage->GetCurrentStock();
    }
    InfoPageRequest request;
    // Adds one CViewInfo tab. The page code is 80 for all of them, so the kind word (101, 96 or
    // 28490) is what tells the pages apart in the record.
    auto addPage = [&](LPCSTR lpszName, long lKind, int nCommand, BOOL bActivate) -> CViewCutPage* {
        request.strName = lpszName;
        request.record.lValue = INFO_PAGE_CODE;
        request.record.lKindWord = lKind;
        request.nCommand = nCommand;
        request.pPageClass = RUNTIME_CLASS(CViewInfo);
        if (pStock != NULL)
            request.record.key = pStock->m_key;
        return m_pSplitView->AddInfoPage(&request, bActivate);
    };
    CViewCutPage* pFirst = addPage("信息地雷", 101, SPLITINFO_MINES_COMMAND, TRUE);
    addPage("分类资料", 96, -1, FALSE);
    // Extra pages: "name;3[;address]" in [InfoTabPage].
    const CString strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    CStringArray keys;
    ReadIniSectionKeys("InfoTabPage", keys, strProfile);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
    {
        CString strValue;
        ReadIniString("InfoTabPage", keys[i], strValue, strProfile);
        CStringArray parts;
        // A value such as "Name;3;address" passes and gives tab text, kind and address. "Name"
        // alone has too few parts and "Name;2" has the wrong kind, so both are skipped.
        if (SplitString(strValue, ";", parts) < 2 || atol(parts[1]) != 3)
            continue;
        if (parts.GetSize() >= 3)
            request.strAddress = parts[2];
        CViewCutPage* pPage = addPage(parts[0], 28490, -1, FALSE);
        // The cast also covers a null result, so a page that could not be added is passed over and
        // the loop goes on.
        if (CViewInfo* pInfo = DYNAMIC_DOWNCAST(CViewInfo, pPage))
        {
            pInfo->SetPageMode(0);
            if (!request.strAddress.IsEmpty())
                pInfo->OpenInfoUrl(request.strAddress, 0);
        }
    }
    // The first tab is the one added as active; it loads its data after the other tabs are in
    // place.
    if (pFirst != NULL)
        pFirst->ReloadData();
    // Called directly, not as a message, to give the new bar its font and the view its first real
    // position.
    OnSettingsChanged(0, 0);
    return 0;
}

// Paints the whole background itself and returns TRUE, so no default erase follows. The frame line
// is left out when the bar is at most one pixel high.
BOOL CDialogBarBaseEx::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(192, 192, 192));
    if (rc.Height() > 1)
    {
        const COLORREF cr = DisplayColorMember(VERTICAL_LINE_MEMBER);
        pDC->Draw3dRect(&rc, cr, cr);
    }
    return TRUE;
}

void CDialogBarBaseEx::DrawContent(CDC* pDC, RECT)
{
    CFont* pFont = DisplayFontMember(KIT_FONT_INFO_BROWSING);
    CFont* pOld = pFont != NULL ? pDC->SelectObject(pFont) : NULL;
    pDC->GetTextExtent("A", 1);
    if (pOld != NULL)
        pDC->SelectObject(pOld);
}

// Changes the rectangle in place according to the mode and returns no cursor for the corner and
// content modes. EDGE_BAND is left to the base class.
HCURSOR CDialogBarBaseEx::GetEdgeRect(RECT* pRect, int nWidth, int nMode)
{
    if (pRect == NULL)
        return NULL;
    if (nMode == EDGE_BAND)
        return CDlgToolBarBase::GetEdgeRect(pRect, nWidth, nMode);
    if (nMode == EDGE_CORNER)
    {
        // The corner is a square at the top right: with right 200, top 0 and width 12 it spans 188
        // to 200 across and 0 to 12 down.
        pRect->left = pRect->right - nWidth;
        pRect->bottom = pRect->top + nWidth;
    }
    else if (nMode == EDGE_CONTENT)
    {
        // One pixel is given up on the side away from the docked edge, so the line drawn by
        // OnEraseBkgnd stays visible there. A bar docked left and 200 wide leaves 199 for the
        // view.
        if (m_dwBarFlags & DOCKBAR_LEFT)
            pRect->right -= 1;
        else if (m_dwBarFlags & DOCKBAR_TOP)
            pRect->bottom -= 1;
        else if (m_dwBarFlags & DOCKBAR_RIGHT)
            pRect->left += 1;
        else if (m_dwBarFlags & DOCKBAR_BOTTOM)
            pRect->top += 1;
    }
    return NULL;
}

void CDialogBarBaseEx::RecalcLayout()
{
    // Layout can be asked for when the view failed to be made or is already gone, so both windows
    // are checked first.
    if (m_pSplitView == NULL || m_pSplitView->m_hWnd == NULL || m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    GetEdgeRect(&rc, 0, EDGE_CONTENT);
    m_pSplitView->MoveWindow(&rc, TRUE);
}

SIZE* CDialogBarBaseEx::GetDefaultSize(SIZE* pSize)
{
    pSize->cx = BAR_SIZE;
    pSize->cy = BAR_SIZE;
    return pSize;
}

LRESULT CDialogBarBaseEx::OnSettingsChanged(WPARAM, LPARAM)
{
    if (CFont* pFont = DisplayFontMember(KIT_FONT_INFO_BROWSING))
        SendMessage(WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), TRUE);
    RecalcLayout();
    return 0;
}

// Relays the message unchanged and answers 0 whatever the view returns.
LRESULT CDialogBarBaseEx::OnCommData(WPARAM wParam, LPARAM lParam)
{
    if (m_pSplitView != NULL && m_pSplitView->m_hWnd != NULL)
        m_pSplitView->SendMessage(g_nMsgCommData, wParam, lParam);
    return 0;
}

void CDialogBarBaseEx::OnBarDestroy()
{
    if (m_pSplitView != NULL && m_pSplitView->m_hWnd != NULL)
        m_pSplitView->DestroyWindow();   // the view deletes itself with its window
    // Clearing the pointer turns later layout, message and stock calls into no-ops; deleting the
    // view here would free it twice.
    m_pSplitView = NULL;
    CDlgToolBarBase::OnBarDestroy();
}

void CDialogBarBaseEx::ShowStock(StockEntry* pStock, void*)
{
    if (m_pSplitView != NULL && m_pSplitView->m_hWnd != NULL)
        m_pSplitView->ChangeStock(pStock, 0, 0, NULL);
}

int CDialogBarBaseEx::SelectTabById(int nId)
{
    CPimCoolTab* pTabs = m_pSplitView != NULL ? m_pSplitView->GetTabBar() : NULL;
    const int n = pTabs != NULL ? pTabs->FindItemById(nId, NULL) : -1;
    CoolTabItem* pItem = n >= 0 ? pTabs->GetTabItem(n) : NULL;
    if (pItem == NULL || DYNAMIC_DOWNCAST(CViewCutPage, (CObject*)pItem->m_pData) == NULL)
        return 0;
    // The view is activated before GetActiveTabView is asked, so the stock change below goes to
    // the tab just found. Without a current security the tab still comes forward and the result is
    // still 1.
    m_pSplitView->ActivateView((CWnd*)pItem->m_pData);
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    CViewCutPage* pPage = pFrame != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetActiveCutPage()) : NULL;
    StockEntry* pStock = pPage != NULL ? pPage->GetCurrentStock() : NULL;
    CViewCutPage* pActive = m_pSplitView->GetActiveTabView();
    if (pStock != NULL && pActive != NULL)
    {
        m_pSplitView->m_record.key = pStock->m_key;
        pActive->ChangeStock(pStock, 65537, 0, NULL);
    }
    return 1;
}

BYTE* CDialogBarBaseEx::BuildRequests(int, int, short* pnSize, int, int, int, int)
{
    // The split view's pages ask for their data themselves.
    if (pnSize != NULL)
        *pnSize = 0;
    return NULL;
}

CControlBar* MakeSplitInfoDockBar(CFrameWnd* pFrame, CWnd*, UINT nKind)
{
    CDialogBarBaseEx* pBar = new CDialogBarBaseEx;
    if (!CreateDialogDockBar(pBar, pFrame, nKind))
        return NULL;
    pBar->RecalcLayout();
    return pBar;
}

namespace {

BOOL ShowSplitInfoStock(CWnd* pBar, StockEntry* pStock, void* pContext)
{
    // A null bar or one of another class gives FALSE, which tells the caller that the security was
    // not passed on.
    CDialogBarBaseEx* pInfoBar = DYNAMIC_DOWNCAST(CDialogBarBaseEx, pBar);
    if (pInfoBar == NULL)
        return FALSE;
    pInfoBar->ShowStock(pStock, pContext);
    return TRUE;
}

} // namespace

void InstallSplitInfoBar()
{
    SetDockBarMaker(DOCKBAR_KIND_SPLIT_INFO, &MakeSplitInfoDockBar);
    g_pfnSplitInfoShowStock = &ShowSplitInfoStock;
}

// The page title strip: painting, data tips over its fields, keystrokes
// for the active page view and commands offered to the owner first.
#include "toolbars/SuperTitle.h"
#include "controls/KitPageLink.h"
#include "controls/KqDataTip.h"
#include "base/PublicData.h"
#include "base/LineStyleItem.h"
#include "base/FontStyleItem.h"
#include "base/StockEntry.h"
#include "market/StockOfKey.h"
#include "market/StockKeyHelpers.h"
#include "fw/CmdUI.h"
#include "fw/Menu.h"
#include "fw/PaintDC.h"
#include "fw/View.h"
#include "fw/FrameWnd.h"

IMPLEMENT_DYNAMIC(CSuperTitle, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CSuperTitle, CPimBaseDialog)
    ON_WM_MOUSEMOVE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_COMMAND_RANGE(1200, 1210, OnButtonCommand)
END_MESSAGE_MAP()

namespace {

const short FONT_ITEM_NAME_TITLE = 2004;   // "名称标题文本"
const short COLOR_ITEM_NAME_TEXT = 6;      // "名称文本"
const UINT TIP_CONTROLS[] = { IDC_TITLE_RANGE_TEXT, IDC_TITLE_INFO_TEXT, IDC_TITLE_DATE_TEXT };

COLORREF NameTextColor()
{
    LineStyleItem* pItem = GetDisplaySettings()->FindColorItem(COLOR_ITEM_NAME_TEXT);
    return pItem != NULL ? pItem->m_crColor : RGB(255, 255, 0);
}

COLORREF BackgroundColor()
{
    LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(COLOR_MEMBER_BACKGROUND);
    return pItem != NULL ? pItem->m_crColor : RGB(0, 0, 0);
}

CFont* NameTitleFont()
{
    FontStyleItem* pItem = GetDisplaySettings()->FindFontItem(FONT_ITEM_NAME_TITLE);
    return pItem != NULL ? pItem->GetFont() : NULL;
}

} // namespace

CSuperTitle::CSuperTitle(CWnd* pParent, UINT nIDTemplate, WORD wStyle)
    : CPimBaseDialog(nIDTemplate, pParent), m_wStyle(wStyle), m_nToolbarResource(-1), m_pOwner(pParent)
{
    // The floating caption of the hover mode is not built: no owner asks
    // for it.
    if (m_wStyle & SUPERTITLE_HOVER)
        return;
    if (CPimBaseDialog::Create(nIDTemplate, pParent) && m_hWnd != NULL)
        CPimBaseDialog::ShowWindow(SW_SHOW);
}

CSuperTitle::~CSuperTitle()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CSuperTitle::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CClientDC dc(this);
    CFont* pOld = NULL;
    if (CFont* pFont = NameTitleFont())
        pOld = dc.SelectObject(pFont);
    const CSize size = dc.GetTextExtent("A", 1);
    if (pOld != NULL)
        dc.SelectObject(pOld);
    CRect rc;
    GetWindowRect(&rc);
    SetWindowPos(NULL, 0, 0, rc.Width(), size.cy * 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (UINT nId : TIP_CONTROLS)
        m_aTipControls.Add(nId);
    return TRUE;
}

// --- Fields -------------------------------------------------------------------------

int CSuperTitle::GetTitleRect(RECT* pRect, SIZE* pTotal)
{
    CRect rc(0, 0, 0, 0);
    if (m_hWnd != NULL)
        GetClientRect(&rc);
    if (m_wStyle & SUPERTITLE_HOVER)
        rc.bottom = rc.top + 22;
    else if (pTotal != NULL)
        pTotal->cy += rc.Height();
    if (pRect != NULL)
        *pRect = rc;
    return 0;
}

void CSuperTitle::SetItemText(UINT nID, CString strText)
{
    CWnd* pItem = m_hWnd != NULL ? GetDlgItem(nID) : NULL;
    if (pItem != NULL)
        pItem->SetWindowText(strText);
}

void CSuperTitle::SetTitle(CString strText, const StockKey* pKey)
{
    StockEntry* pEntry = pKey != NULL ? FindStockByKeyOrCurrent(pKey, 1) : NULL;
    if (pEntry != NULL && !IsSameCode(pKey, &pEntry->m_key))
        pEntry = NULL;   // the default stock stands in for an unknown key
    if (pEntry != NULL)
    {
        CString strCode = pEntry->GetCode();
        strCode.TrimRight();
        m_strTitle.Format("%s[%s]-%s", (LPCSTR)pEntry->GetName(), (LPCSTR)strCode, (LPCSTR)strText);
    }
    else
        m_strTitle = strText;
    if (m_hWnd != NULL)
        Invalidate(TRUE);
}

int CSuperTitle::ShowItem(UINT nID, int nCmdShow)
{
    CWnd* pItem = m_hWnd != NULL ? GetDlgItem(nID) : NULL;
    if (pItem == NULL)
        return 0;
    const int bWasVisible = pItem->IsWindowVisible() ? 1 : 0;
    pItem->ShowWindow(nCmdShow);
    return bWasVisible;
}

void CSuperTitle::SetItemWidth(UINT nID, int cx, int)
{
    CWnd* pItem = m_hWnd != NULL ? GetDlgItem(nID) : NULL;
    if (pItem == NULL)
        return;
    CRect rc;
    pItem->GetWindowRect(&rc);
    pItem->SetWindowPos(NULL, 0, 0, cx, rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- Painting -------------------------------------------------------------------------

BOOL CSuperTitle::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CSuperTitle::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, BackgroundColor());
    CRect rcText = rcClient;
    CWnd* pFrame = GetDlgItem(IDC_TITLE_TEXT_FRAME);
    if (!(m_wStyle & SUPERTITLE_FULL_WIDTH) && pFrame != NULL)
    {
        CRect rcFrame;
        pFrame->GetWindowRect(&rcFrame);
        ScreenToClient(&rcFrame);
        rcText.left = rcFrame.left;
        if (m_wStyle & SUPERTITLE_FRAME_SPAN)
            rcText.right = rcFrame.right;
    }
    if (m_strTitle.IsEmpty())
        return;
    CFont* pOld = NULL;
    if (CFont* pFont = NameTitleFont())
        pOld = dc.SelectObject(pFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(NameTextColor());
    dc.DrawText(m_strTitle, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (pOld != NULL)
        dc.SelectObject(pOld);
}

HBRUSH CSuperTitle::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC)
    {
        CBrush* pBrush = GetDisplaySettings()->SetBrushColor(BackgroundColor());
        if (pBrush != NULL && pBrush->GetSafeHandle() != NULL)
        {
            pDC->SetTextColor(NameTextColor());
            pDC->SetBkColor(BackgroundColor());
            pDC->SetBkMode(TRANSPARENT);
            return (HBRUSH)pBrush->GetSafeHandle();
        }
    }
    return CPimBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// --- Mouse and keys -----------------------------------------------------------------------

void CSuperTitle::OnMouseMove(UINT nFlags, CPoint point)
{
    for (INT_PTR i = 0; i < m_aTipControls.GetSize(); ++i)
    {
        CWnd* pItem = GetDlgItem((int)m_aTipControls[i]);
        if (pItem == NULL)
            continue;
        CRect rc;
        pItem->GetWindowRect(&rc);
        ScreenToClient(&rc);
        if (!rc.PtInRect(point))
            continue;
        CString strText;
        pItem->GetWindowText(strText);
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        ShowDataTipText(ptScreen.x, ptScreen.y, CString(), strText, 0, this, FALSE);
        break;
    }
    CPimBaseDialog::OnMouseMove(nFlags, point);
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
}

BOOL CSuperTitle::ForwardKeyToActiveView(MSG* pMsg)
{
    if (pMsg == NULL || pMsg->message < WM_KEYDOWN || pMsg->message > WM_SYSDEADCHAR)
        return FALSE;
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink->GetActiveFrame();
    CWnd* pView = pFrame != NULL ? pLink->GetActivePageView(pFrame) : NULL;
    if (pView == NULL || !::IsWindow(pView->m_hWnd))
        return FALSE;
    if (pView->IsKindOf(RUNTIME_CLASS(CView)))
        pLink->SetActiveView(pFrame, (CView*)pView);
    pView->SetFocus();
    pView->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    return TRUE;
}

BOOL CSuperTitle::PreTranslateMessage(MSG* pMsg)
{
    if (ForwardKeyToActiveView(pMsg))
        return TRUE;
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

// --- Commands -------------------------------------------------------------------------------

BOOL CSuperTitle::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Only commands are offered: an update query must not run the owner's
    // command.
    if (nCode == CN_COMMAND && pHandlerInfo == NULL)
    {
        CWnd* pParent = GetParent();
        if (pParent != NULL && pParent->m_hWnd != NULL
            && pParent->SendMessage(WM_SUPERTITLE_OFFER_COMMAND, nID, 0) != 0)
            return TRUE;
    }
    return CPimBaseDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CSuperTitle::OnButtonCommand(UINT)
{
    // The buttons 1200-1210 belong to the floating caption, which no owner
    // builds: the owner only gets the focus.
    if (m_pOwner != NULL && ::IsWindow(m_pOwner->m_hWnd))
        m_pOwner->SetFocus();
}

void CSuperTitle::OnDestroy()
{
    m_aTipControls.RemoveAll();
    CPimBaseDialog::OnDestroy();
}

// --- Menu update ------------------------------------------------------------------------------

void UpdateMenuCmdUI(CMenu* pMenu, CCmdTarget* pTarget, BOOL bAll)
{
    if (pTarget == NULL || pMenu == NULL || pMenu->GetSafeHmenu() == NULL)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    const UINT nCount = pMenu->GetMenuItemCount();
    state.m_nIndexMax = nCount == (UINT)-1 ? 0 : nCount;
    if (!bAll)
    {
        if (state.m_nIndexMax == 0)
            return;
        state.m_nIndex = state.m_nIndexMax - 1;
        state.m_nID = pMenu->GetMenuItemID((int)state.m_nIndex);
        state.DoUpdate(pTarget, FALSE);
        return;
    }
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex)
    {
        state.m_nID = pMenu->GetMenuItemID((int)state.m_nIndex);
        if (state.m_nID != 0 && state.m_nID != (UINT)-1)
            state.DoUpdate(pTarget, FALSE);
        // an update may have removed items
        const UINT nNow = pMenu->GetMenuItemCount();
        state.m_nIndexMax = nNow == (UINT)-1 ? 0 : nNow;
    }
    for (int i = 0; i < (int)state.m_nIndexMax; ++i)
    {
        CMenu* pSub = pMenu->GetSubMenu(i);
        if (pSub != NULL)
            UpdateMenuCmdUI(pSub, pTarget, TRUE);
    }
}

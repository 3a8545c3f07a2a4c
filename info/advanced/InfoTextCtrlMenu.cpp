// CInfoTextCtrl: the context menu, the memo book, the refused data offers,
// the function keys, the double click and the print preview's margin guides.
#include "info/advanced/InfoTextCtrl.h"
#include "info/trees/ViewInfo.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "controls/MemoBookAccess.h"
#include "chart/pageview/ViewCutPage.h"
#include "fw/CmdUI.h"
#include "fw/PrintInfo.h"
#include "pages/BoxCaptions.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageCommands.h"
#include "pages/PageFrames.h"
#include "pages/PageOpening.h"
#include "pages/ThemedPopupMenu.h"
#include "toolbars/SuperTitle.h"
#include <richedit.h>

namespace {

// REFUSED cast to an HRESULT is 0xFFFFFFFF; its top bit is set, so COM's FAILED() test is true for
// it.
enum
{
    REFUSED = -1,
    GUIDE_EXTENT = 10000,
    GENERAL_PAGE_FRAME = -1,
};

// The security of the page the text is shown in; null for none (an
// information list of no security reports the nameless "000001").
StockEntry* OwnerStock(CViewCutPage* pOwner)
{
    // A non-null entry here implies a non-null owner, so the next line can use pOwner without
    // testing it again.
    StockEntry* pStock = pOwner != NULL ? pOwner->GetCurrentStock() : NULL;
    return pStock != NULL ? pOwner->GetBoxStock(pStock) : NULL;
}

} // namespace

// The rich edit control asks this before it takes clipboard or dragged data, and a failure code
// makes it drop the offer. None of the arguments is looked at, so the refusal holds for each
// format and for paste and drop alike.
HRESULT CInfoTextCtrl::QueryAcceptData(LPDATAOBJECT, CLIPFORMAT*, DWORD, BOOL, HGLOBAL)
{
    // Nothing is ever pasted into or dropped onto the text.
    return (HRESULT)REFUSED;
}

// The result is a submenu owned by menuBar, so the caller must keep menuBar alive for as long as
// the menu is used. NULL comes back when the resource cannot be loaded or has no first submenu.
CMenu* CInfoTextCtrl::BuildContextMenu(CMenu& menuBar)
{
    if (!menuBar.LoadMenu(INFOTEXT_MENU))
        return NULL;
    CMenu* pMenu = menuBar.GetSubMenu(0);
    if (pMenu == NULL)
        return NULL;
    CViewCutPage* pOwner = GetOwnerPage();
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
        if (pOwner != NULL)
            pFrame->ActivatePageView(pOwner);
    // The layout items without a view, forced inside an analysis unit: a
    // text page that no unit holds shows none.
    AppendPageLayoutMenu(pMenu, NULL, pOwner != NULL && pOwner->GetEnclosingUnit() != NULL);
    // EM_SELECTIONTYPE answers 0 when the selection is only an insertion point, which leaves
    // nothing to copy.
    const bool bSelection = SendMessage(EM_SELECTIONTYPE) != 0;
    // Lines are counted from 0, so 0 as the first visible line means the text cannot scroll up
    // further.
    const bool bAtStart = SendMessage(EM_GETFIRSTVISIBLELINE) == 0;
    const bool bAtEnd = IsScrollLimit(FALSE) != FALSE;
    pMenu->EnableMenuItem(INFOTEXT_CMD_COPY, MF_BYCOMMAND | (bSelection ? MF_ENABLED : MF_GRAYED));
    for (UINT nId : {(UINT)INFOTEXT_CMD_SCROLL_UP_LINE, (UINT)INFOTEXT_CMD_SCROLL_UP_PAGE})
        pMenu->EnableMenuItem(nId, MF_BYCOMMAND | (bAtStart ? MF_GRAYED : MF_ENABLED));
    for (UINT nId : {(UINT)INFOTEXT_CMD_SCROLL_DOWN_LINE, (UINT)INFOTEXT_CMD_SCROLL_DOWN_PAGE})
        pMenu->EnableMenuItem(nId, MF_BYCOMMAND | (bAtEnd ? MF_GRAYED : MF_ENABLED));
    UpdateMenuCmdUI(pMenu, this, FALSE);
    return pMenu;
}

// With m_bMenuShown clear, the command counts as enabled whatever the selection is; an empty
// selection grays it only while GetContextMenu has its menu up. The other update handlers follow
// the same pattern with their own condition.
void CInfoTextCtrl::OnUpdateCopy(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bMenuShown || SendMessage(EM_SELECTIONTYPE) != 0);
}

void CInfoTextCtrl::OnUpdateScrollUp(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bMenuShown || SendMessage(EM_GETFIRSTVISIBLELINE) != 0);
}

void CInfoTextCtrl::OnUpdateScrollDown(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bMenuShown || !IsScrollLimit(FALSE));
}

// The condition matches the first test in OnMemo, which does nothing without a security.
void CInfoTextCtrl::OnUpdateMemo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bMenuShown || OwnerStock(GetOwnerPage()) != NULL);
}

// The rich edit control calls this on a right click to get a menu. The menu is shown here instead,
// and menuBar destroys it on return, so tracking has to end inside this function.
HMENU CInfoTextCtrl::GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*)
{
    CMenu menuBar;
    if (CMenu* pMenu = BuildContextMenu(menuBar))
    {
        // GetCursorPos gives screen coordinates, which popup menus are placed by.
        POINT pt;
        ::GetCursorPos(&pt);
        // The flag spans just the tracking call; left set, it would make the update handlers apply
        // the menu's conditions to later requests too.
        m_bMenuShown = TRUE;
        TrackThemedPopupMenu(this, pMenu, pt.x, pt.y, THEMED_MENU_DELIVER);
        m_bMenuShown = FALSE;
    }
    // The menu has already been shown, and NULL leaves the control without a second one to show.
    return NULL;
}

void CInfoTextCtrl::OnCopyCommand()
{
    SendMessage(WM_COPY);
}

void CInfoTextCtrl::OnSelectAllCommand()
{
    // Start 0 with end -1 is the edit control's convention for the whole text.
    SendMessage(EM_SETSEL, 0, -1);
}

// Opens the memo book for the page's security, then adds the selected text as a memo. With an
// empty selection the book is still opened, only without a new entry.
void CInfoTextCtrl::OnMemo()
{
    StockEntry* pStock = OwnerStock(GetOwnerPage());
    if (pStock == NULL)
        return;
    const StockKey key = pStock->m_key;
    CWnd* pParent = AfxGetMainWnd() != NULL ? AfxGetMainWnd() : this;
    CPimBaseDialog* pMemoBook = ShowMemoInfoDataBrowseDlg(pParent, &key, 0, false);
    // The selected text becomes a new memo, titled by its first line.
    CHARRANGE range = {};
    SendMessage(EM_EXGETSEL, 0, (LPARAM)&range);
    if (pMemoBook == NULL || range.cpMax <= range.cpMin)
        return;
    // Two bytes a character at most (the control counts characters).
    CString strText;
    // A selection from 10 to 14 gives 4 * 2 + 1 = 9 bytes: four double-byte characters and the
    // terminating zero that EM_GETSELTEXT writes.
    char* pBuffer = strText.GetBuffer((range.cpMax - range.cpMin) * 2 + 1);
    const LRESULT nGot = SendMessage(EM_GETSELTEXT, 0, (LPARAM)pBuffer);
    // The returned count leaves out the terminating zero, so it is the string's length; 0 or less
    // makes the string empty and no memo is added.
    strText.ReleaseBuffer(nGot > 0 ? (int)nGot : 0);
    if (!strText.IsEmpty())
        AddMemoToBook(pMemoBook, "", strText);
}

// The command goes to the active child frame in the form a menu choice has, with notification code
// 0 and no control handle. Without a frame nothing happens.
void CInfoTextCtrl::OnFullScreenCommand()
{
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
        ((CWnd*)pFrame)->SendMessage(WM_COMMAND, INFOTEXT_CMD_FULL_SCREEN, 0);
}

// F5 first tries the page named for the security's market and falls through to the general frame
// when there is no owner frame or no such name. Other keys go to the general frame directly and
// are replayed there.
void CInfoTextCtrl::OnFunctionKey(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CViewCutPage* pOwner = GetOwnerPage();
    StockEntry* pStock = OwnerStock(pOwner);
    if (pStock == NULL)
        return;
    if (nChar == VK_F5)
    {
        // The security's trend page by its name, else the general frame's page.
        CPublicData* pData = GetDisplaySettings();
        CString strPage;
        CKqChildFrame* pOwnerFrame = pOwner->GetChildFrame();
        if (pOwnerFrame != NULL &&
            GetBoxCaption(pStock->m_key.wMarketType, INFOTEXT_TREND_BOX, pData != NULL ? pData->TestPageStyle(7) : 0,
                          strPage))
        {
            OpenPageWithStock(pOwnerFrame, strPage, &pStock->m_key);
            return;
        }
    }
    CKqChildFrame* pGeneral = CreatePageFrame(GENERAL_PAGE_FRAME, TRUE, NULL, NULL, NULL);
    CView* pView = pGeneral != NULL ? (nChar == VK_F5 ? pGeneral->GetActiveCutPage() : pGeneral->GetActivePageView())
                                    : NULL;
    // dynamic_cast of NULL is NULL, so the single test below covers a missing frame, a missing
    // view and a view of another kind.
    CViewCutPage* pPage = dynamic_cast<CViewCutPage*>(pView);
    if (pPage == NULL)
        return;
    // The security is set before the key is replayed, so that the key acts on this security and
    // not on the one the page showed before.
    pPage->ChangeStock(pStock, 1, 0, NULL);
    if (nChar != VK_F5)
        pPage->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}

// The click is offered in turn to the information view, to the parent window and to the rich edit
// view. A nonzero answer from ToggleTitleList or a zero answer from the parent ends the chain.
void CInfoTextCtrl::OnLButtonDblClk(UINT nFlags, CPoint pt)
{
    CWnd* pParent = GetParent();
    if (CViewInfo* pInfo = dynamic_cast<CViewInfo*>(pParent))
        if (pInfo->ToggleTitleList(0) != 0)
            return;
    if (pParent != NULL && pParent->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(pt.x, pt.y)) == 0)
        return;
    CRichEditView::OnLButtonDblClk(nFlags, pt);
}

// The guides are drawn over the finished page and only in preview, so printed paper never carries
// them.
void CInfoTextCtrl::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CRichEditView::OnPrint(pDC, pInfo);
    if (pInfo != NULL && pInfo->m_bPreview)
        DrawMarginGuides(pDC);
}

void CInfoTextCtrl::DrawMarginGuides(CDC* pDC)
{
    if (pDC == NULL || pDC->m_hAttribDC == NULL)
        return;
    // The attribute DC is the one that answers questions about the device; in preview it stands
    // for the printer while output goes to the screen, so the guides are scaled for the printed
    // page.
    const int nPerInchX = ::GetDeviceCaps(pDC->m_hAttribDC, LOGPIXELSX);
    const int nPerInchY = ::GetDeviceCaps(pDC->m_hAttribDC, LOGPIXELSY);
    // Margins and paper size are in twips, 1440 to the inch. At 600 dots per inch a left margin of
    // 1440 gives x1 = 600; paper 11906 wide with a right margin of 1440 gives 10466 * 600 / 1440,
    // rounded to x2 = 4361.
    const int x1 = ::MulDiv(m_rectMargin.left, nPerInchX, 1440);
    const int x2 = ::MulDiv(m_sizePaper.cx - m_rectMargin.right, nPerInchX, 1440);
    const int y1 = ::MulDiv(m_rectMargin.top, nPerInchY, 1440);
    const int y2 = ::MulDiv(m_sizePaper.cy - m_rectMargin.bottom, nPerInchY, 1440);
    // Width 0 is a pen one pixel wide at any scale; a dotted style needs a pen that thin.
    CPen pen(PS_DOT, 0, ::GetTextColor(pDC->m_hAttribDC));
    CPen* pOld = pDC->SelectObject(&pen);
    for (int y : {y1, y2})
    {
        pDC->MoveTo(0, y);
        pDC->LineTo(GUIDE_EXTENT, y);
    }
    for (int x : {x1, x2})
    {
        pDC->MoveTo(x, 0);
        pDC->LineTo(x, GUIDE_EXTENT);
    }
    // The old pen goes back before the local pen is destroyed, since GDI does not delete an object
    // that is still selected.
    pDC->SelectObject(pOld);
}

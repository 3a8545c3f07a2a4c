/*
 * Answers the control kit's calls by passing them on to the page frames, the line style dialog,
 * the palette window and the menu hooks, and adds no state of its own. Questions about a given
 * frame need a page frame whose window exists and otherwise get null or FALSE. A palette made by
 * OpenColorPalette lives until it is handed to CloseColorPalette.
 */
#include "pages/PageKitLink.h"
#include "controls/DlgSetLineStyle.h"
#include "toolbars/ColorPalettePopupWnd.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/PageMenuHooks.h"

namespace {

CKqChildFrame* AsPageFrame(CFrameWnd* pFrame)
{
    return pFrame != NULL && pFrame->m_hWnd != NULL ? DYNAMIC_DOWNCAST(CKqChildFrame, pFrame) : NULL;
}

} // namespace

CFrameWnd* CPageKitLink::GetActiveFrame()
{
    return GetActiveChildFrame(NULL);
}

CWnd* CPageKitLink::GetActivePageView(CFrameWnd* pFrame)
{
    CKqChildFrame* pPageFrame = AsPageFrame(pFrame);
    return pPageFrame != NULL ? pPageFrame->GetActivePageView() : NULL;
}

BOOL CPageKitLink::RunMainMenuCommand(CFrameWnd* pFrame, UINT nCommand)
{
    CKqChildFrame* pPageFrame = DYNAMIC_DOWNCAST(CKqChildFrame, pFrame);
    return pPageFrame != NULL && pPageFrame->m_hWnd != NULL ? pPageFrame->OnMainMenuCommand(nCommand) : FALSE;
}

bool CPageKitLink::EditLineStyle(CWnd* pParent, LineStyleItem* pItem)
{
    if (pItem == NULL)
        return false;
    CDlgSetLineStyle dialog(pItem, pParent);
    return dialog.DoModal() == IDOK;
}

CWnd* CPageKitLink::OpenColorPalette(CWnd* pOwner, const CRect& rcScreen, COLORREF crColor, bool bLineStyle)
{
    CColorPalettePopupWnd* pPalette = new CColorPalettePopupWnd;
    // A false result alone is not taken as failure; the object is deleted only when there is no
    // window either.
    if (!pPalette->ShowPopup(WS_POPUP | WS_VISIBLE | KQPAL_BELOW_ANCHOR, &rcScreen, pOwner, crColor, 300, 200, 0)
        && pPalette->GetSafeHwnd() == NULL)
    {
        delete pPalette;
        return NULL;
    }
    pPalette->ShowLineStyleButton(bLineStyle ? TRUE : FALSE, TRUE);
    return pPalette;
}

void CPageKitLink::CloseColorPalette(CWnd* pPalette)
{
    CColorPalettePopupWnd* p = static_cast<CColorPalettePopupWnd*>(pPalette);
    if (p == NULL)
        return;
    // The window goes before its object, and the caller's pointer is dead afterwards. The cast
    // above is unchecked, so the pointer must be a palette from OpenColorPalette.
    if (p->GetSafeHwnd() != NULL)
        p->DestroyWindow();
    delete p;
}

HMENU CPageKitLink::BuildMainMenuPopup()
{
    return g_pageMenuHooks.pfnBuildInsertContentMenu != NULL ? g_pageMenuHooks.pfnBuildInsertContentMenu(NULL) : NULL;
}

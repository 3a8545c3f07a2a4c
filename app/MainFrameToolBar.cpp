// The main frame's first toolbar and the toolbar picture strips.
#include "app/MainFrameToolBar.h"
#include "app/ToolBarImagesRes.h"
#include "fw/afxext.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

// Turns left clicks on this bar into commands for the active page frame's own toolbar, and loads
// picture strips into framework toolbars. WindowProc asks GetPageToolBarToServe for a target on
// each button press; without a target or a button id under the pointer, the base class gets the
// message. LoadToolBarImageLists works apart from that: it pairs a strip with its hot strip, loads
// both and then swaps them into the bar.
CMainFrameToolBar::CMainFrameToolBar() {}

CMainFrameToolBar::~CMainFrameToolBar() {}

void CMainFrameToolBar::GetButtonDefaultSize(CSize* pSize)
{
    if (pSize != NULL)
        *pSize = g_sizeDefButton;
}

bool CMainFrameToolBar::IsLargeIcons() const
{
    return false;
}

CToolBar* CMainFrameToolBar::GetPageToolBarToServe()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return NULL;
    CView* pPage = pFrame->GetActiveCutPage();
    if (pPage != NULL && pPage->m_hWnd != NULL && ::IsWindow(pPage->m_hWnd))
        return NULL;
    POSITION pos = pFrame->m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        // The list holds untyped pointers, so the runtime class check skips control bars that are
        // not toolbars; the first one with a live window wins.
        CToolBar* pBar = DYNAMIC_DOWNCAST(CToolBar, (CObject*)pFrame->m_listControlBars.GetNext(pos));
        if (pBar != NULL && pBar->m_hWnd != NULL && ::IsWindow(pBar->m_hWnd))
            return pBar;
    }
    return NULL;
}

LRESULT CMainFrameToolBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_LBUTTONDOWN)
    {
        CToolBar* pPageBar = GetPageToolBarToServe();
        if (pPageBar != NULL)
        {
            // The casts to short keep the sign: 0xFFFF becomes -1, not 65535.
            const CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
            const int nIndex = HitTestButton(pt);
            const UINT nCmd = nIndex >= 0 ? GetButtonID(nIndex) : 0;
            if (nCmd != 0)
            {
                // A zero high word makes this look like a menu command. Returning 0 afterwards
                // keeps the base class from handling the same click.
                pPageBar->SendMessage(WM_COMMAND, nCmd, 0);
                return 0;
            }
        }
    }
    return CUxToolControlBar::WindowProc(nMsg, wParam, lParam);
}

namespace {

const int TOOL_IMAGE_SIZE = 16;
const COLORREF TOOL_IMAGE_MASK = RGB(255, 0, 255);

// The hot strip of a picture strip, 0 for no strip of ours.
UINT HotStripOf(UINT nBitmapId)
{
    switch (nBitmapId)
    {
    case IDB_TOOLBAR_IMAGES_1: return IDB_TOOLBAR_HOT_1;
    case IDB_TOOLBAR_IMAGES_2: return IDB_TOOLBAR_HOT_2;
    case IDB_TOOLBAR_IMAGES_3: return IDB_TOOLBAR_HOT_3;
    case IDB_TOOLBAR_IMAGES_4: return IDB_TOOLBAR_HOT_4;
    }
    return 0;
}

// The strip's pictures in full colour with their mask.
BOOL LoadStrip(CImageList& list, UINT nBitmapId)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(nBitmapId))
        return FALSE;
    BITMAP info;
    memset(&info, 0, sizeof(info));
    if (bitmap.GetBitmap(&info) == 0 || info.bmWidth < TOOL_IMAGE_SIZE)
        return FALSE;
    // Whole pictures only: a strip 100 pixels wide counts as 6.
    const int nCount = info.bmWidth / TOOL_IMAGE_SIZE;
    // Add returns the index of the first new picture, which is 0 in a fresh list and -1 on
    // failure.
    return list.Create(TOOL_IMAGE_SIZE, TOOL_IMAGE_SIZE, ILC_COLOR24 | ILC_MASK, nCount, 0) &&
           list.Add(&bitmap, TOOL_IMAGE_MASK) == 0;
}

} // namespace

BOOL LoadToolBarImageLists(CToolBar* pBar, UINT nBitmapId, CImageList& images, CImageList& hotImages)
{
    const UINT nHotId = HotStripOf(nBitmapId);
    if (nHotId == 0 || pBar == NULL || pBar->m_hWnd == NULL)
        return FALSE;
    // Both strips load into local lists first, so a failure leaves the bar and the caller's lists
    // untouched.
    CImageList normal, hot;
    if (!LoadStrip(normal, nBitmapId) || !LoadStrip(hot, nHotId))
        return FALSE;
    CToolBarCtrl& ctrl = pBar->GetToolBarCtrl();
    // The control lets go of the old lists before their handles are destroyed. Detach then hands
    // the new handles to the caller's lists, so the local destructors do not free them.
    ctrl.SetImageList(NULL);
    ctrl.SetHotImageList(NULL);
    images.DeleteImageList();
    hotImages.DeleteImageList();
    images.Attach(normal.Detach());
    hotImages.Attach(hot.Detach());
    ctrl.SetImageList(&images);
    ctrl.SetHotImageList(&hotImages);
    return TRUE;
}

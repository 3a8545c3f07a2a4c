/*
 * Links the block dialogs to the active page frame. Notices and choices go out as registered
 * messages through LiveFrame, which gives null unless the frame's window still exists; the senders
 * then return FALSE. The two getters ask the frame's active view directly.
 */
#include "features/blocks/BlockFrameLinks.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "chart/viewhost/KqView.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

namespace {

CWnd* LiveFrame()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->m_hWnd == NULL || !::IsWindow(pFrame->m_hWnd))
        return NULL;
    return pFrame;
}

} // namespace

BOOL NotifyFrameBlocksChanged()
{
    CWnd* pFrame = LiveFrame();
    if (pFrame == NULL)
        return FALSE;
    pFrame->SendMessage(g_nMsgDownloadKq, BLOCKS_CHANGED_CODE, 0);
    return TRUE;
}

BOOL SendStockChoiceToFrame(const StockKey& key)
{
    CWnd* pFrame = LiveFrame();
    if (pFrame == NULL)
        return FALSE;
    // Lives on the stack: SendMessage returns after the frame has handled it, whereas a posted
    // message would point to a dead object.
    DragDataParam choice;
    choice.SetCode(&key);
    pFrame->SendMessage(g_nMsgCompileDragData, DRAG_CODE_STOCK, (LPARAM)&choice);
    return TRUE;
}

BOOL SendBlockQuotesToFrame(LPCSTR lpszBlock)
{
    CWnd* pFrame = LiveFrame();
    if (pFrame == NULL)
        return FALSE;
    DragDataParam choice;
    choice.SetText(lpszBlock);
    pFrame->SendMessage(g_nMsgCompileDragData, DRAG_CODE_BLOCK_QUOTES, (LPARAM)&choice);
    return TRUE;
}

CWnd* GetActiveFramePageView()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return NULL;
    CView* pView = pFrame->GetActiveCutPage();
    return pView != NULL && pView->m_hWnd != NULL ? pView : NULL;
}

StockEntry* GetActiveFramePageStock()
{
    // Null also for a page view that is no CKqView.
    CKqView* pHost = dynamic_cast<CKqView*>(GetActiveFramePageView());
    return pHost != NULL ? pHost->GetCurrentStock() : NULL;
}

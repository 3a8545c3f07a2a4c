// CViewSpecial.
#include "info/trees/ViewSpecial.h"
#include "base/OutDataBuffer.h"
#include "base/OutDataDll.h"
#include "base/RegisteredMessages.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

// Keeps a window given through SetHostedWindow stretched over the page and passes on what that
// window reports. A size change runs the base handler and then a relayout, while a registered
// message with a packed record becomes a key message to this view or a request to the active child
// frame. The view does not own the hosted window: on teardown it drops the pointer, sends the news
// DLL its release command and then lets the base class finish.
IMPLEMENT_DYNCREATE(CViewSpecial, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewSpecial, CViewCutPage)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

// The process-wide loader of the news DLL while it is told something.
COutDataDll* s_pNewsDll = NULL;

const int HOSTED_OVERLAP = 4;
const int HOSTED_GROWTH = 6;

} // namespace

CViewSpecial::CViewSpecial() : m_pHosted(NULL), m_nTitleId(-1)
{
}

CViewSpecial::~CViewSpecial()
{
}

void CViewSpecial::ReleaseNewsDll()
{
    s_pNewsDll = new COutDataDll(PAGE_NEWS_DLL);
    NewsDllCommand command = {NEWS_DLL_RELEASE_COMMAND, 0, 0};
    COutDataBuffer buffer(FALSE);
    // The buffer only borrows the record on the stack, so its pointer and size are cleared before
    // it goes out of scope.
    buffer.m_pData = (BYTE*)&command;
    buffer.m_nSize = (int)sizeof(command);
    s_pNewsDll->GetOutData(&buffer, NULL, 0);
    buffer.m_pData = NULL;
    buffer.m_nSize = 0;
    delete s_pNewsDll;
    s_pNewsDll = NULL;
}

LRESULT CViewSpecial::OnCommData(WPARAM wParam, LPARAM lParam)
{
    if (wParam != g_nMsgCommData || lParam == 0)
        return 0;
    const BYTE* pRecord = (const BYTE*)lParam;
    long lMessage, lWParam, lLParam;
    // The fields start at 6, 10 and 14, none a multiple of four, hence the copies; the record must
    // hold at least 18 bytes.
    memcpy(&lMessage, pRecord + 6, 4);
    memcpy(&lWParam, pRecord + 10, 4);
    memcpy(&lLParam, pRecord + 14, 4);
    if ((UINT)lMessage == WM_KEYDOWN && lWParam == VK_ESCAPE)
    {
        SendMessage(WM_KEYDOWN, VK_ESCAPE, (LPARAM)lLParam);
        return 1;
    }
    if ((UINT)lMessage == WM_CHAR)
    {
        SendMessage(WM_CHAR, (WPARAM)lWParam, (LPARAM)lLParam);
        return 1;
    }
    if ((UINT)lMessage == g_nMsgZiXunDataRequest)
    {
        CKqChildFrame* pFrame = GetActiveChildFrame();
        if (pFrame != NULL && pFrame->GetSafeHwnd() != NULL)
            pFrame->SendMessage(g_nMsgZiXunDataRequest, (WPARAM)lWParam, (LPARAM)lLParam);
        return 0;
    }
    return 0;
}

void CViewSpecial::OnSize(UINT nType, int cx, int cy)
{
    CViewCutPage::OnSize(nType, cx, cy);
    RelayoutPage(0);
}

void CViewSpecial::LayoutPage(RECT rect, int nValue)
{
    CRect rc(rect);
    if (rc.IsRectEmpty())
        GetClientRect(&rc);
    // A 400 by 300 page at 0,0 gives a window at -4,-4 of 406 by 306: it overhangs by 4 at the
    // left and top and by 2 at the right and bottom.
    if (m_pHosted != NULL && m_pHosted->GetSafeHwnd() != NULL)
        m_pHosted->MoveWindow(rc.left - HOSTED_OVERLAP, rc.top - HOSTED_OVERLAP, rc.Width() + HOSTED_GROWTH,
                              rc.Height() + HOSTED_GROWTH);
    (void)nValue;
}

CString CViewSpecial::GetPageTitle()
{
    CString strTitle;
    if (m_nTitleId != -1 && strTitle.LoadString((UINT)m_nTitleId))
    {
        const int nEnd = strTitle.Find('\n');
        if (nEnd >= 0)
            strTitle = strTitle.Left(nEnd);
    }
    return strTitle;
}

void CViewSpecial::OnDestroy()
{
    m_pHosted = NULL;
    ReleaseNewsDll();
    CViewCutPage::OnDestroy();
}

void CViewSpecial::OnNcDestroy()
{
    m_pHosted = NULL;
    ReleaseNewsDll();
    CViewCutPage::OnNcDestroy();
}

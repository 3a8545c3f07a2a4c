// The program's one connection progress window: made when a link starts to
// connect, told of failures, successes and finished transfers, and closed
// once no link waits to connect.
#include "pages/KqChildFrame.h"
#include "base/TextField.h"
#include "calc/WaitProgressDlg.h"
#include "market/CommConnection.h"
#include "market/CommDataManager.h"

namespace {

enum
{
    PROGRESS_KEEP_OPEN = 999,       // the window's value while it must stay
    PACKET_INDEX_STRIP = 0x0A02,
};

CWaitProgressDlg* s_pConnectProgress = NULL;

} // namespace

CWaitProgressDlg* GetConnectProgressWindow()
{
    if (s_pConnectProgress != NULL && (s_pConnectProgress->m_hWnd == NULL || !::IsWindow(s_pConnectProgress->m_hWnd)))
        return NULL;
    return s_pConnectProgress;
}

void CloseConnectProgressWindow()
{
    CWaitProgressDlg* pDialog = GetConnectProgressWindow();
    if (pDialog != NULL)
        pDialog->DestroyWindow();
    s_pConnectProgress = NULL;
}

void CKqChildFrame::ShowWaitPrompt(CommThreadData*, LPCSTR lpszText)
{
    if (GetConnectProgressWindow() == NULL && m_hWnd != NULL)
    {
        CWaitProgressDlg* pDialog = new CWaitProgressDlg(WAIT_KIND_CLOSE, &s_pConnectProgress, this, TRUE);
        // Without its template the window does not exist: nothing to show.
        if (pDialog->m_hWnd == NULL)
        {
            s_pConnectProgress = NULL;
            delete pDialog;
        }
    }
    CWaitProgressDlg* pDialog = GetConnectProgressWindow();
    if (pDialog != NULL)
        pDialog->ShowMessage(lpszText);
}

void CKqChildFrame::ShowWaitStatus(CommThreadData*, LPCSTR lpszText)
{
    CWaitProgressDlg* pDialog = GetConnectProgressWindow();
    if (pDialog != NULL)
        pDialog->ShowMessage(lpszText);
}

void CKqChildFrame::ShowLoginFailure(CommThreadData*, LPCSTR lpszMessage)
{
    CWaitProgressDlg* pDialog = GetConnectProgressWindow();
    if (pDialog == NULL)
        return;
    pDialog->SetPos(1.0f);
    pDialog->ShowMessage(lpszMessage);
    pDialog->SetPos(0.0f);
}

void CKqChildFrame::ShowConnectResult(LPCSTR lpszText)
{
    CWaitProgressDlg* pDialog = GetConnectProgressWindow();
    if (pDialog == NULL)
        return;
    pDialog->SetPos(1.0f);
    pDialog->ShowMessage(lpszText);
}

void CKqChildFrame::OnAnswerComplete(CommThreadData* pEntry, WORD wType)
{
    CWaitProgressDlg* pDialog = GetConnectProgressWindow();
    if (pDialog == NULL || pDialog->m_bQuoteWait)
        return;
    if (pEntry != NULL && pEntry->m_pLink != NULL)
        pDialog->ShowMessage(TextOfField(pEntry->m_pLink->GetBlock().szServerName, 128) + ":初始化传输完成");
    // The index strip's answer does not end a login's transfers. Each other
    // answer takes one link still waiting to connect; a link with no server
    // to connect to waits for nothing and is not counted, or the window would
    // stay open for as many answers as there are unset server kinds.
    if (wType != PACKET_INDEX_STRIP && GetCommDataManager()->TakeWaitingKind() == 0xFFFF &&
        pDialog->m_nValue != PROGRESS_KEEP_OPEN)
        pDialog->DestroyWindow();
}

// Error texts in the page frame's notice window.
#include "pages/ErrorNotice.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "base/RegisteredMessages.h"

int ShowErrorNotice(const CString& strText)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
    {
        AfxMessageBox(strText);
        return 0;
    }
    const CString strNotice = "错误提示...\r\n\r\n" + strText;
    // Must be sent, not posted: the message carries a pointer into strNotice, which is destroyed
    // when this function returns.
    pFrame->SendMessage(g_nMsgDownloadData, 8, (LPARAM)(LPCSTR)strNotice);
    return 1;
}

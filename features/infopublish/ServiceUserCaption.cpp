/*
 * Extends the window's current caption with the logged-in user, so calling it again on the same
 * window appends the text again.
 */
#include "features/infopublish/ServiceUserCaption.h"
#include "base/UserServiceInfo.h"
#include "pages/KqChildFrame.h"

void ShowServiceUserInCaption(CWnd* pWnd, const CUserServiceInfo* pService)
{
    CString strCaption, strUser;
    pWnd->GetWindowText(strCaption);
    GetLoginUserId(&strUser, NULL);
    pWnd->SetWindowText(strCaption + "    账号:[" + strUser + "]" + "名称[" + pService->m_szUserName + "]");
}

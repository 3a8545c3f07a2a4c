/*
 * Runs the password change over the quote link in two separate steps. RunPasswordChange sends the
 * sealed request and hands user and new password to RememberPasswordChange;
 * ShowPasswordChangeAnswer later settles that pending change by applying or forgetting it. Nothing
 * is applied at the time of sending.
 */
#include "features/account/PasswordChangeCommand.h"
#include "base/AddressField.h"
#include "base/TextField.h"
#include "features/account/ChangedPassword.h"
#include "features/account/DlgChangePassword.h"
#include "market/CommDataManager.h"
#include "market/PimMain.h"
#include "pages/KqChildFrame.h"
#include "pages/RequestRoad.h"

namespace {

const int QUOTE_SERVER_KIND = 1;
const int PASSWORD_REQUEST_FLAGS = 2;
const char PASSWORD_CHANGED_TEXT[] = "密码修改成功";

} // namespace

INT_PTR RunPasswordChange(CWnd* pFrame)
{
    CString strUser;
    CCommDataManager* pManager = GetCommDataManager();
    // Without a manager a null connection is passed on, and the dialog still opens.
    GetLoginUserId(&strUser, pManager != NULL ? pManager->GetConnection(QUOTE_SERVER_KIND) : NULL);
    CDlgChangePassword dialog;
    dialog.SetUserName(strUser);
    const INT_PTR nResult = dialog.DoModal();
    if (nResult == IDOK)
    {
        BYTE packet[PASSWORD_CHANGE_SIZE];
        BuildPasswordChangePacket(dialog.GetFields(), AdvanceRequestIndex(1), (long)AddressToField32(pFrame), packet);
        SendLinkRequest(packet, (int)sizeof(packet), PASSWORD_REQUEST_FLAGS, QUOTE_SERVER_KIND);
        WipeBytes(packet, sizeof(packet));
        CString strNew;
        dialog.TakeNewPassword(strNew);
        // The user name is read with the field's size as its bound, since a full 64-byte field has
        // no terminator. It comes from the fields that were sent, so it matches the user the key
        // was made for.
        RememberPasswordChange(TextOfField(dialog.GetFields().szUser, PASSWORD_FIELD_SIZE), strNew);
    }
    return nResult;
}

int ShowPasswordChangeAnswer(CWnd* pOwner, const BYTE* pPacket, int nLength)
{
    const CString strText = PasswordChangeAnswerText(pPacket, nLength);
    // Only the server's word that the change is done replaces the login
    // data and the saved password; any other answer changes nothing.
    if (strText == PASSWORD_CHANGED_TEXT)
    {
        CCommDataManager* pManager = GetCommDataManager();
        ApplyPasswordChange(pManager != NULL ? pManager->GetConnection(QUOTE_SERVER_KIND) : NULL);
    }
    else
        ForgetPasswordChange();
    // This check follows the apply-or-forget step on purpose: an empty or foreign answer also ends
    // the pending change, just without a box.
    if (strText.IsEmpty())
        return 0;
    ::MessageBoxA(pOwner != NULL ? pOwner->GetSafeHwnd() : NULL, strText, "修改密码", MB_OK | MB_ICONWARNING);
    return 1;
}

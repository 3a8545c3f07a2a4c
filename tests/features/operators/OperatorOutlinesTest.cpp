// The operator's outlines, created for real under the display: the server
// user list shows itself centred over its parent with its controls (the six
// commands grey, as they do nothing yet), answers "PIM Comm Data" with 1
// and deletes itself when closed; the message dialog keeps the typed text.
#include "features/account/OperatorRes.h"
#include "features/account/SendInfoToUser.h"
#include "features/account/SrvUserList.h"
#include "base/RegisteredMessages.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <string>

namespace {

std::string TextOf(HWND hWnd)
{
    char szText[256] = "";
    ::GetWindowTextA(hWnd, szText, sizeof(szText));
    return szText;
}

} // namespace

TEST(OperatorOutlines, ServerUserListShowsCentredAndDeletesItself)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(100, 100, 900, 700), NULL, 0));
    CSrvUserList* pList = new CSrvUserList(&parent);
    const HWND hList = pList->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(hList));
    EXPECT_TRUE(::IsWindowVisible(hList));
    EXPECT_EQ("当前服务器用户列表", TextOf(hList));
    RECT rcParent, rcList;
    ::GetWindowRect(parent.GetSafeHwnd(), &rcParent);
    ::GetWindowRect(hList, &rcList);
    EXPECT_NEAR((rcParent.left + rcParent.right) / 2, (rcList.left + rcList.right) / 2, 2);
    EXPECT_NEAR((rcParent.top + rcParent.bottom) / 2, (rcList.top + rcList.bottom) / 2, 2);
    EXPECT_TRUE(::GetDlgItem(hList, IDC_SRV_USER_LIST) != NULL);
    EXPECT_TRUE(::GetDlgItem(hList, IDC_SRV_USER_SELECT) != NULL);
    for (int nId : {IDC_SRV_USER_CMD1, IDC_SRV_USER_CMD2, IDC_SRV_USER_CMD3, IDC_SRV_USER_CMD4, IDC_SRV_USER_CMD5,
                    IDC_SRV_USER_CMD6})
    {
        ASSERT_TRUE(::GetDlgItem(hList, nId) != NULL) << nId;
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hList, nId))) << nId;
    }
    EXPECT_EQ(1, ::SendMessageA(hList, g_nMsgCommData, 0, 0));
    EXPECT_EQ(0, pList->GetRecordCount());
    // Esc closes the window; the object goes with it.
    ::SendMessageA(hList, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(::IsWindow(hList));
    parent.DestroyWindow();
}

TEST(OperatorOutlines, MessageDialogKeepsTheTextAfterOk)
{
    CSendInfoToUser dialog;
    ASSERT_TRUE(dialog.Create(IDD_SEND_INFO_TO_USER));
    EXPECT_EQ("向指定用户发信息", TextOf(dialog.GetSafeHwnd()));
    ::SetDlgItemTextA(dialog.GetSafeHwnd(), IDC_SEND_INFO_TEXT, "请于收盘后重新登录");
    ::SendMessageA(::GetDlgItem(dialog.GetSafeHwnd(), IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ("请于收盘后重新登录", std::string(dialog.GetText()));
    if (::IsWindow(dialog.GetSafeHwnd()))
        dialog.DestroyWindow();
}

// The registered window messages: every name once, in one variable, with the
// number that every process gets for it.
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include "base/DragDataParam.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Carries the number list from ASecondProcessGetsTheSameNumbers to the child process, which reads
// it in SameNumbersAsTheFirstProcess.
const char* const NUMBERS_ENV = "TORQU_MESSAGE_NUMBERS";

// "name=number" lines of every registered message of this process.
std::string NumberList()
{
    int nCount = 0;
    const RegisteredMessageName* pNames = GetRegisteredMessageNames(&nCount);
    std::string str;
    for (int i = 0; i < nCount; i++)
        str += std::string(pNames[i].pszName) + "=" + std::to_string(*pNames[i].pnMessage) + "\n";
    return str;
}

} // namespace

TEST(RegisteredMessages, EveryNameOnceWithItsOwnNumber)
{
    int nCount = 0;
    const RegisteredMessageName* pNames = GetRegisteredMessageNames(&nCount);
    // A message added to the table or taken from it means changing this count and the two at the
    // end of the test.
    ASSERT_EQ(59, nCount);
    std::set<std::string> names;
    std::set<UINT> numbers;
    for (int i = 0; i < nCount; i++)
    {
        UINT nMessage = *pNames[i].pnMessage;
        // Windows gives registered messages numbers from 0xC000 to 0xFFFF and returns 0 on
        // failure, so a variable never filled fails here too.
        EXPECT_GE(nMessage, 0xC000u) << pNames[i].pszName;
        EXPECT_EQ(RegisterWindowMessageA(pNames[i].pszName), nMessage) << pNames[i].pszName;
        names.insert(pNames[i].pszName);
        numbers.insert(nMessage);
    }
    // A name entered twice makes the first set smaller. Two names that differ only in case pass
    // that check but get one number from Windows, which makes the second set smaller.
    EXPECT_EQ(59u, names.size());
    EXPECT_EQ(59u, numbers.size());
}

TEST(RegisteredMessages, NamesAreExact)
{
    // The three Ns belong to the name. Another spelling registers another message, so a program
    // using the exact name would no longer be reached.
    EXPECT_EQ(RegisterWindowMessageA("PIM CONNNECT TCP"), g_nMsgConnectTcp);
    EXPECT_NE(RegisterWindowMessageA("PIM CONNECT TCP"), g_nMsgConnectTcp);
    EXPECT_EQ(RegisterWindowMessageA("PIM DISCONNNECT TCP"), g_nMsgDisconnectTcp);
    EXPECT_EQ(RegisterWindowMessageA("PIM Comm Data"), g_nMsgCommData);
    EXPECT_EQ(RegisterWindowMessageA("WM_USER+6"), g_nMsgUserPlus6);
    // "WM_USER+6" is only a text to register; the sum WM_USER + 6 is 0x406, far below the
    // registered range.
    EXPECT_NE((UINT)(WM_USER + 6), g_nMsgUserPlus6);
    EXPECT_EQ(RegisterWindowMessageA("Compile Drag Data"), g_nMsgCompileDragData);
    EXPECT_EQ(RegisterWindowMessageA("CUxPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll"),
              g_nMsgUxInPlaceEditSelectAll);
}

TEST(RegisteredMessages, SubCommandsTravelAsTheNumberPlusAnOffset)
{
    WPARAM wParam = MakeMessageSubCommand(g_nMsgGetPimMain, 112);
    EXPECT_EQ((WPARAM)g_nMsgGetPimMain + 112, wParam);
    // The last argument is the highest offset allowed: 0 and 112 come back as they are, while 113
    // and a wParam below the message number give -1.
    EXPECT_EQ(112, GetMessageSubCommand(g_nMsgGetPimMain, wParam, 112));
    EXPECT_EQ(0, GetMessageSubCommand(g_nMsgGetPimMain, g_nMsgGetPimMain, 112));
    EXPECT_EQ(-1, GetMessageSubCommand(g_nMsgGetPimMain, wParam + 1, 112));
    EXPECT_EQ(-1, GetMessageSubCommand(g_nMsgGetPimMain, 0, 112));
    EXPECT_EQ(12u, sizeof(WindowDataExchange));
}

// In the second process: the numbers the first one passed on must be ours.
TEST(RegisteredMessagesInChild, SameNumbersAsTheFirstProcess)
{
    CLIENT_CHILD_ONLY();
    std::string strExpected(16384, '\0');
    // Returns 0 when the variable is not set, and the length without the terminator when the text
    // fits, which is what resize needs. If the list outgrew the buffer, n would be the size needed
    // and the comparison below would fail.
    DWORD n = GetEnvironmentVariableA(NUMBERS_ENV, &strExpected[0], (DWORD)strExpected.size());
    ASSERT_GT(n, 0u);
    strExpected.resize(n);
    for (char& ch : strExpected)
        if (ch == '|')
            ch = '\n';
    EXPECT_EQ(strExpected, NumberList());
}

TEST(RegisteredMessages, ASecondProcessGetsTheSameNumbers)
{
    std::string strNumbers = NumberList();
    // The child turns each '|' back into a line end, so a message name holding '|' would come back
    // changed and fail the comparison.
    for (char& ch : strNumbers)
        if (ch == '\n')
            ch = '|';
    // Has to be set before the child starts, because a process gets its copy of the environment
    // when it is created.
    SetEnvironmentVariableA(NUMBERS_ENV, strNumbers.c_str());
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "RegisteredMessagesInChild.*");
    // Removed again so that children started by later tests do not inherit the list.
    SetEnvironmentVariableA(NUMBERS_ENV, NULL);
}

TEST(DragDataParam, TheRecordOfCompileDragData)
{
    DragDataParam data;
    EXPECT_EQ(-1, data.lKind);
    EXPECT_TRUE(data.IsEmpty());

    data.lKind = DRAG_CODE_STOCK;
    // 300 characters are more than szText holds: 255 stay, followed by the terminator.
    std::string strLong(300, 'x');
    data.SetText(strLong.c_str());
    EXPECT_EQ(255u, strlen(data.szText));  // cut, always terminated
    EXPECT_FALSE(data.IsEmpty());
    data.Clear();
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_EQ(DRAG_CODE_STOCK, data.lKind);  // the kind stays

    StockKey key;
    key.wMarketType = 0x1101;
    memcpy(key.szCode, "600000", 6);
    // A value other than 0, so that the check below shows SetCode clearing the record as well as
    // storing the key.
    data.record.lValue = 5;
    data.SetCode(&key);
    EXPECT_EQ(0, data.record.lValue);
    EXPECT_TRUE(data.key == key);
    EXPECT_FALSE(data.IsEmpty());
    data.SetCode(NULL);
    EXPECT_TRUE(data.IsEmpty());

    // Sent to a window as the lParam of the message.
    struct Receiver
    {
        // The answers tell three cases apart: 1 for the message with the right kind and text, 2
        // for the message with wrong contents, and 0 from DefWindowProc when the message was not
        // recognised.
        static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
        {
            if (nMsg == g_nMsgCompileDragData)
            {
                const DragDataParam* p = (const DragDataParam*)lParam;
                return wParam == DRAG_CODE_STOCK && strcmp(p->szText, "600000") == 0 ? 1 : 2;
            }
            return DefWindowProcA(hWnd, nMsg, wParam, lParam);
        }
    };
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Receiver::Proc;
    wc.lpszClassName = "BaseDragDataReceiver";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowA("BaseDragDataReceiver", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, hWnd);
    data.SetText("600000");
    // SendMessage returns only after Proc has answered, so the pointer to the local record stays
    // valid for the whole call. A posted message would not give that.
    EXPECT_EQ(1, SendMessageA(hWnd, g_nMsgCompileDragData, DRAG_CODE_STOCK, (LPARAM)&data));
    EXPECT_EQ(0, SendMessageA(hWnd, g_nMsgCompileData, 0, 0));  // no entry: answered 0
    DestroyWindow(hWnd);
}

// The registered window messages: every name once, in one variable, with the
// number that every process gets for it.
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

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
    ASSERT_EQ(59, nCount);
    std::set<std::string> names;
    std::set<UINT> numbers;
    for (int i = 0; i < nCount; i++)
    {
        UINT nMessage = *pNames[i].pnMessage;
        EXPECT_GE(nMessage, 0xC000u) << pNames[i].pszName;
        EXPECT_EQ(RegisterWindowMessageA(pNames[i].pszName), nMessage) << pNames[i].pszName;
        names.insert(pNames[i].pszName);
        numbers.insert(nMessage);
    }
    EXPECT_EQ(59u, names.size());
    EXPECT_EQ(59u, numbers.size());
}

TEST(RegisteredMessages, NamesAreExact)
{
    EXPECT_EQ(RegisterWindowMessageA("PIM CONNNECT TCP"), g_nMsgConnectTcp);
    EXPECT_NE(RegisterWindowMessageA("PIM CONNECT TCP"), g_nMsgConnectTcp);
    EXPECT_EQ(RegisterWindowMessageA("PIM DISCONNNECT TCP"), g_nMsgDisconnectTcp);
    EXPECT_EQ(RegisterWindowMessageA("PIM Comm Data"), g_nMsgCommData);
    EXPECT_EQ(RegisterWindowMessageA("WM_USER+6"), g_nMsgUserPlus6);
    EXPECT_NE((UINT)(WM_USER + 6), g_nMsgUserPlus6);
    EXPECT_EQ(RegisterWindowMessageA("Compile Drag Data"), g_nMsgCompileDragData);
    EXPECT_EQ(RegisterWindowMessageA("CUxPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll"),
              g_nMsgUxInPlaceEditSelectAll);
}

TEST(RegisteredMessages, SubCommandsTravelAsTheNumberPlusAnOffset)
{
    WPARAM wParam = MakeMessageSubCommand(g_nMsgGetPimMain, 112);
    EXPECT_EQ((WPARAM)g_nMsgGetPimMain + 112, wParam);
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
    for (char& ch : strNumbers)
        if (ch == '\n')
            ch = '|';
    SetEnvironmentVariableA(NUMBERS_ENV, strNumbers.c_str());
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "RegisteredMessagesInChild.*");
    SetEnvironmentVariableA(NUMBERS_ENV, NULL);
}

// The business container's loader with the RirIzerer.dll stand-in beside
// the test: the library loaded once by its full path, the container made as
// a child or as a hidden top-level window, records sent with "ZERRFOX" and
// their length, the index question answered to the listener after the
// question's call has returned, the login exports, and a missing library.
#include <gtest/gtest.h>
#include "base/RegisteredMessages.h"
#include "fw/WinApp.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "toolbars/RirIzererDll.h"
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string RecordPath()
{
    return testsupport::ModuleFolder() + "ririzerer-record.txt";
}

// Splits the record file at CRLF. A last line without a break still counts, and a break at the
// very end adds no empty line: "a\r\nb" and "a\r\nb\r\n" both give two lines.
std::vector<std::string> RecordLines()
{
    std::vector<std::string> lines;
    const std::string strText = testsupport::ReadWholeFile(RecordPath());
    size_t nAt = 0;
    while (nAt < strText.size())
    {
        size_t nEnd = strText.find("\r\n", nAt);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        lines.push_back(strText.substr(nAt, nEnd - nAt));
        // When no break was found, nEnd is the size of the text, so this steps past the end and
        // the loop condition stops there.
        nAt = nEnd + 2;
    }
    return lines;
}

// A listener: the "ZERRFOX" records it gets (code and the real at 8).
class ListenerWnd : public CWnd
{
public:
    struct Seen
    {
        int nCode;
        double dValue;
        WPARAM wLength;
    };
    std::vector<Seen> m_seen;
    // The test raises this flag around its call, and WindowProc reads it to tell an answer that
    // came during the call from one that came later.
    bool m_bInsideSend = false;
    // Stays true once a single answer has arrived inside the call, so one check after the loop
    // covers all the cases.
    bool m_bAnsweredInsideSend = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The real at 8 needs 8 + 8 = 16 bytes, so shorter records fall through to CWnd. The test
        // against 0 keeps WM_NULL from matching while the message is still unregistered.
        if (message == g_nMsgZerrFox && g_nMsgZerrFox != 0 && lParam != 0 && wParam >= 16)
        {
            Seen seen = {};
            memcpy(&seen.nCode, (const void*)lParam, 4);
            memcpy(&seen.dValue, (const BYTE*)lParam + 8, 8);
            seen.wLength = wParam;
            m_seen.push_back(seen);
            m_bAnsweredInsideSend = m_bAnsweredInsideSend || m_bInsideSend;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class Container : public testing::Test
{
protected:
    // An application object that already exists is reused, because MFC expects one per process.
    // The messages are registered here, before any test sends a record or compares a message
    // number with g_nMsgZerrFox.
    static void SetUpTestSuite()
    {
        if (AfxGetApp() == NULL)
            s_pApp.reset(new CWinApp("ContainerTest"));
        RegisterProgramMessages();
        ::SetEnvironmentVariableA("TORQU_RIRIZERER_RECORD", RecordPath().c_str());
    }
    static void TearDownTestSuite() { ::SetEnvironmentVariableA("TORQU_RIRIZERER_RECORD", NULL); }
    // The tests compare the whole list of lines, so a line left by the test before would make them
    // fail.
    void SetUp() override { ::DeleteFileA(RecordPath().c_str()); }
    static std::unique_ptr<CWinApp> s_pApp;
};
std::unique_ptr<CWinApp> Container::s_pApp;

TEST_F(Container, TheLibraryLoadsOnceAndMakesAChildOrAHiddenTopLevelContainer)
{
    CRirIzererDll* pDll = GetRirIzererDll();
    ASSERT_TRUE(pDll->Load());
    EXPECT_TRUE(pDll->Load());
    EXPECT_EQ(pDll, GetRirIzererDll());

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "bar", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), NULL, 0));
    HWND hChild = pDll->CreateContainer(parent.m_hWnd);
    ASSERT_TRUE(::IsWindow(hChild));
    EXPECT_EQ(parent.m_hWnd, ::GetParent(hChild));
    EXPECT_TRUE(::GetWindowLongPtrA(hChild, GWL_STYLE) & WS_CHILD);

    HWND hTop = pDll->CreateContainer(NULL);
    ASSERT_TRUE(::IsWindow(hTop));
    EXPECT_EQ(NULL, ::GetParent(hTop));
    EXPECT_FALSE(::IsWindowVisible(hTop));
    // Two creations and nothing else: the two Load calls above leave no line of their own.
    EXPECT_EQ((std::vector<std::string>{ "create child", "create top" }), RecordLines());
    ::DestroyWindow(hTop);
    parent.DestroyWindow();
}

TEST_F(Container, RecordsGoToTheContainerWithTheirLengthAndNothingGoesWithoutOne)
{
    CRirIzererDll* pDll = GetRirIzererDll();
    ASSERT_TRUE(pDll->Load());
    // GetRirIzererDll hands the same object to every test here, so the handle is cleared first to
    // be sure that the next send finds no container.
    pDll->m_hContainer = NULL;
    // An 8-byte head (code 5, count 2) and two records of 52 bytes: 8 + 2 * 52 = 112, the length
    // at the end of the expected line. The later send with length 0 leaves no line.
    BYTE block[8 + 2 * 52] = {};
    const int nHead[2] = { 5, 2 };
    memcpy(block, nHead, sizeof(nHead));
    EXPECT_EQ(0, SendToContainer(block, sizeof(block)));
    pDll->m_hContainer = pDll->CreateContainer(NULL);
    ASSERT_TRUE(::IsWindow(pDll->m_hContainer));
    SendToContainer(block, sizeof(block));
    SendToContainer(block, 0);
    EXPECT_EQ((std::vector<std::string>{ "create top", "ZERRFOX 5 2 112" }), RecordLines());
    ::DestroyWindow(pDll->m_hContainer);
    pDll->m_hContainer = NULL;
    // A container that is gone gets nothing either.
    EXPECT_EQ(0, SendToContainer(block, sizeof(block)));
}

TEST_F(Container, TheIndexQuestionIsAnsweredToTheListenerAfterTheQuestionReturns)
{
    CRirIzererDll* pDll = GetRirIzererDll();
    ASSERT_TRUE(pDll->Load());
    pDll->m_hContainer = pDll->CreateContainer(NULL);
    ListenerWnd listener;
    ASSERT_TRUE(listener.CreateEx(0, AfxRegisterWndClass(0), "wizard", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100),
                                  NULL, 0));
    // The question is put only once the listener is the active window; the loop below then counts
    // on it to receive the answers.
    listener.SetActiveWindow();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetActiveWindow() == listener.m_hWnd; }, "the listener active"));
    // A null text removes the variable, and the answer is then 85.5. Both reals are exact in
    // binary, so they can be compared with EXPECT_EQ.
    struct Case
    {
        const char* pszIndex;   // TORQU_RIRIZERER_INDEX, null for none
        bool bAnswer;
        double dValue;
    } cases[] = { { NULL, true, 85.5 }, { "123.25", true, 123.25 }, { "none", false, 0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszIndex != NULL ? c.pszIndex : "(default)");
        ::SetEnvironmentVariableA("TORQU_RIRIZERER_INDEX", c.pszIndex);
        listener.m_seen.clear();
        // The code 54 as a little-endian int32 in the first four bytes, the rest zero, 9 bytes in
        // all.
        BYTE question[9] = { 54, 0, 0, 0, 0, 0, 0, 0, 0 };
        listener.m_bInsideSend = true;
        SendToContainer(question, sizeof(question));
        listener.m_bInsideSend = false;
        if (c.bAnswer)
        {
            ASSERT_TRUE(testsupport::PumpUntil([&] { return !listener.m_seen.empty(); }, "the index answer"));
            EXPECT_EQ(54, listener.m_seen[0].nCode);
            EXPECT_EQ(c.dValue, listener.m_seen[0].dValue);
            EXPECT_EQ(16u, listener.m_seen[0].wLength);
        }
        else
        {
            // the answer follows in a message the container posted to itself
            ASSERT_TRUE(testsupport::PumpThroughQueue());
            EXPECT_TRUE(listener.m_seen.empty());
        }
    }
    ::SetEnvironmentVariableA("TORQU_RIRIZERER_INDEX", NULL);
    EXPECT_FALSE(listener.m_bAnsweredInsideSend);
    ::DestroyWindow(pDll->m_hContainer);
    pDll->m_hContainer = NULL;
    listener.DestroyWindow();
}

TEST_F(Container, TheLoginExportsAreCalledOnceWhileLoggedIn)
{
    CRirIzererDll* pDll = GetRirIzererDll();
    ASSERT_TRUE(pDll->Load());
    pDll->ClearLogin();
    EXPECT_TRUE(pDll->Login(7));
    // Returns true without reaching the library: the record below holds "login 7" but no "login
    // 8". ClearLogin is what lets the LoginEx after it through.
    EXPECT_TRUE(pDll->Login(8));
    pDll->ClearLogin();
    EXPECT_TRUE(pDll->LoginEx(9));
    EXPECT_TRUE(::IsWindow(pDll->m_hContainer));
    // The name has 18 characters and is padded with 46 spaces to 64, so the text is compared with
    // its padding.
    EXPECT_EQ("RIRIZERER-STAND-IN" + std::string(46, ' '), (LPCSTR)pDll->GetLoginText());
    EXPECT_EQ(1, pDll->Kill(3));
    // "create top" stands before "loginex 9": LoginEx made the container itself, as a top-level
    // window, before it called the export.
    EXPECT_EQ((std::vector<std::string>{ "login 7", "create top", "loginex 9", "kill 3" }), RecordLines());
    ::DestroyWindow(pDll->m_hContainer);
    pDll->m_hContainer = NULL;
    pDll->ClearLogin();
}

TEST_F(Container, WithoutTheLibraryThereIsNoContainer)
{
    // An object of its own, so the failed load leaves the shared one from GetRirIzererDll as it
    // was.
    CRirIzererDll missing;
    EXPECT_FALSE(missing.Load("NoSuchContainer.dll"));
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(NULL, missing.CreateContainer(NULL));
    EXPECT_FALSE(missing.Login(1));
    EXPECT_FALSE(missing.LoginEx(1));
    EXPECT_EQ(0, missing.Kill(1));
    // A library without the exports loads but makes no container.
    CRirIzererDll other;
    EXPECT_FALSE(other.Load("AutoUpdate.exe"));
    EXPECT_EQ(NULL, other.CreateContainer(NULL));
}

} // namespace

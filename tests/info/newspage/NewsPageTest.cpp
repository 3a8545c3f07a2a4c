// The information page 26040 and the data-search panes: the news DLL is
// told command 2 when the page goes (twice: at its destruction and at its
// non-client destruction), the hosted window covers the page past its
// borders, the DLL window's keys and requests are relayed, and the search
// page's two panes are web views of their own classes.
#include "tests/controls/ControlsTest.h"
#include "info/trees/InfoPageRegistration.h"
#include "info/trees/ViewSpecial.h"
#include "info/webview/KqHtmlView.h"
#include "info/webview/ViewSearchContent.h"
#include "info/webview/ViewSearchIndex.h"
#include "base/RegisteredMessages.h"
#include "pages/PageViewClasses.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

CONTROLS_TEST_APP()

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);

namespace {

class RecordingNewsPage : public CViewSpecial
{
public:
    std::vector<std::pair<UINT, WPARAM>> m_keys;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN || message == WM_CHAR)
        {
            m_keys.push_back(std::make_pair(message, wParam));
            return 0;
        }
        return CViewSpecial::WindowProc(message, wParam, lParam);
    }
};

std::vector<BYTE> Relayed(UINT nMessage, long lWParam, long lLParam)
{
    std::vector<BYTE> record(18, 0);
    const long lMessage = (long)nMessage;
    memcpy(&record[6], &lMessage, 4);
    memcpy(&record[10], &lWParam, 4);
    memcpy(&record[14], &lLParam, 4);
    return record;
}

} // namespace

TEST(NewsPage, ClosingThePageTellsTheNewsDllCommandTwoTwice)
{
    const std::string strLog = testsupport::ModuleFolder() + "PimNewsDll.log";
    ::DeleteFileA(strLog.c_str());
    ASSERT_TRUE(testsupport::PathExists(testsupport::ModuleFolder() + "PimNewsDll.dll"));
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "page 26040", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    RecordingNewsPage* pView = new RecordingNewsPage;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), pFrame, AFX_IDW_PANE_FIRST,
                              NULL));
    EXPECT_EQ("", std::string(pView->GetPageTitle()));
    // A hosted window reaches past the page's borders.
    CWnd hosted;
    ASSERT_TRUE(hosted.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pView, 1));
    pView->SetHostedWindow(&hosted);
    pView->LayoutPage(CRect(10, 20, 110, 220), 0);
    CRect rc;
    hosted.GetWindowRect(&rc);
    pView->ScreenToClient(&rc);
    EXPECT_EQ(CRect(6, 16, 112, 222), rc);
    // Keys of the DLL's window come to the page; other records do not.
    std::vector<BYTE> escape = Relayed(WM_KEYDOWN, VK_ESCAPE, 0x10001);
    EXPECT_EQ(1, pView->SendMessage(g_nMsgCommData, g_nMsgCommData, (LPARAM)escape.data()));
    std::vector<BYTE> character = Relayed(WM_CHAR, 'a', 1);
    EXPECT_EQ(1, pView->SendMessage(g_nMsgCommData, g_nMsgCommData, (LPARAM)character.data()));
    std::vector<BYTE> other = Relayed(WM_KEYDOWN, 'B', 1);
    EXPECT_EQ(0, pView->SendMessage(g_nMsgCommData, g_nMsgCommData, (LPARAM)other.data()));
    EXPECT_EQ(0, pView->SendMessage(g_nMsgCommData, 1, (LPARAM)escape.data()));
    ASSERT_EQ(2u, pView->m_keys.size());
    EXPECT_EQ(std::make_pair((UINT)WM_KEYDOWN, (WPARAM)VK_ESCAPE), pView->m_keys[0]);
    EXPECT_EQ(std::make_pair((UINT)WM_CHAR, (WPARAM)'a'), pView->m_keys[1]);
    pView->SetHostedWindow(NULL);
    hosted.DestroyWindow();
    pFrame->DestroyWindow();
    EXPECT_EQ("command=2 kind=0\r\ncommand=2 kind=0\r\n", testsupport::ReadWholeFile(strLog));
    ::DeleteFileA(strLog.c_str());
}

TEST(NewsPage, TheSearchPanesAreWebViewsOfTheirOwnClasses)
{
    RegisterInfoPageViews();
    for (const char* pszName : {"CViewSearchIndex", "CViewSearchContent", "CViewSpecial"})
    {
        CRuntimeClass* pClass = FindViewClass(pszName);
        ASSERT_NE((CRuntimeClass*)NULL, pClass) << pszName;
        EXPECT_FALSE(IsPlaceholderViewClass(pClass)) << pszName;
        EXPECT_STREQ(pszName, pClass->m_lpszClassName);
    }
    EXPECT_TRUE(FindViewClass("CViewSearchIndex")->IsDerivedFrom(RUNTIME_CLASS(CKqHtmlView)));
    EXPECT_TRUE(FindViewClass("CViewSearchContent")->IsDerivedFrom(RUNTIME_CLASS(CKqHtmlView)));
}

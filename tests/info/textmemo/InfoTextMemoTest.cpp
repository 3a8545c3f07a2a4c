// The information text pane's 备忘录... (10019) on the information page: the
// memo book of the page's security opens, and the selected text becomes a
// new memo titled by its first line.
#include "features/blocks/BlocksTestSupport.h"
#include "features/tools/MemoInfoDataBrowseDlg.h"
#include "info/advanced/InfoTextCtrl.h"
#include "info/trees/ViewInfo.h"
#include "controls/MemoBookAccess.h"
#include "base/PublicData.h"
#include "fw/WinApp.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <richedit.h>
#include <string>

using namespace testsupport;

namespace {

CWinApp theApp("InfoTextMemoTest");

// The information page, the active page of a page frame.
class InfoPageInFrame
{
public:
    InfoPageInFrame()
    {
        m_pMain = new CMDIFrameWnd;
        m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 500));
        m_pFrame = new CKqChildFrame;
        m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                       CRect(0, 0, 640, 440), m_pMain);
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
        m_pView = new CViewInfo;
        m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), m_pFrame, 1001, NULL);
        m_pFrame->SetActiveView(m_pView, FALSE);
        m_pView->OnInitialUpdate();
    }
    ~InfoPageInFrame()
    {
        if (m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
    }
    CInfoTextCtrl* Pane() const { return m_pView->GetTextView(); }

    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CViewInfo* m_pView = NULL;
};

class InfoTextMemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        blockstest::AddBlockMarkets();
    }
};

} // namespace

TEST_F(InfoTextMemo, TheMemoCommandOpensTheBookOfThePagesSecurityWithTheSelection)
{
    const std::string strMemo = ModuleFolder() + "Memo\\";
    RemoveFolderTree(strMemo);
    CMemoInfoDataBrowseDlg::Install();
    InfoPageInFrame page;
    CInfoTextCtrl* pPane = page.Pane();
    ASSERT_TRUE(pPane != NULL);

    EXPECT_EQ(nullptr, GetMemoBookWindow());
    page.m_pView->ChangeStock(blockstest::Stock(0x1101, "600000"), 0, 0, NULL);
    pPane->SetInfoText("公司概况\r\n浦发银行成立于1992年");
    // Nothing selected: the book of the security, no new memo.
    pPane->SendMessage(WM_COMMAND, INFOTEXT_CMD_MEMO, 0);
    CMemoInfoDataBrowseDlg* pBook = dynamic_cast<CMemoInfoDataBrowseDlg*>(GetMemoBookWindow());
    ASSERT_TRUE(pBook != NULL);
    EXPECT_TRUE(pBook->IsWindowVisible());
    EXPECT_EQ(0x1101, pBook->GetMemoStock().wMarketType);
    EXPECT_EQ("600000", std::string(pBook->GetMemoStock().szCode, 6));
    EXPECT_EQ(0, pBook->GetNoteList().GetItemCount());

    // The selection (both lines) becomes a memo titled by its first line.
    pPane->SendMessage(EM_SETSEL, 0, -1);
    pPane->SendMessage(WM_COMMAND, INFOTEXT_CMD_MEMO, 0);
    EXPECT_EQ(pBook, GetMemoBookWindow());
    ASSERT_EQ(1, pBook->GetNoteList().GetItemCount());
    bool bTitled = false;
    for (int nColumn = 0; nColumn < 3; nColumn++)
        bTitled = bTitled || pBook->GetNoteList().GetItemText(0, nColumn) == "公司概况";
    EXPECT_TRUE(bTitled);

    pBook->DestroyWindow();
    RemoveFolderTree(strMemo);
}

// An information page that shows no security (a list of the information
// menu's) opens no memo book: its page reports no security of the market.
TEST_F(InfoTextMemo, WithoutASecurityTheMemoCommandOpensNoBook)
{
    CMemoInfoDataBrowseDlg::Install();
    InfoPageInFrame page;
    CInfoTextCtrl* pPane = page.Pane();
    ASSERT_TRUE(pPane != NULL);
    pPane->SetInfoText("模拟资讯 盘中公告");
    pPane->SendMessage(WM_COMMAND, INFOTEXT_CMD_MEMO, 0);
    EXPECT_EQ(nullptr, GetMemoBookWindow());
    if (CWnd* pBook = GetMemoBookWindow())
        pBook->DestroyWindow();
}

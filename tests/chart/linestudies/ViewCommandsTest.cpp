// The page view's line-study commands on the K-line page: a tool armed as
// the whole tool state (also after a placed study left its state word),
// 30102 deleting the studies of the period shown and saving the others,
// 30106 saving, 30107 deleting all, and the page offering the figure
// commands to its panes.
#include "LineStudyTestSupport.h"
#include "chart/pageview/KqBaseView.h"

using namespace studytest;

namespace {

class PageOnlyView : public CKqBaseView
{
};

} // namespace

class ViewCommands : public StudyPage
{
protected:
    void SetUp() override
    {
        StudyPage::SetUp();
        m_view.m_pCurrentPage = m_pPage.get();
    }
    void TearDown() override
    {
        m_view.m_pCurrentPage = NULL;
        StudyPage::TearDown();
    }
    long SavedCount()
    {
        const std::string data = ReadFileBytes(StudyFile());
        long l = -1;
        if (data.size() >= 20)
            memcpy(&l, data.data() + 16, 4);
        return l;
    }
    int Bar(int n) const { return m_pMain->GetFirstBar() + n; }
    PageOnlyView m_view;
};

TEST_F(ViewCommands, ToolIsArmedAsTheWholeState)
{
    m_view.m_dwToolState = 0x75950000;   // a study was just placed
    EXPECT_EQ(1, m_view.OnLineStudyCommand(30084));
    EXPECT_EQ(30084u, m_view.m_dwToolState);
}

TEST_F(ViewCommands, DeleteAllKeepsOtherPeriodsAndSaves)
{
    ASSERT_NE(nullptr, PlaceOnBars(30084, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7)));
    CDrawLineObj* pWeek = PlaceOnBars(30095, Bar(40), MidValue(0.3), Bar(50), MidValue(0.7));
    ASSERT_NE(nullptr, pWeek);
    pWeek->m_anchors.lPeriodCode = 7;
    EXPECT_EQ(2, m_pPage->LineStudyCommand(&m_view, 6, 0) != 0 ? (int)m_pMain->m_lineStudies.GetCount() : 0);
    EXPECT_EQ(1, m_view.OnLineStudyCommand(30102));
    ASSERT_EQ(1, m_pMain->m_lineStudies.GetCount());
    EXPECT_EQ(pWeek, m_pMain->m_lineStudies.GetHead());
    EXPECT_EQ(1, SavedCount());
    // 30106 saves what there is; 30107 deletes all and saves.
    ASSERT_NE(nullptr, PlaceOnBars(30084, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7)));
    EXPECT_EQ(1, m_view.OnLineStudyCommand(30106));
    EXPECT_EQ(2, SavedCount());
    EXPECT_EQ(1, m_view.OnLineStudyCommand(30107));
    EXPECT_EQ(0, m_pMain->m_lineStudies.GetCount());
    EXPECT_EQ(0, SavedCount());
}

TEST_F(ViewCommands, PageOffersTheCommandsToItsPanes)
{
    EXPECT_EQ(0, m_pPage->LineStudyCommand(&m_view, 0, 0)) << "no study: no pane takes it";
    CDrawLineObj* pLine = PlaceOnBars(30084, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7));
    ASSERT_NE(nullptr, pLine);
    EXPECT_EQ(1, m_pPage->LineStudyCommand(&m_view, 1, 0)) << "duplicate";
    EXPECT_EQ(2, m_pMain->m_lineStudies.GetCount());
    EXPECT_EQ(1, m_view.OnLineStudyCommand(30105)) << "删除 through the view";
    EXPECT_EQ(1, m_pMain->m_lineStudies.GetCount());
}

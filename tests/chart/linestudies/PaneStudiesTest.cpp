// The figure pane and its studies: creation from the armed tool, the
// topmost study winning a click, one study per armed tool, the Delete key
// and the commands (duplicate, delete all, count), and the routing of the
// study handle to the current study.
#include "LineStudyTestSupport.h"
#include "chart/linestudies/DrawRatioLine.h"

using namespace studytest;

// Drives the main figure with presses, drags, keys and commands, then checks its study list, its
// current study and the file on disk. A placed study becomes the current one, and the Delete key
// and a drag of the study handle act on that one, so the order of placements decides which study a
// test touches. Anchors are counted from the figure's first bar and saved counts are read straight
// from the file's bytes.
class PaneStudies : public StudyPage
{
protected:
    int Bar(int n) const { return m_pMain->GetFirstBar() + n; }
    long SavedCount()
    {
        const std::string data = ReadFileBytes(StudyFile());
        // -1 stands for a file that is absent or shorter than header plus count (16 + 4 bytes),
        // which keeps it apart from a saved count of 0.
        long l = -1;
        if (data.size() >= 20)
            memcpy(&l, data.data() + 16, 4);
        return l;
    }
};

TEST_F(PaneStudies, ArmedToolCreatesOneStudyAndDisarms)
{
    const POINT a = At(Bar(10), MidValue(0.3));
    m_host.m_dwToolState = 30091;
    m_host.m_nMouseMessage = WM_LBUTTONDOWN;
    EXPECT_EQ(HANDLE_STUDY, m_pMain->HitTestHandle(a.x, a.y, &m_host, 1, 0));
    ASSERT_EQ(1, m_pMain->m_lineStudies.GetCount());
    CDrawLineObj* pStudy = m_pMain->GetCurrentStudy();
    ASSERT_NE(nullptr, pStudy);
    EXPECT_EQ(30091, pStudy->GetTypeKey());
    EXPECT_STREQ("线性回归带", pStudy->GetDisplayName());
    EXPECT_EQ(2, m_pMain->m_nCurrentHandle);
    // 30101 is 0x7595 and sits in the high word; the low word, which held the tool, is 0.
    EXPECT_EQ(0x75950000u, m_host.m_dwToolState) << "tool 0, state word 30101";
    // A second click does nothing until a tool is armed again.
    EXPECT_EQ(0, m_pMain->HitTestHandle(a.x + 50, a.y, &m_host, 1, 0));
    EXPECT_EQ(1, m_pMain->m_lineStudies.GetCount());
    // The rectangle and the arrows drag handle 5; the text too.
    for (int nKey : {30095, 30098, 30099})
    {
        // Armed again on each pass, because the press that creates a study also clears the tool
        // from the host's state.
        m_host.m_dwToolState = (DWORD)nKey;
        EXPECT_EQ(HANDLE_STUDY, m_pMain->HitTestHandle(a.x, a.y, &m_host, 1, 0));
        EXPECT_EQ(5, m_pMain->m_nCurrentHandle) << nKey;
    }
    // An identifier outside the table and a move without a click create nothing.
    m_host.m_dwToolState = 30101;
    EXPECT_EQ(0, m_pMain->HitTestHandle(a.x, a.y, &m_host, 1, 0));
    m_host.m_dwToolState = 30084;
    EXPECT_EQ(0, m_pMain->HitTestHandle(a.x, a.y, &m_host, 0, 0));
    // One band and the three studies of the loop; neither refused press added to the list.
    EXPECT_EQ(4, m_pMain->m_lineStudies.GetCount());
    EXPECT_EQ(0, m_pMain->HitTestHandle(a.x, a.y, NULL, 1, 0));
}

TEST_F(PaneStudies, TopmostStudyWinsAndEmptyGroundGivesTheBar)
{
    CDrawLineObj* pFirst = PlaceOnBars(30084, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7));
    CDrawLineObj* pSecond = PlaceOnBars(30084, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7));
    ASSERT_NE(nullptr, pFirst);
    ASSERT_NE(pFirst, pSecond);
    // With no current study, the selection checked below can only come from the press itself.
    m_pMain->m_pCurrentStudy = NULL;
    Paint();
    const CLineSegment seg = pFirst->GetSegment(1);
    // Halfway along the line, away from both anchors, so the press meets the segment and not an
    // end handle.
    const POINT middle = {(seg.m_x1 + seg.m_x2) / 2, (seg.m_y1 + seg.m_y2) / 2};
    EXPECT_EQ(HANDLE_STUDY, Click(middle));
    EXPECT_EQ(pSecond, m_pMain->GetCurrentStudy()) << "the one added last";
    EXPECT_LT(m_pMain->m_nCurrentHandle, 0) << "a segment: the whole study moves";
    // A drag of the study handle moves the current study.
    const RECT before = pSecond->m_rect;
    m_host.m_nMouseMessage = WM_MOUSEMOVE;
    EXPECT_EQ(1, m_pMain->MoveHandle(HANDLE_STUDY, middle.x + 20, middle.y, &m_host));
    // The drag runs from the pressed point to 20 pixels right of it at the same height, so the
    // left edge shifts by exactly that distance.
    EXPECT_EQ(before.left + 20, pSecond->m_rect.left);
    EXPECT_EQ(pFirst->GetSegment(1).m_x1, seg.m_x1) << "the other stays";
    EXPECT_EQ(::LoadCursor(NULL, IDC_SIZEALL), m_pMain->GetHandleCursor(HANDLE_STUDY));
    EXPECT_EQ(NULL, m_pMain->GetHandleCursor(3));
    // Empty ground: no study, the figure's 1-based bar under the point.
    const POINT ground = At(Bar(50), MidValue(0.95));
    EXPECT_EQ(m_pMain->IndexAtPoint(ground.x, ground.y), Click(ground));
    EXPECT_EQ(nullptr, m_pMain->GetCurrentStudy());
    // Hover (no click) asks only the current study.
    EXPECT_EQ(0, m_pMain->HitTestHandle(middle.x, middle.y, &m_host, 0, 0));
}

TEST_F(PaneStudies, DeleteKeyRemovesTheCurrentStudyAndSaves)
{
    ASSERT_NE(nullptr, PlaceOnBars(30084, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7)));
    ASSERT_NE(nullptr, PlaceOnBars(30095, Bar(40), MidValue(0.3), Bar(50), MidValue(0.7)));
    // The rectangle was placed last and is therefore the study that goes; the line stays and is
    // the one counted in the file.
    EXPECT_EQ(1, m_pMain->OnKeyDown(VK_DELETE, 0, 0, &m_host));
    EXPECT_EQ(1, m_pMain->m_lineStudies.GetCount());
    EXPECT_EQ(nullptr, m_pMain->GetCurrentStudy());
    EXPECT_EQ(1, SavedCount());
    EXPECT_EQ(0, m_pMain->OnKeyDown(VK_DELETE, 0, 0, &m_host)) << "no current study";
}

TEST_F(PaneStudies, CommandsDuplicateDeleteAllAndCount)
{
    CDrawLineObj* pLine = PlaceOnBars(30089, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7));
    ASSERT_NE(nullptr, pLine);
    Paint();
    EXPECT_EQ(1, m_pMain->LineStudyCommand(&m_host, 6, 0));
    // Command 1 copies the current study and makes the copy current, so command 2 further down
    // removes the copy and leaves the original.
    EXPECT_EQ(1, m_pMain->LineStudyCommand(&m_host, 1, 0));
    ASSERT_EQ(2, m_pMain->m_lineStudies.GetCount());
    CDrawLineObj* pCopy = m_pMain->GetCurrentStudy();
    ASSERT_NE(pLine, pCopy);
    EXPECT_EQ(30089, pCopy->GetTypeKey());
    EXPECT_EQ(pLine->m_rect.left + 10, pCopy->m_rect.left);
    EXPECT_EQ(pLine->m_rect.top + 10, pCopy->m_rect.top);
    // The cast holds because both studies have key 30089. The 96 bytes of ratios are also what a
    // 253-byte record has beyond the plain 157.
    EXPECT_EQ(0, memcmp(((CDrawRatioLine*)pLine)->m_adRatios, ((CDrawRatioLine*)pCopy)->m_adRatios, 96));
    EXPECT_EQ(1, m_pMain->LineStudyCommand(&m_host, 2, 0));
    EXPECT_EQ(1, m_pMain->m_lineStudies.GetCount());
    ASSERT_NE(nullptr, PlaceOnBars(30084, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7)));
    EXPECT_EQ(1, m_pMain->LineStudyCommand(&m_host, 3, 0));
    EXPECT_EQ(0, m_pMain->m_lineStudies.GetCount());
    // 0 and not -1: the file is still there, with a count of zero.
    EXPECT_EQ(0, SavedCount()) << "deleting all saves at once";
    EXPECT_EQ(0, m_pMain->LineStudyCommand(&m_host, 3, 0)) << "nothing to delete";
    EXPECT_EQ(1, m_pMain->LineStudyCommand(&m_host, 5, 0));
    EXPECT_EQ(0, m_pMain->LineStudyCommand(&m_host, 9, 0));
    EXPECT_EQ(0, m_pMain->LineStudyCommand(NULL, 6, 0));
}

TEST_F(PaneStudies, PointOnCurrentStudyAndDeselectOutside)
{
    CDrawLineObj* pLine = PlaceOnBars(30095, Bar(10), MidValue(0.3), Bar(30), MidValue(0.7));
    ASSERT_NE(nullptr, pLine);
    CRect box = pLine->m_rect;
    // The drag goes from a low value up to a high one, so top may be greater than bottom. Ordered
    // edges make right + 30 and bottom + 30 a point that is really outside.
    box.NormalizeRect();
    EXPECT_TRUE(m_pMain->IsPointOnCurrentStudy(box.CenterPoint().x, box.CenterPoint().y));
    m_pMain->DeselectStudyOutside(box.CenterPoint().x, box.CenterPoint().y);
    EXPECT_EQ(pLine, m_pMain->GetCurrentStudy());
    m_pMain->DeselectStudyOutside(box.right + 30, box.bottom + 30);
    EXPECT_EQ(nullptr, m_pMain->GetCurrentStudy());
    EXPECT_EQ(1, m_pMain->SelectLineStudy(pLine, &m_host, 5, 0));
    EXPECT_EQ(pLine, m_pMain->GetCurrentStudy());
}

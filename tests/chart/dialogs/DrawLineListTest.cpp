// "画线列表" run for real over a K-line page's studies: one row per study
// with its pen colour and name, 删除 removing the chosen study (the rows
// after it standing for the studies after it) and saving, 删除所有
// emptying the figure, an empty list doing nothing; the page view opens
// it for the figure's list command. "设置线条风格" shows and writes back an
// item's width and pen style.
#include "controls/ControlsTest.h"
#include "base/LineStyleItem.h"
#include "chart/pageview/DlgDrawLineList.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "chart/pageview/ViewCutPage.h"
#include "controls/ControlsRes.h"
#include "controls/DlgSetLineStyle.h"
#include "controls/KqListBoxItem.h"
#include "tests/chart/linestudies/LineStudyTestSupport.h"
#include <string>
#include <vector>

CONTROLS_TEST_APP()

using namespace studytest;

namespace {

// The scripts find the dialog by this caption.
const char LIST[] = "画线列表";

// Text alone cannot tell two studies of the same tool apart, so a row is compared by its pen
// colour as well; operator== is what lets EXPECT_EQ compare whole vectors of rows.
struct Row
{
    std::string strText;
    COLORREF crColor;
    bool operator==(const Row& o) const { return strText == o.strText && crColor == o.crColor; }
};

// Copies what the list shows at this moment, so the result can be checked after the dialog has
// closed. An empty list, or LB_ERR (-1) as the count, gives no rows; an item without data gives
// "?".
std::vector<Row> Rows(HWND hDialog)
{
    std::vector<Row> rows;
    HWND hList = ::GetDlgItem(hDialog, IDC_DRAW_LINE_ROWS);
    const int n = (int)::SendMessage(hList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++)
    {
        const KqListBoxItem* pItem = (const KqListBoxItem*)::SendMessage(hList, LB_GETITEMDATA, i, 0);
        rows.push_back(pItem != NULL ? Row{(LPCSTR)pItem->strText, pItem->crColor} : Row{"?", 0});
    }
    return rows;
}

// The command is sent, not posted, so the button's work is finished when this returns and the list
// can be read right after it.
void Press(HWND hDialog, int nId)
{
    ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, nId));
}

// LB_SETCURSEL moves the selection without an LBN_SELCHANGE to the dialog, unlike a click by the
// user.
void SelectRow(HWND hDialog, int nRow)
{
    ::SendDlgItemMessage(hDialog, IDC_DRAW_LINE_ROWS, LB_SETCURSEL, nRow, 0);
}

} // namespace

class DrawLineList : public StudyPage
{
protected:
    // Bars are counted from the pane's first bar, so Bar(10) to Bar(40) does not depend on where
    // the data starts.
    int Bar(int n) const { return m_pMain->GetFirstBar() + n; }
    // A study of the tool with the pen colour given.
    CDrawLineObj* Study(int nKey, COLORREF crColor, double v)
    {
        // The study runs from bar 10 at v to bar 40 at v + 0.1. The pen colour is set only if a
        // study was placed; a failed placement is handed back as NULL.
        CDrawLineObj* p = PlaceOnBars(nKey, Bar(10), MidValue(v), Bar(40), MidValue(v + 0.1));
        if (p != NULL)
            p->m_pen.lopnColor = crColor;
        return p;
    }
    std::vector<CDrawLineObj*> Studies()
    {
        std::vector<CDrawLineObj*> v;
        // GetNext moves pos on by itself, so the loop has no step of its own. The order is that of
        // the figure's list, which the dialog's rows follow.
        for (POSITION pos = m_pMain->m_lineStudies.GetHeadPosition(); pos != NULL;)
            v.push_back((CDrawLineObj*)m_pMain->m_lineStudies.GetNext(pos));
        return v;
    }
    // Reads the count from bytes 16 to 19 of the saved drawings file. A missing or shorter file
    // gives -1, which keeps "nothing saved" apart from a saved count of 0.
    long SavedCount()
    {
        const std::string data = ReadFileBytes(StudyFile());
        long l = -1;
        if (data.size() >= 20)
            memcpy(&l, data.data() + 16, 4);
        return l;
    }
    // DoModal returns only when the dialog closes, so the script must be complete before this call
    // and its last step must close the dialog.
    INT_PTR Run(ModalScript& script)
    {
        CDlgDrawLineList dialog(m_pMain, &m_host);
        const INT_PTR n = dialog.DoModal();
        EXPECT_TRUE(script.Done());
        return n;
    }
};

TEST_F(DrawLineList, RowsCarryEachStudysColourAndNameAndDeletingOneKeepsTheOthersInPlace)
{
    CDrawLineObj* pFirst = Study(30084, RGB(255, 0, 0), 0.2);
    Study(30091, RGB(0, 0, 255), 0.4);
    CDrawLineObj* pThird = Study(30084, RGB(0, 128, 0), 0.6);
    ASSERT_EQ(3, m_pMain->m_lineStudies.GetCount());
    // The first and third studies come from the same tool, 30084, so this one name serves for both
    // rows and only the colour tells them apart.
    const std::string strSegment = pFirst->GetDisplayName();
    std::vector<Row> before, after;
    int nSelected = -1;
    ModalScript script;
    script.Then(LIST, [&](HWND h) {
        before = Rows(h);
        nSelected = (int)::SendDlgItemMessage(h, IDC_DRAW_LINE_ROWS, LB_GETCURSEL, 0, 0);
        // Row 1 is the middle study. Removing it shows whether the row after it moves up together
        // with its study.
        SelectRow(h, 1);
        Press(h, IDC_DRAW_LINE_DELETE);
        after = Rows(h);
        Press(h, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, Run(script));
    EXPECT_EQ(0, nSelected) << "the first row is chosen at opening";
    const std::vector<Row> expectBefore = {
        {strSegment, RGB(255, 0, 0)}, {"线性回归带", RGB(0, 0, 255)}, {strSegment, RGB(0, 128, 0)}};
    EXPECT_EQ(expectBefore, before);
    const std::vector<Row> expectAfter = {{strSegment, RGB(255, 0, 0)}, {strSegment, RGB(0, 128, 0)}};
    EXPECT_EQ(expectAfter, after);
    // Pointers are compared, not contents: the remaining studies must be the same objects as
    // before, with the third now at index 1.
    EXPECT_EQ((std::vector<CDrawLineObj*>{pFirst, pThird}), Studies()) << "the third stands second now";
    EXPECT_EQ(2, SavedCount()) << "the security's drawings are saved";
}

TEST_F(DrawLineList, PropertiesMakeTheChosenStudyCurrentAndDeleteAllEmptiesTheFigure)
{
    // Five studies with red values 0, 40, 80, 120 and 160, at heights from 0.1 to 0.7.
    for (int i = 0; i < 5; i++)
        Study(30084, RGB(40 * i, 0, 0), 0.1 + 0.15 * i);
    const std::vector<CDrawLineObj*> studies = Studies();
    ASSERT_EQ(5u, studies.size());
    // Placing studies may leave one current; cleared here, the current study read in the script
    // can only come from the dialog.
    m_pMain->m_pCurrentStudy = NULL;
    CDrawLineObj* pCurrentAfterProperties = NULL;
    // Starts at a value the test never expects, so a script step that did not run cannot pass for
    // an emptied list.
    size_t nRowsLeft = 99;
    ModalScript script;
    script.Then(LIST, [&](HWND h) {
        SelectRow(h, 3);
        Press(h, IDC_DRAW_LINE_PROPERTIES);   // this view host has no sheet: only the choice is seen
        // Read before the delete-all press, which removes the studies this pointer could refer to.
        // Row 3 must give studies[3], the fourth one placed.
        pCurrentAfterProperties = m_pMain->GetCurrentStudy();
        Press(h, IDC_DRAW_LINE_DELETE_ALL);
        nRowsLeft = Rows(h).size();
        Press(h, IDCANCEL);
    });
    Run(script);
    EXPECT_EQ(studies[3], pCurrentAfterProperties);
    EXPECT_EQ(0u, nRowsLeft);
    EXPECT_EQ(0, m_pMain->m_lineStudies.GetCount());
}

TEST_F(DrawLineList, AnEmptyListShowsNoRowsAndItsButtonsDoNothing)
{
    size_t nRows = 99;
    bool bOpen = false;
    ModalScript script;
    script.Then(LIST, [&](HWND h) {
        nRows = Rows(h).size();
        // Each button is pressed with no row to work on; the dialog must still be visible
        // afterwards, so none of them closes it.
        for (int nId : {IDC_DRAW_LINE_PROPERTIES, IDC_DRAW_LINE_DELETE, IDC_DRAW_LINE_DELETE_ALL})
            Press(h, nId);
        bOpen = ::IsWindowVisible(h) != FALSE;
        Press(h, IDCANCEL);
    });
    Run(script);
    EXPECT_EQ(0u, nRows);
    EXPECT_TRUE(bOpen);
    // Even the delete-all button writes no file when there was nothing to delete.
    EXPECT_FALSE(FileExists(StudyFile())) << "nothing was saved";
}

// Caption presses posted to a window of this thread, as the hook sees them.
std::vector<HWND> g_captionPresses;

LRESULT CALLBACK SeePostedMessage(int nCode, WPARAM wParam, LPARAM lParam)
{
    const MSG* pMsg = (const MSG*)lParam;
    // A WH_GETMESSAGE hook also sees messages that are merely peeked at; counting only PM_REMOVE
    // keeps one press from being noted twice. The clicks of this test land inside the client area,
    // so a caption press here is one the dialog made from an ordinary press.
    if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg->message == WM_NCLBUTTONDOWN && pMsg->wParam == HTCAPTION)
        g_captionPresses.push_back(pMsg->hwnd);
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

// The button events carry no position and act where the cursor is, so the cursor is moved first.
// SendInput only queues them: the click is handled after the calling step returns, and its effect
// can be checked no earlier than the next step.
void ClickAt(POINT ptScreen)
{
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, in, sizeof(INPUT));
}

TEST_F(DrawLineList, APressOnTheDialogsGroundMovesItAndAPressOnARowSelectsTheRow)
{
    Study(30084, RGB(255, 0, 0), 0.2);
    Study(30084, RGB(0, 0, 255), 0.5);
    // The list is global, so presses noted by an earlier run would spoil the counts.
    g_captionPresses.clear();
    // No module handle is needed because the hook procedure is in this process and watches this
    // thread alone.
    HHOOK hHook = ::SetWindowsHookExA(WH_GETMESSAGE, SeePostedMessage, NULL, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hHook);
    HWND hDialog = NULL;
    int nSelected = -1;
    size_t nAfterRow = 99;
    ModalScript script;
    script.Then(LIST, [&](HWND h) {
        // Kept for the comparison after the dialog has closed; by then only the handle's value is
        // used.
        hDialog = h;
        HWND hList = ::GetDlgItem(h, IDC_DRAW_LINE_ROWS);
        RECT rcRow = {};
        ::SendMessage(hList, LB_GETITEMRECT, 1, (LPARAM)&rcRow);
        // The middle of the second row, 80 pixels in. The list gives the rectangle in its own
        // client coordinates, so the point is turned into screen coordinates before the click.
        POINT pt = {rcRow.left + 80, (rcRow.top + rcRow.bottom) / 2};
        ::ClientToScreen(hList, &pt);
        ClickAt(pt);
    });
    // Timer ticks come after queued input.
    script.Then(LIST, [&](HWND h) {
        nSelected = (int)::SendDlgItemMessage(h, IDC_DRAW_LINE_ROWS, LB_GETCURSEL, 0, 0);
        // Taken before the second click, so a caption press caused by the row is told apart from
        // the one the ground has to cause.
        nAfterRow = g_captionPresses.size();
        // The dialog's own ground, below the buttons.
        RECT rcButton = {};
        ::GetWindowRect(::GetDlgItem(h, IDC_DRAW_LINE_DELETE_ALL), &rcButton);
        // 20 pixels below the last button.
        ClickAt(POINT{(rcButton.left + rcButton.right) / 2, rcButton.bottom + 20});
    });
    // Closing is a step of its own, so the click queued by the step before is handled while the
    // dialog is still open.
    script.Then(LIST, [&](HWND h) { Press(h, IDCANCEL); });
    Run(script);
    ::UnhookWindowsHookEx(hHook);
    EXPECT_EQ(1, nSelected);
    EXPECT_EQ(0u, nAfterRow) << "a row's press stays in the list";
    // Exactly one press, and addressed to the dialog itself, not to one of its controls.
    EXPECT_EQ(std::vector<HWND>{hDialog}, g_captionPresses);
}

// The page view opens the list for the figure's list command.
TEST_F(DrawLineList, TheFiguresListCommandOpensItOverThePageView)
{
    Study(30084, RGB(255, 0, 0), 0.2);
    Study(30084, RGB(0, 0, 255), 0.5);
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "画线", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    CViewCutPage* pView = new CViewCutPage;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 500), pFrame,
                              AFX_IDW_PANE_FIRST, NULL));
    // The view is created by hand here, so the test sends the message an MFC frame would otherwise
    // send to its views at start.
    pView->SendMessage(WM_INITIALUPDATE);
    size_t nRows = 0;
    HWND hOwner = NULL;
    ModalScript script;
    script.Then(LIST, [&](HWND h) {
        nRows = Rows(h).size();
        hOwner = ::GetWindow(h, GW_OWNER);
        Press(h, IDCANCEL);
    });
    // The call comes back only after the script has closed the list, which is why Done and the row
    // count can be checked at once.
    EXPECT_EQ(1, m_pMain->LineStudyCommand(pView, 4, 1));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(2u, nRows);
    EXPECT_EQ(pFrame->m_hWnd, hOwner) << "owned by the view's top window";
    pFrame->DestroyWindow();
    // Runs the messages left over from destroying the frame before the next test starts.
    EXPECT_TRUE(PumpThrough());
}

TEST(SetLineStyle, OpensWithTheItemsWidthAndStyleAndOkWritesTheChoiceBack)
{
    LineStyleItem item(5, RGB(255, 0, 0), "均线1", PS_DOT, 3);
    long nWidthShown = -1, nStyleShown = -1;
    std::string strCaption;
    ModalScript script;
    script.Then("设置线条风格", [&](HWND h) {
        // The shown value takes two steps: the index of the selection, then the item stored at
        // that index, whose nValue is the width or style.
        const LRESULT nWidth = ::SendDlgItemMessage(h, IDC_LINE_WIDTH, CB_GETCURSEL, 0, 0);
        const LRESULT nStyle = ::SendDlgItemMessage(h, IDC_LINE_STYLE, CB_GETCURSEL, 0, 0);
        const LineStyleComboItem* pWidth =
            (const LineStyleComboItem*)::SendDlgItemMessage(h, IDC_LINE_WIDTH, CB_GETITEMDATA, nWidth, 0);
        const LineStyleComboItem* pStyle =
            (const LineStyleComboItem*)::SendDlgItemMessage(h, IDC_LINE_STYLE, CB_GETITEMDATA, nStyle, 0);
        // Without a selection the index is -1 and CB_GETITEMDATA answers CB_ERR, also -1, which is
        // not NULL; the index is therefore tested before the pointer is used.
        nWidthShown = nWidth >= 0 && pWidth != NULL ? pWidth->nValue : -1;
        nStyleShown = nStyle >= 0 && pStyle != NULL ? pStyle->nValue : -1;
        ::SendDlgItemMessage(h, IDC_LINE_WIDTH, CB_SETCURSEL, 5, 0);   // 6 pixels
        ::SendDlgItemMessage(h, IDC_LINE_STYLE, CB_SETCURSEL, 2, 0);   // PS_DASH
        Press(h, IDOK);
    });
    CDlgSetLineStyle dialog(&item, NULL);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(3, nWidthShown);
    EXPECT_EQ(PS_DOT, nStyleShown);
    // Index 5 was chosen and 6 comes back; index 2 gave PS_DASH, which is 1. What is written to
    // the item is the entry's value, not its position in the box.
    EXPECT_EQ(6, item.m_nPenWidth);
    EXPECT_EQ(PS_DASH, item.m_nPenStyle);
    EXPECT_EQ(RGB(255, 0, 0), item.m_crColor) << "the colour is not this dialog's";
}

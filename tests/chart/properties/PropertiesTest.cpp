// The drawn-object sheet "属性" of a page view, run for real: the line-style
// page opens with the pen and writes it back on OK, the ratio page comes
// back compacted, Cancel changes nothing, a pen the combos do not offer
// keeps the sheet open; the line-study commands reach the chart page.
#include "controls/ControlsTest.h"
#include "chart/objects/CutBase.h"
#include "chart/objects/LineStudyDefaults.h"
#include "chart/pageview/ViewCutPage.h"
#include "controls/ControlsRes.h"
#include "controls/LineStyleCombo.h"
#include "tests/chart/side/SideTestSupport.h"
#include <string>
#include <vector>

// Opens the real modal property sheet from a page view and checks what reaches the caller's data.
// EditDrawObjectProperties does not return while the sheet is up, so each test first queues steps
// in a ModalScript, which finds the sheet by its caption and works its controls while the call is
// running. The property list holds pointers to the test's own variables, so results are read from
// those after the call, together with what the recording study, view and page noted. Further tests
// work the line-style combo on its own and the linked side panel.
CONTROLS_TEST_APP()

namespace {

// A study that notes what the sheet asks it to keep.
class RecordingStudy : public LineStudyDefaults
{
public:
    // The section name is copied into a std::string, so the record does not depend on the caller's
    // buffer after the sheet has closed.
    void SaveDefaults(LPCSTR lpszSection) override { sections.push_back(lpszSection); }
    void WritePercent(LPCSTR lpszSection, const double* pValues, int nCount) override
    {
        percentSection = lpszSection;
        // Takes a copy of the nCount values, trailing zeros included, so a test can compare the
        // list as it was at the moment of the call.
        percents.assign(pValues, pValues + nCount);
    }
    std::vector<std::string> sections;
    std::string percentSection;
    std::vector<double> percents;
};

// A page view that notes the objects it is told have changed.
class RecordingView : public CViewCutPage
{
public:
    void OnObjectChanged(CKqBase* pObject) override
    {
        // Noted first and then passed to the base class, so the view still behaves as it normally
        // does.
        changed.push_back(pObject);
        CViewCutPage::OnObjectChanged(pObject);
    }
    std::vector<CKqBase*> changed;
};

// A chart page that notes its line-study operations; code 0 (属性) opens
// the view's property sheet for its pen, as a line tool does.
class LineStudyPage : public CCutBase
{
public:
    int LineStudyCommand(CKqView* pViewHost, int nCommand, int nFlag) override
    {
        // Command and flag are packed into one number: command 4 with flag 1 is noted as 41. This
        // stays unambiguous while the flag is a single digit.
        codes.push_back(nCommand * 10 + nFlag);
        if (nCommand == 0)
        {
            CString strSection = "趋势线";
            // The entries point at a local string and at the page's own pen and study. That holds
            // because the edit call returns only after the sheet has closed. The figure entry is
            // the page itself, so the page is the object later reported as changed.
            DrawObjectProperty entries[] = {{DRAW_PROPERTY_SECTION, &strSection, (int)sizeof(strSection)},
                                            {DRAW_PROPERTY_PEN, &pen, (int)sizeof(pen)},
                                            {DRAW_PROPERTY_FIGURE, this, 0},
                                            {DRAW_PROPERTY_STUDY, &study, 0},
                                            {DRAW_PROPERTY_END, NULL, 0}};
            result = dynamic_cast<CKqBaseView*>(pViewHost)->EditDrawObjectProperties(entries);
        }
        return 1;
    }
    std::vector<int> codes;
    LOGPEN pen = {PS_SOLID, {1, 0}, RGB(255, 0, 0)};
    RecordingStudy study;
    // Stays -1 until a sheet has been run, which tells "not opened" apart from the 0 of a
    // cancelled one.
    int result = -1;
};

HWND CurrentPage(HWND hSheet)
{
    // Ask again after switching pages: the handle belongs to the page shown at that moment.
    return (HWND)::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

int Selection(HWND hPage, int nID)
{
    return (int)::SendDlgItemMessage(hPage, nID, CB_GETCURSEL, 0, 0);
}

// Chooses an item of a combo as the user would: the selection and the
// notification the page would get.
void Choose(HWND hPage, int nID, int nIndex)
{
    ::SendDlgItemMessage(hPage, nID, CB_SETCURSEL, nIndex, 0);
    ::SendMessage(hPage, WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), (LPARAM)::GetDlgItem(hPage, nID));
}

std::string ItemText(HWND hPage, int nID)
{
    // The buffer starts empty, so a control that is missing reads as an empty string; text beyond
    // 63 characters is cut.
    char sz[64] = "";
    ::GetDlgItemTextA(hPage, nID, sz, sizeof(sz));
    return sz;
}

class PropertySheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Frame and view are created on the heap and never deleted here: MFC frame windows and
        // views delete themselves when their windows are destroyed.
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "画线属性", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
        m_pView = new RecordingView;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 500), m_pFrame,
                                    AFX_IDW_PANE_FIRST, NULL));
        // The framework normally sends this when it creates a view with its document; the view is
        // created by hand here, so the test sends it.
        m_pView->SendMessage(WM_INITIALUPDATE);
    }
    void TearDown() override
    {
        // A test may have set a page that lived on its own stack and is gone by now. The pointer
        // is cleared so that the view does not touch it while the frame destroys its children.
        m_pView->m_pCurrentPage = NULL;
        if (m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        EXPECT_TRUE(PumpThrough());
    }
    CFrameWnd* m_pFrame = NULL;
    RecordingView* m_pView = NULL;
};

} // namespace

TEST_F(PropertySheet, OpensWithThePenAndOkCopiesTheChangedStyleBack)
{
    LOGPEN pen = {PS_DOT, {3, 0}, RGB(0, 0, 255)};
    CString strSection = "线段";
    WORD wStyle = 0x1000;
    CCutBase figure;
    RecordingStudy study;
    DrawObjectProperty entries[] = {{DRAW_PROPERTY_SECTION, &strSection, (int)sizeof(strSection)},
                                    {DRAW_PROPERTY_PEN, &pen, (int)sizeof(pen)},
                                    {DRAW_PROPERTY_FIGURE, &figure, 0},
                                    {DRAW_PROPERTY_STUDY, &study, 0},
                                    {DRAW_PROPERTY_STYLE, &wStyle, (int)sizeof(wStyle)},
                                    {DRAW_PROPERTY_END, NULL, 0}};
    // Starting values differ from the expected ones, so a script step that did not run cannot pass
    // as a correct reading.
    int nPages = 0, nWidth = -1, nColour = -1, nStyle = -1;
    std::string strPageCaption;
    ModalScript script;
    // The step only posts the OK button at its end, so the lambda finishes before the sheet starts
    // to close.
    script.Then("属性", [&](HWND hSheet) {
        nPages = TabCtrl_GetItemCount(PropSheet_GetTabControl(hSheet));
        HWND hPage = CurrentPage(hSheet);
        strPageCaption = ModalScript::WindowText(hPage);
        nWidth = Selection(hPage, IDC_LINE_WIDTH);
        nColour = Selection(hPage, IDC_LINE_COLOUR);
        nStyle = Selection(hPage, IDC_LINE_STYLE);
        // The index is not the PS_ value: PS_DASH is 1 but sits at index 2, and PS_DOT is 2 but
        // sits at index 1. Widths start at 1 pixel, so index 4 means 5.
        Choose(hPage, IDC_LINE_STYLE, 2);    // PS_DASH
        Choose(hPage, IDC_LINE_WIDTH, 4);    // 5 pixels
        Choose(hPage, IDC_LINE_COLOUR, 12);  // 深红色
        ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    EXPECT_EQ(1, m_pView->EditDrawObjectProperties(entries));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(1, nPages);   // no ratio list: no ratio page
    EXPECT_EQ("线条风格", strPageCaption);
    EXPECT_EQ(2, nWidth);   // 3 pixels
    EXPECT_EQ(1, nColour);  // 蓝色
    EXPECT_EQ(1, nStyle);   // PS_DOT
    EXPECT_EQ((UINT)PS_DASH, pen.lopnStyle);
    EXPECT_EQ(5, pen.lopnWidth.x);
    EXPECT_EQ(RGB(128, 0, 0), pen.lopnColor);
    // The section is saved exactly once, and without a ratio entry no percentages are written.
    EXPECT_EQ(std::vector<std::string>{"线段"}, study.sections);
    EXPECT_TRUE(study.percents.empty());
    ASSERT_EQ(1u, m_pView->changed.size());
    EXPECT_EQ(&figure, m_pView->changed[0]);
}

TEST_F(PropertySheet, RatioListComesBackCompacted)
{
    LOGPEN pen = {PS_SOLID, {1, 0}, RGB(255, 0, 0)};
    CString strSection = "黄金分割";
    // Rows holding a positive number open checked and editable; the zero and the -1 open unchecked
    // and disabled.
    double adRatios[12] = {0.5, 0, 0.382, -1, 0.618, 0, 0, 0, 0, 0, 0, 2.0};
    RecordingStudy study;
    // The section comes after the pen and the ratios here and first in the test above, so entries
    // must be found by their type and not by their position.
    DrawObjectProperty entries[] = {{DRAW_PROPERTY_PEN, &pen, (int)sizeof(pen)},
                                    {DRAW_PROPERTY_RATIOS, adRatios, (int)sizeof(adRatios)},
                                    {DRAW_PROPERTY_SECTION, &strSection, (int)sizeof(strSection)},
                                    {DRAW_PROPERTY_STUDY, &study, 0},
                                    {DRAW_PROPERTY_END, NULL, 0}};
    int nPages = 0;
    bool bChecked[4] = {}, bEnabled[4] = {};
    std::string strFirst, strSecond;
    ModalScript script;
    script.Then("属性", [&](HWND hSheet) {
        nPages = TabCtrl_GetItemCount(PropSheet_GetTabControl(hSheet));
        // A property page gets its window when it is first shown, so the ratio page has to be
        // selected before its controls can be read.
        PropSheet_SetCurSel(hSheet, NULL, 1);
        HWND hPage = CurrentPage(hSheet);
        for (int i = 0; i < 4; i++)
        {
            bChecked[i] = ::IsDlgButtonChecked(hPage, IDC_LINE_RATIO_CHECK + i) == BST_CHECKED;
            bEnabled[i] = ::IsWindowEnabled(::GetDlgItem(hPage, IDC_LINE_RATIO_EDIT + i)) != FALSE;
        }
        strFirst = ItemText(hPage, IDC_LINE_RATIO_EDIT);
        strSecond = ItemText(hPage, IDC_LINE_RATIO_EDIT + 1);
        // 0.5 switched off, 0.618 typed over with -2, 1.618 switched on
        ::SendDlgItemMessage(hPage, IDC_LINE_RATIO_CHECK, BM_CLICK, 0, 0);
        ::SetDlgItemTextA(hPage, IDC_LINE_RATIO_EDIT + 4, "-2");
        ::SendDlgItemMessage(hPage, IDC_LINE_RATIO_CHECK + 6, BM_CLICK, 0, 0);
        ::SetDlgItemTextA(hPage, IDC_LINE_RATIO_EDIT + 6, "1.618");
        ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    EXPECT_EQ(1, m_pView->EditDrawObjectProperties(entries));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(2, nPages);
    EXPECT_TRUE(bChecked[0] && !bChecked[1] && bChecked[2] && !bChecked[3]);
    EXPECT_TRUE(bEnabled[0] && !bEnabled[1] && bEnabled[2] && !bEnabled[3]);
    EXPECT_EQ("0.500000", strFirst);
    EXPECT_EQ("", strSecond);
    // Row 0 is switched off and row 4 holds a negative number, so 0.5 and 0.618 drop out. Rows 2,
    // 6 and 11 remain and move up in row order: 0.382, 1.618, 2.0. The other nine places are set
    // to zero.
    const double adExpected[12] = {0.382, 1.618, 2.0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; i++)
        EXPECT_DOUBLE_EQ(adExpected[i], adRatios[i]) << i;
    EXPECT_EQ("黄金分割", study.percentSection);
    // The study receives the compacted list with its zeros, twelve values in all, and not the list
    // as typed.
    EXPECT_EQ(std::vector<double>(adExpected, adExpected + 12), study.percents);
    EXPECT_EQ(std::vector<std::string>{"黄金分割"}, study.sections);
}

TEST_F(PropertySheet, CancelChangesNothing)
{
    LOGPEN pen = {PS_DASHDOT, {2, 0}, RGB(0, 128, 0)};
    const LOGPEN before = pen;
    double adRatios[12] = {0.25, 0.75};
    RecordingStudy study;
    CCutBase figure;
    DrawObjectProperty entries[] = {{DRAW_PROPERTY_PEN, &pen, (int)sizeof(pen)},
                                    {DRAW_PROPERTY_RATIOS, adRatios, (int)sizeof(adRatios)},
                                    {DRAW_PROPERTY_FIGURE, &figure, 0},
                                    {DRAW_PROPERTY_STUDY, &study, 0},
                                    {DRAW_PROPERTY_END, NULL, 0}};
    ModalScript script;
    script.Then("属性", [&](HWND hSheet) {
        HWND hPage = CurrentPage(hSheet);
        // Changes are made on both pages, and the first page is left before Cancel. Switching
        // pages must therefore not write the pen back.
        Choose(hPage, IDC_LINE_STYLE, 0);
        Choose(hPage, IDC_LINE_WIDTH, 6);
        PropSheet_SetCurSel(hSheet, NULL, 1);
        hPage = CurrentPage(hSheet);
        ::SendDlgItemMessage(hPage, IDC_LINE_RATIO_CHECK + 1, BM_CLICK, 0, 0);
        ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    EXPECT_EQ(0, m_pView->EditDrawObjectProperties(entries));
    EXPECT_TRUE(script.Done());
    // Comparing the raw bytes covers the whole pen, including the unused y of the width; LOGPEN
    // has no padding that could differ.
    EXPECT_EQ(0, memcmp(&before, &pen, sizeof(pen)));
    EXPECT_EQ(0.25, adRatios[0]);
    EXPECT_EQ(0.75, adRatios[1]);
    EXPECT_TRUE(study.sections.empty());
    EXPECT_TRUE(study.percents.empty());
    EXPECT_TRUE(m_pView->changed.empty());
}

TEST_F(PropertySheet, PenOutsideTheCombosKeepsTheSheetOpenUntilChosen)
{
    // a colour not among the sixteen and a width of 9 written by hand
    LOGPEN pen = {PS_SOLID, {9, 0}, RGB(1, 2, 3)};
    DrawObjectProperty entries[] = {{DRAW_PROPERTY_PEN, &pen, (int)sizeof(pen)}, {DRAW_PROPERTY_END, NULL, 0}};
    // These start at 0 because -1, no selection, is the answer expected.
    int nWidth = 0, nColour = 0;
    // each refused OK leaves the sheet for the next step to find
    ModalScript script;
    // OK is sent rather than posted here, so the refusal is complete before the step ends. The
    // second step supplies the width alone and is refused again for the colour; the third supplies
    // the colour, and OK goes through.
    script.Then("属性", [&](HWND hSheet) {
        HWND hPage = CurrentPage(hSheet);
        nWidth = Selection(hPage, IDC_LINE_WIDTH);
        nColour = Selection(hPage, IDC_LINE_COLOUR);
        ::SendMessage(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    script.Then("属性", [&](HWND hSheet) {
        Choose(CurrentPage(hSheet), IDC_LINE_WIDTH, 1);
        ::SendMessage(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    script.Then("属性", [&](HWND hSheet) {
        Choose(CurrentPage(hSheet), IDC_LINE_COLOUR, 3);
        ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    EXPECT_EQ(1, m_pView->EditDrawObjectProperties(entries));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(-1, nWidth);
    EXPECT_EQ(-1, nColour);
    // Index 1 of the widths is 2 pixels; the style was not touched.
    EXPECT_EQ(2, pen.lopnWidth.x);
    EXPECT_EQ(RGB(0, 255, 0), pen.lopnColor);
}

TEST_F(PropertySheet, EntriesWithoutAPenShowNothing)
{
    WORD wShort = 0;
    double dRatio = 0.5;
    const DrawObjectProperty noPen[] = {{DRAW_PROPERTY_RATIOS, &dRatio, (int)sizeof(dRatio)},
                                        {DRAW_PROPERTY_END, NULL, 0}};
    const DrawObjectProperty shortPen[] = {{DRAW_PROPERTY_PEN, &wShort, (int)sizeof(wShort)},
                                           {DRAW_PROPERTY_END, NULL, 0}};
    // No script is queued, so nobody would answer a sheet if one opened. A list without a pen, a
    // pen entry smaller than a LOGPEN and a null list must each return 0 at once.
    EXPECT_EQ(0, m_pView->EditDrawObjectProperties(noPen));
    EXPECT_EQ(0, m_pView->EditDrawObjectProperties(shortPen));
    EXPECT_EQ(0, m_pView->EditDrawObjectProperties(NULL));
    EXPECT_EQ(0.5, dRatio);
}

TEST_F(PropertySheet, LineStudyCommandsReachTheChartPage)
{
    LineStudyPage page;
    // The page is a local object that the view only borrows; TearDown clears the pointer before
    // the view is destroyed.
    m_pView->m_pCurrentPage = &page;
    for (UINT nCommand : {30104u, 30105u, 30101u, 30102u, 30108u})
        m_pView->SendMessage(WM_COMMAND, nCommand, 0);
    // Five commands are sent but three calls arrive at the page, so not each command in this group
    // ends in a line-study operation.
    EXPECT_EQ((std::vector<int>{10, 20, 41}), page.codes);
    m_pView->SendMessage(WM_COMMAND, 30086, 0);
    // The command number itself is kept as the current tool.
    EXPECT_EQ(30086, m_pView->GetCurrentTool());

    // 属性: the page hands its pen to the view's sheet
    page.codes.clear();
    ModalScript script;
    script.Then("属性", [&](HWND hSheet) {
        Choose(CurrentPage(hSheet), IDC_LINE_WIDTH, 3);
        ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    m_pView->SendMessage(WM_COMMAND, 30103, 0);
    EXPECT_TRUE(script.Done());
    // One call with command 0 and flag 0, which is noted as 0. The pen then comes back at index 3
    // of the widths, 4 pixels.
    EXPECT_EQ(std::vector<int>{0}, page.codes);
    EXPECT_EQ(1, page.result);
    EXPECT_EQ(4, page.pen.lopnWidth.x);
    EXPECT_EQ(std::vector<std::string>{"趋势线"}, page.study.sections);
    ASSERT_EQ(1u, m_pView->changed.size());
    EXPECT_EQ(&page, m_pView->changed[0]);
}

TEST(LineStyleCombo, SelectsByValueAndByPointer)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "组合框", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    // The combo object lives on the stack, while its window is a child of the frame. Destroying
    // the frame at the end removes that window before the combo object goes out of scope.
    CLineStyleCombo combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(10, 10, 200, 200),
                             pFrame, 100));
    combo.SetMode(LINE_COMBO_COLOURS);
    combo.FillStandardItems();
    ASSERT_EQ(16, combo.GetCount());
    EXPECT_STREQ("亮灰色", combo.GetItem(15)->szText);
    EXPECT_EQ(RGB(192, 192, 192), (COLORREF)combo.GetItem(15)->nValue);
    EXPECT_EQ(7, combo.SelectByValue((long)RGB(255, 255, 255)));
    // A value that is not in the list returns -1 and also clears the selection of white made just
    // before.
    EXPECT_EQ(-1, combo.SelectByValue((long)RGB(1, 2, 3)));
    EXPECT_EQ(-1, combo.GetCurSel());
    int nMarker = 0;
    LineStyleComboItem item = {42, "", &nMarker};
    const int nAdded = combo.AddItem(item);
    EXPECT_EQ(16, nAdded);
    EXPECT_EQ(nAdded, combo.SelectByPointer(&nMarker));
    // The search compares the pointer stored inside an item; the address of the item structure
    // itself is not a match.
    EXPECT_EQ(-1, combo.SelectByPointer(&item));
    pFrame->DestroyWindow();
}

TEST(LineStyleCombo, DrawsTheSampleOfTheSelection)
{
    CFrameWnd* pFrame = new CFrameWnd;
    // The frame is visible, unlike in the test above, because the samples are checked by reading
    // painted pixels.
    ASSERT_TRUE(pFrame->Create(NULL, "组合框样本", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 200)));
    CLineStyleCombo colours, widths;
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;
    ASSERT_TRUE(colours.Create(dwStyle, CRect(10, 10, 200, 200), pFrame, 100));
    ASSERT_TRUE(widths.Create(dwStyle, CRect(210, 10, 380, 200), pFrame, 101));
    colours.SetMode(LINE_COMBO_COLOURS);
    colours.FillStandardItems();
    colours.SelectByValue((long)RGB(255, 0, 0));
    widths.SetMode(LINE_COMBO_WIDTHS);
    widths.FillStandardItems();
    widths.SelectByValue(7);
    // Painting has to be finished before pixels are read, so waiting messages are handled first.
    ASSERT_TRUE(PumpThrough());
    CRect rc;
    colours.GetClientRect(&rc);
    const int y = rc.Height() / 2;
    // a named colour: its patch at the left, its name to the right of it
    EXPECT_EQ(RGB(255, 0, 0), ClientPixel(colours.m_hWnd, 6, y));
    // a width without a name: a black bar of that height across the item
    EXPECT_EQ(RGB(0, 0, 0), ClientPixel(widths.m_hWnd, 40, y));
    // A bar 7 pixels high around the middle reaches about 3 pixels each way, so 6 above the middle
    // lies outside it. A bar filling the item would fail here.
    EXPECT_NE(RGB(0, 0, 0), ClientPixel(widths.m_hWnd, 40, y - 6));
    pFrame->DestroyWindow();
}

TEST_F(PropertySheet, PanelPageFollowsTheTypeAndTheSecurity)
{
    // The second view hangs on the same frame and deletes itself along with it, so the test does
    // not delete it.
    CViewCutPage* pPanel = new CViewCutPage;
    ASSERT_TRUE(pPanel->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(600, 0, 780, 500), m_pFrame,
                               AFX_IDW_PANE_FIRST + 1, NULL));
    pPanel->SendMessage(WM_INITIALUPDATE);
    StockEntry* pShare = sidetest::Stock(0x1101, "600000");
    StockEntry* pOther = sidetest::Stock(0x1201, "000002");
    StockEntry* pIndex = sidetest::Stock(0x1100, "1A0001");
    ASSERT_TRUE(pShare != NULL && pOther != NULL && pIndex != NULL);

    // nothing without a linked view
    EXPECT_EQ(0, m_pView->OpenPageInPane(3, pShare, 0, NULL));
    EXPECT_EQ(NULL, pPanel->GetCurrentPage());

    // an empty panel opens the side information panel for the security
    CViewCutPage::LinkView(m_pView, pPanel);
    EXPECT_EQ(1, m_pView->OpenPageInPane(3, pShare, 0, NULL));
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(pPanel->GetCurrentPage());
    ASSERT_NE(nullptr, pManager);
    EXPECT_EQ((CCutBase*)pManager, pPanel->GetRightPanelPage());
    EXPECT_EQ(3, pManager->GetPanelType());
    ASSERT_NE(nullptr, pManager->GetStock());
    EXPECT_EQ(0, pManager->CompareStock(pShare));

    struct Step
    {
        int nType;
        StockEntry* pStock;
        int nShownType;
    };
    // The steps build on each other, as each starts from the type and security left by the one
    // before. In the third, type 5 keeps the shown type 15 but the security still changes to
    // pShare, so type and security are followed separately.
    const Step steps[] = {
        {15, pOther, 15},   // another type and security
        {4, pOther, 15},    // without the right dock bar 4 and 5 pass as -1: no page, the shown one stays
        {5, pShare, 15},
        {17, pIndex, 17},   // an index of the bottom page's types
    };
    for (const Step& step : steps)
    {
        // The answer is 1 even where the type opens no page of its own, so it does not tell
        // whether the shown type changed.
        EXPECT_EQ(1, m_pView->OpenPageInPane(step.nType, step.pStock, 0, NULL)) << step.nType;
        // The panel keeps its manager object and changes it in place; a new object at any step
        // would fail this comparison.
        EXPECT_EQ((CCutBase*)pManager, pPanel->GetCurrentPage()) << step.nType;
        EXPECT_EQ(step.nShownType, pManager->GetPanelType()) << step.nType;
        EXPECT_EQ(0, pManager->CompareStock(step.pStock)) << step.nType;
    }
    // The links are cleared from both sides before TearDown destroys the frame, so neither view is
    // left pointing at one that is already gone.
    CViewCutPage::LinkView(m_pView, NULL);
    pPanel->m_pLinkedView = NULL;
}

// The text label and its in-place editor in a real window: a new label
// shows "请输入文本" and its editor opens empty; an empty edit keeps the old
// text; F5 and the arrows open no editor (an arrow moves the label); Enter
// hands the typed text to the label and saves the security's studies.
#include "LineStudyTestSupport.h"
#include "chart/linestudies/DrawLEdit.h"
#include "chart/linestudies/DrawText.h"
#include "support/Waits.h"

using namespace studytest;

namespace {

// A view host with a real window for the editor.
class WindowHost : public StudyHost
{
public:
    virtual CWnd* GetHostWnd() { return &m_wnd; }
    virtual HWND GetHwnd() { return m_wnd.m_hWnd; }
    CWnd m_wnd;
};

} // namespace

class TextLabel : public StudyPage
{
protected:
    void SetUp() override
    {
        StudyPage::SetUp();
        ASSERT_TRUE(m_window.m_wnd.CreateEx(0, AfxRegisterWndClass(0), "标签", WS_POPUP | WS_VISIBLE,
                                            CRect(0, 0, 800, 450), NULL, 0));
        m_window.m_pStock = &m_entry;
        m_pMain->SetView(&m_window);
    }
    void TearDown() override
    {
        m_pMain->DeleteLineStudies();
        if (m_window.m_wnd.m_hWnd != NULL)
            m_window.m_wnd.DestroyWindow();
        StudyPage::TearDown();
    }
    CDrawText* NewLabel()
    {
        const POINT at = At(m_pMain->GetFirstBar() + 20, MidValue(0.5));
        m_window.m_dwToolState = 30098;
        m_window.m_nMouseMessage = WM_LBUTTONDOWN;
        if (m_pMain->HitTestHandle(at.x, at.y, &m_window, 1, 0) != HANDLE_STUDY)
            return NULL;
        m_window.m_dwToolState = 0;
        return dynamic_cast<CDrawText*>(m_pMain->GetCurrentStudy());
    }
    WindowHost m_window;
};

TEST_F(TextLabel, NewLabelEditorOpensEmptyAndAnEmptyEditKeepsTheText)
{
    CDrawText* pLabel = NewLabel();
    ASSERT_NE(nullptr, pLabel);
    EXPECT_STREQ("请输入文本", pLabel->GetText());
    // F5 and the arrows open no editor; an arrow moves the label.
    const CRect before = pLabel->m_rect;
    for (UINT nKey : {(UINT)VK_F5, (UINT)VK_TAB, (UINT)VK_ESCAPE, (UINT)VK_DELETE + 0u})
        if (nKey != VK_DELETE)
            EXPECT_EQ(0, pLabel->BeginEdit(nKey, &m_window)) << nKey;
    EXPECT_EQ(1, m_pMain->OnKeyDown(VK_F5, 0, 0, &m_window));
    EXPECT_EQ(nullptr, pLabel->GetEditor());
    EXPECT_EQ(1, m_pMain->OnKeyDown(VK_RIGHT, 0, 0, &m_window));
    EXPECT_EQ(nullptr, pLabel->GetEditor());
    EXPECT_EQ(before.left + 4, pLabel->m_rect.left);

    // A letter opens the editor over the label, empty for the placeholder.
    EXPECT_EQ(1, m_pMain->OnKeyDown('A', 0, 0, &m_window));
    CDrawLEdit* pEditor = pLabel->GetEditor();
    ASSERT_NE(nullptr, pEditor);
    ASSERT_NE((HWND)NULL, pEditor->m_hWnd);
    EXPECT_TRUE(pEditor->IsWindowVisible());
    EXPECT_EQ(m_window.m_wnd.m_hWnd, ::GetParent(pEditor->m_hWnd));
    EXPECT_EQ(LINE_TEXT_EDIT_ID, ::GetDlgCtrlID(pEditor->m_hWnd));
    CString strField;
    pEditor->GetWindowText(strField);
    EXPECT_EQ("", strField);
    EXPECT_TRUE(TakeDiscardedChar()) << "the key's character is dropped once";
    EXPECT_FALSE(TakeDiscardedChar());

    // Ending with an empty field keeps the text.
    pEditor->SendMessage(WM_CHAR, VK_RETURN, 1);
    EXPECT_FALSE(pEditor->IsWindowVisible());
    EXPECT_STREQ("请输入文本", pLabel->GetText());
    EXPECT_FALSE(FileExists(StudyFile())) << "the placeholder is not saved";

    // Typed text and Enter: the label takes it and the studies are saved.
    EXPECT_EQ(1, m_pMain->OnKeyDown('B', 0, 0, &m_window));
    ASSERT_TRUE(pEditor->IsWindowVisible());
    pEditor->SetWindowText("突破点");
    pEditor->SendMessage(WM_CHAR, VK_RETURN, 1);
    EXPECT_STREQ("突破点", pLabel->GetText());
    EXPECT_FALSE(pEditor->IsWindowVisible());
    const std::string file = ReadFileBytes(StudyFile());
    ASSERT_EQ(16u + 4 + 4 + 417, file.size());
    EXPECT_STREQ("突破点", file.c_str() + 24 + 157 + 4);
    // The editor opens again with the label's text.
    EXPECT_EQ(1, pLabel->BeginEdit('C', &m_window));
    pEditor->GetWindowText(strField);
    EXPECT_EQ("突破点", strField);
    pEditor->SendMessage(WM_CHAR, VK_ESCAPE, 1);
    EXPECT_STREQ("突破点", pLabel->GetText());
    TakeDiscardedChar();
}

TEST_F(TextLabel, LabelPaintsItsTextInThePenColour)
{
    CDrawText* pLabel = NewLabel();
    ASSERT_NE(nullptr, pLabel);
    pLabel->SetText("WWWW");
    m_pMain->m_pCurrentStudy = NULL;
    Paint();
    EXPECT_GT(pLabel->m_rect.Width(), 16);
    int nRed = 0;
    for (int x = pLabel->m_rect.left; x < pLabel->m_rect.right; x++)
        for (int y = pLabel->m_rect.top; y < pLabel->m_rect.bottom + 2; y++)
        {
            const COLORREF c = Pixel(POINT{x, y});
            nRed += GetRValue(c) > 128 && GetGValue(c) < 100 && GetBValue(c) < 100 ? 1 : 0;
        }
    EXPECT_GT(nRed, 10);
}

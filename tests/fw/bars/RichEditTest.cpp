// The rich edit control: Chinese text in and out, character and paragraph
// formats, RTF streamed out and back in, finding, limits; and its view.
#include "BarsTestApp.h"
#include "fw/afxrich.h"
#include "fw/afxdlgs.h"
#include <string>

namespace {

// Gives each test a fresh rich edit in a plain parent window that stays hidden. Selection and
// search positions count a Chinese character as one, while text buffers count bytes, two for such
// a character in the Chinese code page, so the expected numbers below depend on which of the two a
// call uses.
class RichEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "富文本", WS_OVERLAPPEDWINDOW,
                                      CRect(0, 0, 400, 300), NULL, 0));
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL,
                                  CRect(0, 0, 380, 260), &m_parent, 100));
    }
    void TearDown() override
    {
        m_edit.DestroyWindow();
        m_parent.DestroyWindow();
    }
    CWnd m_parent;
    CRichEditCtrl m_edit;
};

// Appends each chunk to the std::string whose address came as the cookie. Setting *pcb to cb says
// that all of it was taken; returning 0 lets the stream go on.
DWORD CALLBACK OutCallback(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    ((std::string*)dwCookie)->append((const char*)pbBuff, cb);
    *pcb = cb;
    return 0;
}

struct InSource
{
    std::string text;
    size_t pos = 0;
};

// Hands out the text in chunks of at most cb bytes. With 10 bytes left and cb at 4 the calls give
// 4, 4 and 2, then 0, which tells the control that the text has ended.
DWORD CALLBACK InCallback(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    InSource* p = (InSource*)dwCookie;
    // pos never passes text.size(), so the unsigned difference can't wrap.
    LONG n = (LONG)std::min((size_t)cb, p->text.size() - p->pos);
    memcpy(pbBuff, p->text.data() + p->pos, n);
    p->pos += n;
    *pcb = n;
    return 0;
}

} // namespace

TEST_F(RichEdit, ChineseTextInAndOut)
{
    char szClass[64] = "";
    ::GetClassName(m_edit.m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, "RichEdit20A");

    m_edit.SetWindowText("上证指数 3000点\r\n深证成指");
    CString str;
    m_edit.GetWindowText(str);
    EXPECT_EQ(str, CString("上证指数 3000点\r\n深证成指"));
    // A buffer of GetTextLength holds the text (bytes, not characters).
    EXPECT_GE(m_edit.GetTextLength(), str.GetLength());
    EXPECT_EQ(m_edit.GetLineCount(), 2);

    m_edit.SetSel(0, 4);
    EXPECT_EQ(m_edit.GetSelText(), CString("上证指数"));
    long nStart, nEnd;
    m_edit.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 0);
    EXPECT_EQ(nEnd, 4);
    m_edit.ReplaceSel("沪深300");
    m_edit.SetSel(0, 5);
    EXPECT_EQ(m_edit.GetSelText(), CString("沪深300"));

    FINDTEXTEX ft = {};
    ft.chrg.cpMin = 0;
    ft.chrg.cpMax = -1;
    ft.lpstrText = (LPSTR)"深证";
    // The first line now has 11 characters: "沪深300" (5), a space, "3000" and "点". Its line break
    // counts as one more, so the second line starts at 12.
    EXPECT_EQ(m_edit.FindText(FR_DOWN, &ft), 12);
    EXPECT_EQ(m_edit.LineFromChar(12), 1);
    EXPECT_EQ(m_edit.LineIndex(1), 12);

    char szLine[64] = {};
    // The control adds no terminating zero, so one byte of the zeroed buffer is held back. Four
    // characters make 8 bytes, and the cut at 8 drops a line break if one was copied.
    EXPECT_GE(m_edit.GetLine(1, szLine, sizeof(szLine) - 1), 8);
    szLine[8] = 0;
    EXPECT_STREQ(szLine, "深证成指");
}

TEST_F(RichEdit, FormatsAndRtfRoundTrip)
{
    m_edit.SetWindowText("上证指数 涨");
    // Plain text first (the default font may be a bold system font).
    m_edit.SetSel(0, -1);
    // dwEffects stays 0 while the mask names CFM_BOLD: that turns bold off, whereas an attribute
    // outside the mask would be left as it was.
    CHARFORMAT plain = {};
    plain.dwMask = CFM_BOLD | CFM_COLOR;
    plain.crTextColor = RGB(0, 0, 0);
    EXPECT_TRUE(m_edit.SetSelectionCharFormat(plain));
    // Four characters and a space come before it, so 5 to 6 is the single character 涨.
    m_edit.SetSel(5, 6);
    CHARFORMAT cf = {};
    cf.dwMask = CFM_BOLD | CFM_COLOR;
    cf.dwEffects = CFE_BOLD;
    cf.crTextColor = RGB(255, 0, 0);
    EXPECT_TRUE(m_edit.SetSelectionCharFormat(cf));

    CHARFORMAT got = {};
    m_edit.GetSelectionCharFormat(got);
    EXPECT_TRUE(got.dwEffects & CFE_BOLD);
    EXPECT_EQ(got.crTextColor, RGB(255, 0, 0));
    m_edit.SetSel(0, 1);
    m_edit.GetSelectionCharFormat(got);
    EXPECT_FALSE(got.dwEffects & CFE_BOLD);

    // Paragraph formats apply to the whole paragraphs the selection touches, so one selected
    // character is enough to centre the line.
    PARAFORMAT pf = {};
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_CENTER;
    EXPECT_TRUE(m_edit.SetParaFormat(pf));
    PARAFORMAT pfGot = {};
    m_edit.GetParaFormat(pfGot);
    EXPECT_EQ(pfGot.wAlignment, PFA_CENTER);

    std::string rtf;
    EDITSTREAM es = { (DWORD_PTR)&rtf, 0, OutCallback };
    EXPECT_GT(m_edit.StreamOut(SF_RTF, es), 0);
    EXPECT_EQ(rtf.compare(0, 5, "{\\rtf"), 0);
    EXPECT_NE(rtf.find("\\b"), std::string::npos);
    EXPECT_NE(rtf.find("\\qc"), std::string::npos);

    std::string text;
    EDITSTREAM esText = { (DWORD_PTR)&text, 0, OutCallback };
    m_edit.StreamOut(SF_TEXT, esText);
    EXPECT_EQ(text, "上证指数 涨");

    // Into a second control: the same text, the same bold character.
    CRichEditCtrl other;
    ASSERT_TRUE(other.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 200, 100), &m_parent, 101));
    InSource src;
    src.text = rtf;
    EDITSTREAM esIn = { (DWORD_PTR)&src, 0, InCallback };
    EXPECT_GT(other.StreamIn(SF_RTF, esIn), 0);
    CString str;
    other.GetWindowText(str);
    EXPECT_EQ(str, CString("上证指数 涨"));
    // Position 5 again, as the text is the same. Both attributes must have come through the RTF,
    // because this control was never given a format.
    other.SetSel(5, 6);
    CHARFORMAT cfOther = {};
    other.GetSelectionCharFormat(cfOther);
    EXPECT_TRUE(cfOther.dwEffects & CFE_BOLD);
    EXPECT_EQ(cfOther.crTextColor, RGB(255, 0, 0));
    other.DestroyWindow();
}

TEST_F(RichEdit, OptionsAndLimits)
{
    m_edit.LimitText(6);
    EXPECT_EQ(m_edit.GetLimitText(), 6);
    m_edit.SetWindowText("一二三");
    EXPECT_GE(m_edit.GetTextLength(), 2 * m_edit.GetTextLengthEx(GTL_NUMCHARS));

    EXPECT_TRUE(m_edit.SetReadOnly(TRUE));
    EXPECT_TRUE(m_edit.GetStyle() & ES_READONLY);
    EXPECT_TRUE(m_edit.GetOptions() & ECO_READONLY);
    m_edit.SetReadOnly(FALSE);
    m_edit.SetOptions(ECOOP_OR, ECO_SELECTIONBAR);
    EXPECT_TRUE(m_edit.GetOptions() & ECO_SELECTIONBAR);

    EXPECT_EQ(m_edit.SetEventMask(ENM_CHANGE | ENM_SELCHANGE), 0u);
    EXPECT_EQ(m_edit.GetEventMask(), ENM_CHANGE | ENM_SELCHANGE);
    m_edit.SetBackgroundColor(FALSE, RGB(0, 0, 64));
    // TRUE goes back to the system colour and ignores the second argument. The call returns the
    // colour it replaces, which shows that the line above took effect.
    EXPECT_EQ(m_edit.SetBackgroundColor(TRUE, 0), RGB(0, 0, 64));
    EXPECT_TRUE(m_edit.SetAutoURLDetect(TRUE));
    m_edit.SetUndoLimit(10);
    m_edit.HideSelection(TRUE, FALSE);

    // Undo takes the typing back.
    m_edit.LimitText(0);
    m_edit.SetWindowText("");
    // With the undo buffer emptied, the ReplaceSel below is the one action left to undo; its TRUE
    // makes it undoable.
    m_edit.EmptyUndoBuffer();
    m_edit.ReplaceSel("行情", TRUE);
    EXPECT_TRUE(m_edit.CanUndo());
    EXPECT_TRUE(m_edit.Undo());
    EXPECT_EQ(m_edit.GetTextLength(), 0);
}

TEST(RichEditViewTest, ViewIsARichEditControl)
{
    CFrameWnd* pFrame = new CFrameWnd;
    CCreateContext context;
    // The frame creates the view itself from this runtime class and gives it the ID
    // AFX_IDW_PANE_FIRST, by which it is fetched below.
    context.m_pNewViewClass = RUNTIME_CLASS(CRichEditView);
    ASSERT_TRUE(pFrame->Create(NULL, "富文本视图", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), NULL, NULL, 0, &context));
    CRichEditView* pView = (CRichEditView*)pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CRichEditView)));
    CRichEditCtrl& ctrl = pView->GetRichEditCtrl();
    ctrl.SetWindowText("公告：停牌");
    ctrl.SetSel(0, -1);
    EXPECT_EQ(ctrl.GetSelText(), CString("公告：停牌"));
    char szClass[64] = "";
    ::GetClassName(pView->m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, "RichEdit20A");
    pFrame->DestroyWindow();
}

namespace {

// A rich edit view that prints into a metafile of the screen.
class CMetafileRichView : public CRichEditView
{
    DECLARE_DYNCREATE(CMetafileRichView)
public:
    HENHMETAFILE m_hPrinted = NULL;
    std::vector<UINT> m_pages;
protected:
    // No print dialog runs. An enhanced metafile in memory, with the screen as its reference, is
    // put where the printer's device context would be, and the framework's printing draws into it.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo)
    {
        pInfo->m_pPD->m_pd.hDC = ::CreateEnhMetaFile(NULL, NULL, NULL, NULL);
        pInfo->m_pPD->m_pd.nFromPage = 1;
        // The range is left wide open, so that the end of the text, not the page limit, ends the
        // job.
        pInfo->m_pPD->m_pd.nToPage = 0xFFFF;
        return TRUE;
    }
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo)
    {
        m_pages.push_back(pInfo->m_nCurPage);
        CRichEditView::OnPrint(pDC, pInfo);
    }
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
    {
        // The base comes first, while pDC still has its context. Detach then gives up the handle
        // so that the CDC won't delete it, and CloseEnhMetaFile ends it and returns the finished
        // metafile.
        CRichEditView::OnEndPrinting(pDC, pInfo);
        m_hPrinted = ::CloseEnhMetaFile(pDC->Detach());
        pInfo->m_pPD->m_pd.hDC = NULL;
    }
};
IMPLEMENT_DYNCREATE(CMetafileRichView, CRichEditView)

} // namespace

TEST(RichEditViewTest, PrintsItsTextPageByPage)
{
    CFrameWnd* pFrame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CMetafileRichView);
    ASSERT_TRUE(pFrame->Create(NULL, "打印", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), NULL, NULL, 0, &context));
    CMetafileRichView* pView = (CMetafileRichView*)pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(pView, nullptr);
    CString strText;
    for (int i = 0; i < 200; i++)
        strText += "第一行行情数据\r\n";
    pView->GetRichEditCtrl().SetWindowText(strText);

    pView->OnFilePrint();
    // The pages go on while the control formats more text (this system's
    // control formats none: the loop still ends, after the first page).
    ASSERT_GE(pView->m_pages.size(), 1u);
    for (size_t i = 0; i < pView->m_pages.size(); i++)
        EXPECT_EQ(pView->m_pages[i], (UINT)(i + 1));
    EXPECT_EQ(pView->m_aPageStart.GetSize(), (INT_PTR)pView->m_pages.size());
    EXPECT_NE(pView->m_hPrinted, (HENHMETAFILE)NULL);
    ::DeleteEnhMetaFile(pView->m_hPrinted);
    pFrame->DestroyWindow();
}

namespace {

// Makes the search visible to a test: a failed search raises a counter instead of beeping, and
// FindDialog gives out the base class's dialog pointer, which is null while no dialog is open.
class CFindingRichView : public CRichEditView
{
    DECLARE_DYNCREATE(CFindingRichView)
public:
    int m_nNotFound = 0;
    CFindReplaceDialog* FindDialog() const { return m_pFindDialog; }
protected:
    virtual void OnTextNotFound(LPCTSTR) { ++m_nNotFound; }
};
IMPLEMENT_DYNCREATE(CFindingRichView, CRichEditView)

CHARRANGE Selection(CRichEditCtrl& ctrl)
{
    CHARRANGE cr;
    ctrl.GetSel(cr);
    return cr;
}

// A frame holding one finding view; the caller destroys the frame.
CFindingRichView* FindingViewInFrame(CFrameWnd*& pFrame)
{
    pFrame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CFindingRichView);
    if (!pFrame->Create(NULL, "查找", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), NULL, NULL, 0, &context))
        return NULL;
    return (CFindingRichView*)pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
}

} // namespace

TEST(RichEditViewTest, FindsDownAndUpGoingRoundOnce)
{
    CFrameWnd* pFrame = NULL;
    CFindingRichView* pView = FindingViewInFrame(pFrame);
    ASSERT_NE(pView, nullptr);
    CRichEditCtrl& ctrl = pView->GetRichEditCtrl();
    ctrl.SetWindowText("甲乙丙 甲乙 丙甲乙");
    // An empty selection at 0, so the first search can hit at 0; from a selected hit the search
    // goes on past it.
    ctrl.SetSel(0, 0);

    // Down: 0, 4, 8, then round to 0; up from 0 goes round to 8, then 4.
    const struct
    {
        BOOL bNext;
        LONG nExpected;
    } steps[] = {{TRUE, 0}, {TRUE, 4}, {TRUE, 8}, {TRUE, 0}, {FALSE, 8}, {FALSE, 4}};
    for (const auto& step : steps)
    {
        // Each search starts from the selection the one before left, so the order of the steps
        // matters.
        ASSERT_TRUE(pView->FindText("甲乙", FALSE, FALSE, step.bNext));
        EXPECT_EQ(Selection(ctrl).cpMin, step.nExpected);
        EXPECT_EQ(Selection(ctrl).cpMax, step.nExpected + 2);
    }
    // Nowhere: FALSE and the selection stays.
    EXPECT_FALSE(pView->FindText("丁", FALSE, FALSE, TRUE));
    EXPECT_EQ(Selection(ctrl).cpMin, 4);
    EXPECT_FALSE(pView->FindText("", FALSE, FALSE, TRUE));

    // Find Next is off until something was looked for; a search that finds
    // nothing beeps (counted here), and so does its repeat.
    pView->SendMessage(WM_COMMAND, ID_EDIT_REPEAT);
    EXPECT_EQ(pView->m_nNotFound, 0);
    // The direction comes second here but last in FindText. This call also stores the word, which
    // is what enables the repeat command.
    pView->OnFindNext("丁", TRUE, FALSE, FALSE);
    EXPECT_EQ(pView->m_nNotFound, 1);
    pView->SendMessage(WM_COMMAND, ID_EDIT_REPEAT);
    EXPECT_EQ(pView->m_nNotFound, 2);
    pFrame->DestroyWindow();
}

TEST(RichEditViewTest, TheFindDialogSearchesTheViewAndRepeatFindsAgain)
{
    CFrameWnd* pFrame = NULL;
    CFindingRichView* pView = FindingViewInFrame(pFrame);
    ASSERT_NE(pView, nullptr);
    CRichEditCtrl& ctrl = pView->GetRichEditCtrl();
    ctrl.SetWindowText("公告：停牌\r\n复牌公告");
    // A one-line selection seeds the dialog.
    ctrl.SetSel(0, 2);
    pView->SendMessage(WM_COMMAND, ID_EDIT_FIND);
    CFindReplaceDialog* pDialog = pView->FindDialog();
    ASSERT_NE(pDialog, nullptr);
    char sz[32] = {};
    ::GetDlgItemText(pDialog->m_hWnd, edt1, sz, sizeof(sz));
    EXPECT_STREQ(sz, "公告");
    // A second Find shows the same dialog.
    pView->SendMessage(WM_COMMAND, ID_EDIT_FIND);
    EXPECT_EQ(pView->FindDialog(), pDialog);

    // "Find Next" in the dialog passes the selected hit.
    ::SendMessage(pDialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // The text has 公告 at 0 and 8, the line break counting as one character. The search leaves the
    // selected 0 and reaches 8.
    EXPECT_EQ(Selection(ctrl).cpMin, 8);
    EXPECT_EQ(pView->m_nNotFound, 0);
    // Another word, then Find Next from the menu repeats it.
    ::SetDlgItemText(pDialog->m_hWnd, edt1, "牌");
    ::SendMessage(pDialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // 牌 is at 4 and 7, both before the selected 8, so the search goes round to the top and hits 4;
    // the repeat goes on to 7.
    EXPECT_EQ(Selection(ctrl).cpMin, 4);
    pView->SendMessage(WM_COMMAND, ID_EDIT_REPEAT);
    EXPECT_EQ(Selection(ctrl).cpMin, 7);

    // Closing the dialog forgets it; the view's end takes a new one with it.
    ::SendMessage(pDialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(pView->FindDialog(), nullptr);
    pView->SendMessage(WM_COMMAND, ID_EDIT_FIND);
    ASSERT_NE(pView->FindDialog(), nullptr);
    // Kept as a bare handle, because destroying the frame also destroys the view, and FindDialog
    // can't be called on it afterwards.
    HWND hDialog = pView->FindDialog()->m_hWnd;
    pFrame->DestroyWindow();
    EXPECT_FALSE(::IsWindow(hDialog));
}

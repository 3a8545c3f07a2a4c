// Documents, their frames and views: creation through the templates,
// closing, window numbering and titles, view updates.
#include "FrameTestApp.h"

namespace {

// Views and documents that die are counted in g_log, and message boxes in TestApp(), so a test can
// check what happened after the objects themselves are gone.
class DocumentLife : public MdiFixture
{
protected:
    // A std::string compares by value with the expected literals and prints readably when a check
    // fails.
    static std::string TextOf(CWnd* pWnd)
    {
        CString str;
        pWnd->GetWindowText(str);
        return std::string((LPCTSTR)str);
    }
    int OpenDocuments() { return m_pDocManager->GetOpenDocumentCount(); }
};

TEST_F(DocumentLife, ATemplateMakesDocumentFrameAndViewTogether)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetDocTemplate(), m_pTextTemplate);
    EXPECT_EQ(CString(pDoc->GetTitle()), CString("文本1"));

    CView* pView = FirstView(pDoc);
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CTextView)));
    // The view carries the ID of the frame's first pane, by which the frame finds the window that
    // fills its client area.
    EXPECT_EQ(pView->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(pView->GetDocument(), pDoc);
    // The initial update is an update from nobody.
    EXPECT_EQ(((CTextView*)pView)->m_nUpdates, 1);
    EXPECT_EQ(((CTextView*)pView)->m_pLastSender, nullptr);

    CMDIChildWnd* pFrame = FrameOf(pDoc);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->IsKindOf(RUNTIME_CLASS(CTextFrame)));
    EXPECT_EQ(pFrame->GetActiveView(), pView);
    EXPECT_EQ(pFrame->GetActiveDocument(), pDoc);
    EXPECT_EQ(pFrame->GetMDIFrame(), m_pMainFrame);
    // The window parent is the MDI client, not the main frame, so GetMDIFrame has to look past one
    // level.
    EXPECT_EQ(::GetParent(pFrame->m_hWnd), m_pMainFrame->m_hWndMDIClient);

    // The main frame hands everything to the active child.
    EXPECT_EQ(m_pMainFrame->MDIGetActive(), pFrame);
    EXPECT_EQ(m_pMainFrame->GetActiveFrame(), pFrame);
    // The view belongs to the child frame. Code that wants it from the main frame has to go
    // through GetActiveFrame first.
    EXPECT_EQ(m_pMainFrame->GetActiveView(), nullptr);

    // The child shows the template's menu on the main frame; the titles
    // name the document.
    EXPECT_EQ(::GetMenu(m_pMainFrame->m_hWnd), m_pTextTemplate->m_hMenuShared);
    EXPECT_EQ(TextOf(pFrame), "文本1");
    EXPECT_EQ(TextOf(m_pMainFrame), "测试程序 - 文本1");

    // The next untitled document takes the next number.
    CTextDoc* pDoc2 = NewTextDoc();
    ASSERT_NE(pDoc2, nullptr);
    // The number goes up with each untitled document, so two open ones can be told apart by title.
    EXPECT_EQ(CString(pDoc2->GetTitle()), CString("文本2"));
    EXPECT_EQ(OpenDocuments(), 2);
}

TEST_F(DocumentLife, TheWindowMenuListsTheChildren)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    // The menu asked about is the template's, as that is the one shown while a text document is
    // active.
    HMENU hWindowMenu = m_pMainFrame->GetWindowMenuPopup(m_pTextTemplate->m_hMenuShared);
    ASSERT_NE(hWindowMenu, (HMENU)NULL);
    EXPECT_NE(::GetMenuState(hWindowMenu, ID_WINDOW_NEW, MF_BYCOMMAND), (UINT)-1);

    // Starts empty, so that a missing menu item makes the search below fail instead of reading
    // junk.
    char sz[128] = "";
    ::GetMenuString(hWindowMenu, AFX_IDM_FIRST_MDICHILD, sz, sizeof(sz), MF_BYCOMMAND);
    // Searched for and not compared, because Windows puts a number in front of the child's title.
    EXPECT_NE(strstr(sz, "文本1"), nullptr) << sz;
    // The main frame's own menu has a Window menu too.
    EXPECT_NE(m_pMainFrame->GetWindowMenuPopup(m_pMainFrame->m_hMenuDefault), (HMENU)NULL);
    // No menu gives no popup, so callers may pass NULL.
    EXPECT_EQ(m_pMainFrame->GetWindowMenuPopup(NULL), (HMENU)NULL);
}

TEST_F(DocumentLife, FileNewUsesTheFirstTemplate)
{
    // More than one template is registered, yet the first one makes the document.
    m_pDocManager->OnFileNew();
    PumpMessages();
    ASSERT_EQ(m_pDocManager->GetOpenDocumentCount(), 1);
    CMDIChildWnd* pChild = m_pMainFrame->MDIGetActive();
    ASSERT_NE(pChild, nullptr);
    EXPECT_TRUE(pChild->GetActiveDocument()->IsKindOf(RUNTIME_CLASS(CTextDoc)));

    // Without templates there is nothing to make: the user is told.
    CDocManager empty;
    // This manager is a local one with no templates; the fixture's own is not touched.
    empty.OnFileNew();
    EXPECT_EQ(TestApp().m_nMessageBoxes, 1);
    EXPECT_EQ(TestApp().m_strLastPrompt, CString("建立空文档失败。"));
}

TEST_F(DocumentLife, ClosingTheFrameDeletesViewAndDocumentOnce)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    CMDIChildWnd* pFrame = FrameOf(pDoc);
    // The frame object goes with its window, so the handle is kept to ask about it afterwards.
    HWND hWndFrame = pFrame->m_hWnd;

    pFrame->SendMessage(WM_CLOSE);
    PumpMessages();

    EXPECT_FALSE(::IsWindow(hWndFrame));
    // Exactly one each: closing runs through frame, view and document, and none may be deleted
    // twice or left over.
    EXPECT_EQ(g_log.textViewsDeleted, 1);
    EXPECT_EQ(g_log.textDocsDeleted, 1);
    EXPECT_EQ(OpenDocuments(), 0);
    // The document was not modified, so nobody is asked.
    EXPECT_EQ(TestApp().m_nMessageBoxes, 0);

    // With no child left the main frame's own menu and title come back.
    EXPECT_EQ(::GetMenu(m_pMainFrame->m_hWnd), m_pMainFrame->m_hMenuDefault);
    EXPECT_EQ(TextOf(m_pMainFrame), "测试程序");
    EXPECT_EQ(m_pMainFrame->MDIGetActive(), nullptr);
}

TEST_F(DocumentLife, TheDocumentLivesUntilItsLastFrameCloses)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    CMDIChildWnd* pFrame1 = FrameOf(pDoc);

    // A second window on the same document.
    m_pMainFrame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    // Queued messages are handled first, so that the new window and the titles have settled.
    PumpMessages();
    ASSERT_EQ(pDoc->m_viewList.GetCount(), 2);
    CMDIChildWnd* pFrame2 = m_pMainFrame->MDIGetActive();
    ASSERT_NE(pFrame2, pFrame1);
    // The window number appears while the document has more than one window. Once the first
    // closes, the other goes back to the plain title, as checked below.
    EXPECT_EQ(TextOf(pFrame1), "文本1:1");
    EXPECT_EQ(TextOf(pFrame2), "文本1:2");

    // Another frame shows the document: no question, the document stays.
    pDoc->SetModifiedFlag();
    pFrame1->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_EQ(TestApp().m_nMessageBoxes, 0);
    EXPECT_EQ(g_log.textViewsDeleted, 1);
    EXPECT_EQ(g_log.textDocsDeleted, 0);
    EXPECT_EQ(pDoc->m_viewList.GetCount(), 1);
    EXPECT_EQ(TextOf(pFrame2), "文本1");

    // This is now the last frame and the document is still modified, so the question comes here.
    // No throws the changes away and lets the close go on.
    TestApp().m_nAnswer = IDNO;
    pFrame2->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_EQ(TestApp().m_nMessageBoxes, 1);
    EXPECT_EQ(g_log.textViewsDeleted, 2);
    EXPECT_EQ(g_log.textDocsDeleted, 1);
}

TEST_F(DocumentLife, AModifiedDocumentAsksBeforeItsFrameCloses)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    CMDIChildWnd* pFrame = FrameOf(pDoc);
    pDoc->SetModifiedFlag();

    // Cancel must stop the close before anything is destroyed; window and document both stay.
    TestApp().m_nAnswer = IDCANCEL;
    pFrame->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_EQ(TestApp().m_nMessageBoxes, 1);
    EXPECT_NE(TestApp().m_strLastPrompt.Find("文本1"), -1);
    EXPECT_TRUE(::IsWindow(pFrame->m_hWnd));
    EXPECT_EQ(g_log.textDocsDeleted, 0);

    // The document is still modified after the cancel, so the second close asks again.
    TestApp().m_nAnswer = IDNO;
    pFrame->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_EQ(g_log.textDocsDeleted, 1);
    EXPECT_EQ(g_log.textViewsDeleted, 1);
}

TEST_F(DocumentLife, ClosingTheDocumentDestroysAllItsFrames)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    // Two more windows besides the one from the template make three views on one document.
    m_pMainFrame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    m_pMainFrame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    PumpMessages();
    ASSERT_EQ(pDoc->m_viewList.GetCount(), 3);

    // File Close is the document's command.
    m_pMainFrame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    PumpMessages();
    // Three views go but one document: losing its last view and being closed must not delete it
    // twice.
    EXPECT_EQ(g_log.textViewsDeleted, 3);
    EXPECT_EQ(g_log.textDocsDeleted, 1);
    EXPECT_EQ(m_pMainFrame->MDIGetActive(), nullptr);
}

TEST_F(DocumentLife, CloseAllDocumentsEmptiesEveryTemplate)
{
    ASSERT_NE(NewTextDoc(), nullptr);
    ASSERT_NE(NewTextDoc(), nullptr);
    ASSERT_NE(m_pPictTemplate->OpenDocumentFile(NULL), nullptr);
    EXPECT_EQ(OpenDocuments(), 3);

    m_pDocManager->CloseAllDocuments(FALSE);
    PumpMessages();
    EXPECT_EQ(OpenDocuments(), 0);
    // Three documents were open, but one came from the picture template and does not count among
    // the text documents.
    EXPECT_EQ(g_log.textDocsDeleted, 2);
    EXPECT_EQ(g_log.textViewsDeleted, 2);
    // Looks at the client window itself, so a frame of either template left behind would be found.
    EXPECT_EQ(::GetWindow(m_pMainFrame->m_hWndMDIClient, GW_CHILD), (HWND)NULL);
}

TEST_F(DocumentLife, ClosingTheMainFrameSavesOrKeepsEverything)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag();

    // One refusal keeps the whole application open, main window included.
    TestApp().m_nAnswer = IDCANCEL;
    m_pMainFrame->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_TRUE(::IsWindow(m_pMainFrame->m_hWnd));
    EXPECT_EQ(g_log.textDocsDeleted, 0);

    TestApp().m_nAnswer = IDNO;
    // Taken before the close, because m_pMainFrame cannot be used to ask for it afterwards.
    HWND hWndMain = m_pMainFrame->m_hWnd;
    m_pMainFrame->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_FALSE(::IsWindow(hWndMain));
    EXPECT_EQ(g_log.textDocsDeleted, 1);
    EXPECT_EQ(g_log.textViewsDeleted, 1);
    // Cleared so that the member does not go on pointing at a deleted object.
    m_pMainFrame = NULL;   // deleted with its window
}

TEST_F(DocumentLife, UpdateAllViewsReachesEveryViewButTheSender)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    m_pMainFrame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    m_pMainFrame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    PumpMessages();

    POSITION pos = pDoc->GetFirstViewPosition();
    CTextView* pViews[3];
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(pos, (POSITION)NULL);
        pViews[i] = (CTextView*)pDoc->GetNextView(pos);
        // The initial update has already been counted, so the counter starts again from 0.
        pViews[i]->m_nUpdates = 0;
    }
    // GetNextView moves the position on, and after the third view it is NULL: the list holds
    // exactly three.
    EXPECT_EQ(pos, (POSITION)NULL);

    // The sender is the middle view, so views on both sides of it in the list must still be
    // reached.
    pDoc->UpdateAllViews(pViews[1], 42);
    EXPECT_EQ(pViews[0]->m_nUpdates, 1);
    EXPECT_EQ(pViews[1]->m_nUpdates, 0);
    EXPECT_EQ(pViews[2]->m_nUpdates, 1);
    EXPECT_EQ(pViews[0]->m_lLastHint, 42);
    // The receivers learn who sent the update, along with the hint.
    EXPECT_EQ(pViews[2]->m_pLastSender, pViews[1]);

    // Without a sender every view hears it.
    pDoc->UpdateAllViews(NULL, 7);
    EXPECT_EQ(pViews[1]->m_nUpdates, 1);
    EXPECT_EQ(pViews[1]->m_lLastHint, 7);
}

TEST_F(DocumentLife, MDIOperationsActivateAndMaximiseChildren)
{
    CTextDoc* pDoc1 = NewTextDoc();
    CTextDoc* pDoc2 = NewTextDoc();
    ASSERT_NE(pDoc1, nullptr);
    ASSERT_NE(pDoc2, nullptr);
    CMDIChildWnd* pFrame1 = FrameOf(pDoc1);
    CMDIChildWnd* pFrame2 = FrameOf(pDoc2);
    // The child made last is the active one.
    EXPECT_EQ(m_pMainFrame->MDIGetActive(), pFrame2);

    m_pMainFrame->MDIActivate(pFrame1);
    EXPECT_EQ(m_pMainFrame->MDIGetActive(), pFrame1);
    EXPECT_EQ(TextOf(m_pMainFrame), "测试程序 - 文本1");
    // With two children the next one after the first is the second.
    m_pMainFrame->MDINext();
    EXPECT_EQ(m_pMainFrame->MDIGetActive(), pFrame2);

    // Starts as TRUE, so FALSE below shows that the call wrote the answer.
    BOOL bMaximized = TRUE;
    m_pMainFrame->MDIGetActive(&bMaximized);
    EXPECT_FALSE(bMaximized);
    HWND hWndClient = m_pMainFrame->m_hWndMDIClient;
    EXPECT_NE(::GetWindowLong(hWndClient, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    pFrame2->MDIMaximize();
    m_pMainFrame->MDIGetActive(&bMaximized);
    EXPECT_TRUE(bMaximized);
    // A maximised child (whose view draws the edge) takes the client's edge.
    EXPECT_EQ(::GetWindowLong(hWndClient, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    // Restoring has to give the client its edge back, not just change the child's size.
    m_pMainFrame->MDIRestore(pFrame2);
    m_pMainFrame->MDIGetActive(&bMaximized);
    EXPECT_FALSE(bMaximized);
    EXPECT_NE(::GetWindowLong(hWndClient, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);

    // Cascading keeps both children, the active one in front.
    m_pMainFrame->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE);
    EXPECT_EQ(m_pMainFrame->MDIGetActive(), pFrame2);
    EXPECT_TRUE(::IsWindowVisible(pFrame1->m_hWnd));
}

} // namespace

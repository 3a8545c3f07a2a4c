// Views that are controls: an edit view whose document is its text.
#include "FrameTestApp.h"
#include "fw/EditView.h"
#include "fw/Edit.h"
#include "fw/files/TempFolder.h"

namespace {

// A document whose file is the plain text of its edit view.
class CNoteDoc : public CDocument
{
    // Lets the template create the document from its run-time class.
    DECLARE_DYNCREATE(CNoteDoc)
public:
    // The document keeps no text of its own: both loading and saving go through the first view.
    // Without an edit view nothing is read or written, so the view has to exist before the file is
    // loaded.
    virtual void Serialize(CArchive& ar)
    {
        POSITION pos = GetFirstViewPosition();
        CView* pView = pos != NULL ? GetNextView(pos) : NULL;
        if (pView != NULL && pView->IsKindOf(RUNTIME_CLASS(CEditView)))
            ((CEditView*)pView)->SerializeRaw(ar);
    }
};
IMPLEMENT_DYNCREATE(CNoteDoc, CDocument)

class EditViewTest : public MdiFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first, since the document manager used below comes from it.
        MdiFixture::SetUp();
        m_pNoteTemplate = new CMultiDocTemplate(IDR_EDITTYPE, RUNTIME_CLASS(CNoteDoc),
            RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CEditView));
        m_pDocManager->AddDocTemplate(m_pNoteTemplate);
    }
    // NULL when the first view is missing or is of another class, so the cast is made after the
    // check.
    static CEditView* EditViewOf(CDocument* pDoc)
    {
        CView* pView = FirstView(pDoc);
        return pView != NULL && pView->IsKindOf(RUNTIME_CLASS(CEditView)) ? (CEditView*)pView : NULL;
    }

    CMultiDocTemplate* m_pNoteTemplate = NULL;
    TempFolder m_folder;
};

TEST_F(EditViewTest, TheViewIsAMultiLineEditControl)
{
    CDocument* pDoc = m_pNoteTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(pDoc, nullptr);
    CEditView* pView = EditViewOf(pDoc);
    ASSERT_NE(pView, nullptr);

    char szClass[32];
    ::GetClassName(pView->m_hWnd, szClass, sizeof(szClass));
    // Compared without regard to case, as window class names are.
    EXPECT_EQ(lstrcmpi(szClass, "Edit"), 0) << szClass;
    EXPECT_NE(pView->GetStyle() & ES_MULTILINE, 0u);
    EXPECT_NE(pView->GetStyle() & WS_VSCROLL, 0u);
    EXPECT_EQ(pView->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);

    // Typing makes the document modified.
    EXPECT_FALSE(pDoc->IsModified());
    // The control reports this change as it does typing, and that report is what marks the
    // document.
    pView->GetEditCtrl().ReplaceSel("新的一行");
    EXPECT_TRUE(pDoc->IsModified());
    // strlen counts bytes, and each of these characters takes more than one, so the length is in
    // bytes, not characters.
    EXPECT_EQ(pView->GetBufferLength(), (UINT)strlen("新的一行"));
}

TEST_F(EditViewTest, TheTextIsTheFile)
{
    std::string strPath = m_folder / "便笺.tqe";
    CDocument* pDoc = m_pNoteTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(pDoc, nullptr);
    ::SetWindowText(EditViewOf(pDoc)->m_hWnd, "第一行\r\n第二行");
    ASSERT_TRUE(pDoc->DoSave(strPath.c_str()));
    // Exact equality: no length prefix, no terminator, and the line end as it stood in the
    // control.
    EXPECT_EQ(TempFolder::ReadFile(strPath), std::string("第一行\r\n第二行"));
    // Closed so that the opening below has to read the file rather than find this document still
    // open.
    pDoc->OnCloseDocument();

    // Different text from what was saved, so a match can come just from the disk.
    TempFolder::WriteFile(strPath, "读回的文字");
    CDocument* pOpened = m_pDocManager->OpenDocumentFile(strPath.c_str());
    ASSERT_NE(pOpened, nullptr);
    ASSERT_TRUE(pOpened->IsKindOf(RUNTIME_CLASS(CNoteDoc)));
    char sz[64];
    ::GetWindowText(EditViewOf(pOpened)->m_hWnd, sz, sizeof(sz));
    EXPECT_STREQ(sz, "读回的文字");
    // Filling the control while loading must not count as an edit.
    EXPECT_FALSE(pOpened->IsModified());
}

} // namespace

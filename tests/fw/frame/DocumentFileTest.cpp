// Documents read and written through archives; opening files through the
// document manager.
#include "FrameTestApp.h"
#include "fw/files/TempFolder.h"

namespace {

// Each test has its own folder, so a file name used in one cannot meet a file left by another.
class DocumentFile : public MdiFixture
{
protected:
    TempFolder m_folder;
    int OpenDocuments() { return m_pDocManager->GetOpenDocumentCount(); }
};

TEST_F(DocumentFile, SavedContentsComeBackWhenTheFileIsOpened)
{
    std::string strPath = m_folder / "行情.tqt";
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    pDoc->m_strText = "中文内容 ABC";
    pDoc->m_nValue = 7;
    pDoc->SetModifiedFlag();

    ASSERT_TRUE(pDoc->DoSave(strPath.c_str()));
    EXPECT_FALSE(pDoc->IsModified());
    // After a save to a path the title is the file name, in place of the untitled name.
    EXPECT_EQ(CString(pDoc->GetTitle()), CString("行情.tqt"));
    EXPECT_EQ(pDoc->GetPathName().CompareNoCase(strPath.c_str()), 0);
    // The document must be gone before the path is opened again; otherwise the manager would hand
    // back the open one and the file would not be read.
    pDoc->OnCloseDocument();
    EXPECT_EQ(OpenDocuments(), 0);

    CDocument* pOpened = m_pDocManager->OpenDocumentFile(strPath.c_str());
    ASSERT_NE(pOpened, nullptr);
    ASSERT_TRUE(pOpened->IsKindOf(RUNTIME_CLASS(CTextDoc)));
    CTextDoc* pTextDoc = (CTextDoc*)pOpened;
    EXPECT_EQ(pTextDoc->m_strText, CString("中文内容 ABC"));
    EXPECT_EQ(pTextDoc->m_nValue, 7);
    EXPECT_FALSE(pTextDoc->IsModified());
    EXPECT_EQ(CString(pTextDoc->GetTitle()), CString("行情.tqt"));
    EXPECT_NE(FrameOf(pTextDoc), nullptr);

    // The same path again: the open document, no second one.
    EXPECT_EQ(m_pDocManager->OpenDocumentFile(strPath.c_str()), pOpened);
    // A path in quotation marks must lead to the same open document, so the quotes cannot take
    // part in the comparison.
    std::string strQuoted = "\"" + strPath + "\"";
    EXPECT_EQ(m_pDocManager->OpenDocumentFile(strQuoted.c_str()), pOpened);
    EXPECT_EQ(OpenDocuments(), 1);
}

TEST_F(DocumentFile, TheExtensionChoosesTheTemplate)
{
    struct Case
    {
        const char* name;
        CRuntimeClass* pDocClass;
    };
    // The files are empty, so the choice rests on the name alone, and an empty file must still
    // open as a document.
    const Case cases[] = {
        { "a.tqt", RUNTIME_CLASS(CTextDoc) },
        { "b.tqp", RUNTIME_CLASS(CPictDoc) },
        { "c.TQQ", RUNTIME_CLASS(CPictDoc) },   // second extension, any case
        { "d.other", RUNTIME_CLASS(CTextDoc) }, // no match: the first template tries
    };
    for (const Case& c : cases)
    {
        std::string strPath = m_folder / c.name;
        TempFolder::WriteFile(strPath, "");
        CDocument* pDoc = m_pDocManager->OpenDocumentFile(strPath.c_str());
        ASSERT_NE(pDoc, nullptr) << c.name;
        EXPECT_TRUE(pDoc->IsKindOf(c.pDocClass)) << c.name;
    }
}

TEST_F(DocumentFile, ADamagedFileOpensNoDocument)
{
    std::string strPath = m_folder / "damaged.tqt";
    // The explicit length keeps the zero bytes; built from the literal alone, the string would end
    // after its first byte.
    TempFolder::WriteFile(strPath, std::string("\x09\x00\x00", 3));   // a cut-off string

    EXPECT_EQ(m_pDocManager->OpenDocumentFile(strPath.c_str()), nullptr);
    // Messages still queued are handled before the counts are read.
    PumpMessages();
    // One failure gives one message, and nothing half made stays behind: document, view and frame
    // are all gone.
    EXPECT_EQ(TestApp().m_nMessageBoxes, 1);
    EXPECT_EQ(OpenDocuments(), 0);
    EXPECT_EQ(g_log.textDocsDeleted, 1);   // the document made for the file
    EXPECT_EQ(g_log.textViewsDeleted, 1);
    EXPECT_EQ(m_pMainFrame->MDIGetActive(), nullptr);
}

TEST_F(DocumentFile, AMissingFileIsReported)
{
    std::string strPath = m_folder / "missing.tqt";
    EXPECT_EQ(m_pDocManager->OpenDocumentFile(strPath.c_str()), nullptr);
    PumpMessages();
    EXPECT_EQ(TestApp().m_nMessageBoxes, 1);
    // The prompt has to name the file, so that the user knows which one was meant.
    EXPECT_NE(TestApp().m_strLastPrompt.Find("missing.tqt"), -1);
    EXPECT_EQ(OpenDocuments(), 0);
}

TEST_F(DocumentFile, SavingToAFolderThatDoesNotExistFails)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag();
    std::string strPath = m_folder / "no such folder\\x.tqt";
    EXPECT_FALSE(pDoc->OnSaveDocument(strPath.c_str()));
    EXPECT_EQ(TestApp().m_nMessageBoxes, 1);
    // A failed save keeps the flag, so the changes still count as unsaved.
    EXPECT_TRUE(pDoc->IsModified());
}

TEST_F(DocumentFile, SaveModifiedWithYesWritesTheFile)
{
    std::string strPath = m_folder / "yes.tqt";
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    // This first save gives the document its path, so that SaveModified can write without asking
    // for a name.
    ASSERT_TRUE(pDoc->DoSave(strPath.c_str()));
    pDoc->m_strText = "改过";
    pDoc->SetModifiedFlag();

    // The answer the test application gives to the next message box, in place of a user.
    TestApp().m_nAnswer = IDYES;
    EXPECT_TRUE(pDoc->SaveModified());
    EXPECT_FALSE(pDoc->IsModified());

    CTextDoc check;
    // The document is on the stack, so it must not delete itself when it is closed.
    check.m_bAutoDelete = FALSE;
    ASSERT_TRUE(check.OnOpenDocument(strPath.c_str()));
    EXPECT_EQ(check.m_strText, CString("改过"));
}

// A document whose save stops part-way, after writing some of its bytes,
// when asked to.
class CCutDoc : public CDocument
{
public:
    CString m_strText;
    bool m_bCut = false;
    virtual void Serialize(CArchive& ar)
    {
        if (ar.IsLoading())
        {
            ar >> m_strText;
            return;
        }
        ar << m_strText;
        if (m_bCut)
        {
            // Sends the bytes written so far on to the file before the throw. Without it the
            // failure could come while they were still in the archive's buffer, and the test would
            // not show a half-written file.
            ar.Flush();
            AfxThrowArchiveException(CArchiveException::genericException);
        }
    }
};

// The files that a pattern finds.
int FilesIn(const std::string& strPattern)
{
    // Counts files, not folders: the pattern "*" also finds "." and "..", which carry the
    // directory attribute. A pattern that finds nothing gives 0.
    int n = 0;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(strPattern.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    do
        n += (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return n;
}

TEST_F(DocumentFile, ASaveThatStopsPartWayLeavesTheOldFileWhole)
{
    std::string strPath = m_folder / "page.tqt";
    CCutDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_strText = CString('a', 5000);
    // With m_bCut still false this save is complete and sets the contents that must survive.
    ASSERT_TRUE(doc.OnSaveDocument(strPath.c_str()));
    const std::string strOld = TempFolder::ReadFile(strPath);

    // The new, longer contents stop after their first bytes went out.
    doc.m_strText = CString('b', 9000);
    doc.m_bCut = true;
    EXPECT_FALSE(doc.OnSaveDocument(strPath.c_str()));
    EXPECT_EQ(TempFolder::ReadFile(strPath), strOld);
    // One file means that the failed save left neither a partial copy nor a temporary file beside
    // the old one.
    EXPECT_EQ(FilesIn(m_folder / "*"), 1) << "the half-written file is gone";

    // A whole save replaces it.
    doc.m_bCut = false;
    // The same object saves again, so the failure must not have left it, or the file, unusable.
    ASSERT_TRUE(doc.OnSaveDocument(strPath.c_str()));
    CCutDoc check;
    check.m_bAutoDelete = FALSE;
    ASSERT_TRUE(check.OnOpenDocument(strPath.c_str()));
    EXPECT_EQ(check.m_strText, CString('b', 9000));
    EXPECT_EQ(FilesIn(m_folder / "*"), 1);
}

} // namespace

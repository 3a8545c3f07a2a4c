// CKqDoc: the document of a page. A page file (.qte) holds the number of
// the document's views (16 bits), the format version (16 bits, 4 when
// written), each view's content in view-list order, then the page frame's.
#pragma once
#include "fw/afxwin.h"

class CPageDefine;
class CKqChildFrame;

// The page frame of a document: its first view's parent frame when that
// is a page frame, else null.
CKqChildFrame* GetDocumentPageFrame(CDocument* pDoc);

// The format version of the page file read or written last.
extern short PageFileVersion;

enum
{
    PAGE_FILE_VERSION = 5,
    // Modes of CKqDoc::SavePageFile.
    PAGE_SAVE_IF_OVERWRITABLE = 1,
    PAGE_SAVE_ALWAYS = 2,
    PAGE_SAVE_AND_CLOSE = 4,
};

class CKqDoc : public CDocument
{
    DECLARE_DYNCREATE(CKqDoc)
public:
    CKqDoc();
    virtual ~CKqDoc();

    virtual void Serialize(CArchive& ar);
    // A page document has no title of its own.
    virtual void SetTitle(LPCTSTR lpszTitle);
    virtual void OnChangedViewList();
    // Reads the page file with request sending switched off. A file that
    // throws while read is left as it is (never renamed or deleted) and the
    // user is told; a page file of the store (SelfDir\<name>.qte) has its
    // bytes copied aside as <file>.bad (see CopyDamagedFileAside), named in
    // the run log. An empty file opens the page's default views. loadOk.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);

    // Saves the page to the definition's page file (modes above); 1 saved.
    BOOL SavePageFile(const CPageDefine* pDefine, int nMode);
    // Whether a save would write the page as it is now (a page document may
    // keep its page only in some states); when not, *pstrWhy (if given)
    // tells the user why and what to do.
    virtual BOOL CanSavePage(CString* pstrWhy = NULL);

    int m_nLoadOk;   // 0 once a page file did not fit the views

protected:
    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    DECLARE_MESSAGE_MAP()
};

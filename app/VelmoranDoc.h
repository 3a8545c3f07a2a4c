// CVelmoranDoc: the page document of the program's page templates. Closing
// it saves nothing; a generic security page (page type -1) is saved only
// while its page view shows a K-line page (page kind 4 or 5).
#pragma once
#include "pages/KqDoc.h"

class CVelmoranDoc : public CKqDoc
{
    DECLARE_DYNCREATE(CVelmoranDoc)
public:
    CVelmoranDoc();
    virtual ~CVelmoranDoc();

    virtual BOOL OnNewDocument();
    // The plain close: the frames go, then the document; no page is saved.
    virtual void OnCloseDocument();
    // The generic security page (type -1) is kept only while its chart is a
    // K-line page: in any other state it is not saved.
    virtual BOOL CanSavePage(CString* pstrWhy = NULL);
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    virtual HMENU GetDefaultMenu();

protected:
    DECLARE_MESSAGE_MAP()
};

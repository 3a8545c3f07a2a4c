// CKqDocManager: the document manager of the pages. It owns the page
// templates; PageTemplateMap finds a page type's template. The three roads
// by which a page opens: by type (OpenPageByType), by name (OpenPageByName)
// and at start-up (OnFileNew).
#pragma once
#include "fw/afxwin.h"

class CKqMultiDocTemplate;
class CKqChildFrame;

class CKqDocManager : public CDocManager
{
    DECLARE_DYNAMIC(CKqDocManager)
public:
    CKqDocManager();
    virtual ~CKqDocManager();

    // Enters the template under the page type (kept as 16 bits: -1 is
    // 0xFFFF); null and nothing stored for a null template.
    static CKqMultiDocTemplate* RegisterPageTemplate(long nPageType, CKqMultiDocTemplate* pTemplate);
    // Writes [System] LastOpenDoc, cleans the path up and opens it with the
    // split-page template.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    // The start page; the quote board when it cannot open.
    virtual void OnFileNew();
    virtual void OnFileOpen();
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    // The page folder SelfDir\.
    virtual CString GetPageDir();
};

// The template of a page type, or null.
CKqMultiDocTemplate* FindPageTemplate(long nPageType);
// Forgets every entry (the templates belong to the document manager, which
// leaves the map alone when it goes).
void ClearPageTemplateMap();

// The frame of a page type: the open frame of a system page of the type
// (activated when bOpen), else with bOpen a new one; null otherwise. Only
// for page type -1 and a new frame the view command runs (the command
// pointer's, or 30013 with the argument). The fifth value is not used.
CKqChildFrame* OpenPageByType(long nPageType, int bOpen, void* pArgument, const UINT* pCommand, void* pUnused);
CKqChildFrame* FindOrOpenPageFrame(CKqMultiDocTemplate* pTemplate, long nPageType, int bOpen, void* pArgument,
                                   const UINT* pCommand);
// Opens the page of a name (empty: the start page); 1 opened. The quote
// board's own name is not opened here. A user page that fails to open
// leaves the store only when its page file is gone.
int OpenPageByName(LPCSTR lpszName, CKqChildFrame** ppFrame = NULL);

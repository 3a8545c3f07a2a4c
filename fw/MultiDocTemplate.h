// CMultiDocTemplate: any number of documents, each in its own MDI child
// frame; the menu and accelerators of the resource id are shared by the
// frames of the template.
#pragma once
#include "fw/DocTemplate.h"
#include "fw/PtrList.h"

class CMultiDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CMultiDocTemplate)

public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    virtual ~CMultiDocTemplate();

    virtual void LoadTemplate();
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual POSITION GetFirstDocPosition() const;
    virtual CDocument* GetNextDoc(POSITION& rPos) const;
    // A new document in a new frame, read from lpszPathName or new.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE);
    // "<document name><n>" with the next untitled number.
    virtual void SetDefaultTitle(CDocument* pDocument);

    HMENU m_hMenuShared;
    HACCEL m_hAccelTable;

protected:
    CPtrList m_docList;
    int m_nUntitledCount;
};

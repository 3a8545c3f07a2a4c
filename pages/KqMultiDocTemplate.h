// CKqMultiDocTemplate: the template of a page: page document, page frame
// and view class. It opens a page file with the page's definition and
// activates a page that is already open under its name.
#pragma once
#include "fw/afxwin.h"

class CPageDefine;

class CKqMultiDocTemplate : public CMultiDocTemplate
{
    DECLARE_DYNAMIC(CKqMultiDocTemplate)
public:
    CKqMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                        CRuntimeClass* pViewClass);
    virtual ~CKqMultiDocTemplate();

    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual void SetDefaultTitle(CDocument* pDocument);
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE);
    // A new document in a new frame (read from the path when one is given);
    // the frame gets the definition before its window is made. Null when
    // the document, the frame or the reading fails.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible, const CPageDefine* pDefine);
    // Activates the frame open under the definition's name, else opens the
    // page's file; the page frame, or null.
    CFrameWnd* OpenPage(const CPageDefine* pDefine);
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther, const CPageDefine* pDefine);
    using CMultiDocTemplate::CreateNewFrame;
};

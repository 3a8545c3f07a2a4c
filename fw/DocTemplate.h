// CDocTemplate: binds a document class to the frame and view classes that
// show it and to the resource id of their menu, accelerators, icon and
// strings. The string resource holds seven fields separated by '\n':
// window title, document name, file-new name, filter name, filter
// extension(s) (".ext;.ext2"), registry file type id and type name.
#pragma once
#include "fw/CmdTarget.h"
#include "fw/String.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);

public:
    virtual ~CDocTemplate();

    // Loads the document strings (and, in derived templates, the shared
    // menu and accelerators).
    virtual void LoadTemplate();

    // Documents
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    enum DocStringIndex
    {
        windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName
    };
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;

    // How well a file fits this template (the best template opens it).
    enum Confidence
    {
        noAttempt, maybeAttemptForeign, maybeAttemptNative,
        yesAttemptForeign, yesAttemptNative, yesAlreadyOpen
    };
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);

    virtual CDocument* CreateNewDocument();
    // A frame with its view for pDoc (pOther: the frame it is based on).
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    // NULL path: a new untitled document.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;

    virtual void OnIdle();
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    BOOL m_bAutoDelete;   // the document manager deletes the template

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;   // the '\n'-separated fields
};

// Field iSubString of lpszFullString, fields separated by chSep; FALSE
// (and an empty string) when there are fewer fields.
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString,
                                TCHAR chSep = '\n');

// Whether two paths name the same file (case-insensitive, full paths).
BOOL AFXAPI AfxComparePath(LPCTSTR lpszPath1, LPCTSTR lpszPath2);

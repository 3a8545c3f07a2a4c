// CDocManager: the application's document templates and the commands
// that act on all of them (new, open, save all, close all).
#pragma once
#include "fw/Object.h"
#include "fw/String.h"
#include "fw/PtrList.h"

class CDocTemplate;
class CDocument;
class CWnd;

class CDocManager : public CObject
{
    DECLARE_DYNAMIC(CDocManager)

public:
    CDocManager();
    virtual ~CDocManager();   // deletes the templates with m_bAutoDelete

    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    virtual POSITION GetFirstDocTemplatePosition() const;
    virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;

    // Activates the document already open under that path, else opens the
    // file with the template that fits it best.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual int GetOpenDocumentCount();

    // The Open or Save As dialog with the templates' filters; TRUE when the
    // user chose a file (in fileName).
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                                  BOOL bOpenFileDialog, CDocTemplate* pTemplate);

    // Commands: a new document of the first template; a file the user picks.
    virtual void OnFileNew();
    virtual void OnFileOpen();

    CPtrList m_templateList;
};

// The target of a shell shortcut (.lnk) into pszPath; FALSE when
// pszShortcutFile is no shortcut.
BOOL AFXAPI AfxResolveShortcut(CWnd* pWnd, LPCTSTR pszShortcutFile, LPTSTR pszPath, int cchPath);

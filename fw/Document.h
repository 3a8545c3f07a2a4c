// CDocument: the data a program shows in views. It keeps its views, its
// title and path, its modified flag and its template; it reads and writes
// itself through an archive (Serialize), asks to save changes before it
// closes, and closes (destroying its frames) when its last view goes.
#pragma once
#include "fw/CmdTarget.h"
#include "fw/String.h"
#include "fw/PtrList.h"

class CView;
class CFrameWnd;
class CDocTemplate;
class CFile;
class CFileException;
class CException;

class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument();
    virtual ~CDocument();

    // Title and path
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Stores the full path and titles the document with its file name.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL bModified = TRUE);

    // Views
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& rPosition) const;
    // OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL);
    // Numbers the frames of the document's views (":1", ":2" in their titles).
    virtual void UpdateFrameCounts();

    // Life cycle
    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Destroys the frames of all views, empties the document and deletes it
    // when m_bAutoDelete.
    virtual void OnCloseDocument();
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e,
                                         BOOL bSaving, UINT nIDPDefault);
    virtual CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);

    // Closing a frame: FALSE keeps it open.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Asks to save a modified document: FALSE when the user cancels.
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame);

    // Saving: lpszPathName NULL asks for a name; bReplace makes the name the
    // document's path.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();

    virtual HMENU GetDefaultMenu();          // NULL: the frame's
    virtual HACCEL GetDefaultAccelerator();  // NULL: the frame's

    virtual void OnIdle();
    virtual void OnChangedViewList();   // closes the document with its last view

    // The document, then its template.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate;
    CPtrList m_viewList;
    BOOL m_bModified;
    BOOL m_bAutoDelete;   // deleted when its last view goes
    BOOL m_bEmbedded;

protected:
    void DisconnectViews();
    void SendInitialUpdate();

    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    DECLARE_MESSAGE_MAP()

    friend class CDocTemplate;
};

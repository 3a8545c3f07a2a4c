// The MDI test program of the frame tests: an application object, a main
// frame, two document templates (text documents with plain views, pictures
// with scrolling views) and the record of what each object saw.
#pragma once
#include "fw/afxwin.h"
#include "fw/WinApp.h"
#include "fw/MDIFrameWnd.h"
#include "fw/MDIChildWnd.h"
#include "fw/MultiDocTemplate.h"
#include "fw/SingleDocTemplate.h"
#include "fw/DocManager.h"
#include "fw/Document.h"
#include "fw/View.h"
#include "fw/ScrollView.h"
#include "fw/afxres.h"
#include "FrameTestRes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// What the test objects saw.
struct FrameTestLog
{
    std::vector<std::string> route;   // targets offered ID_TEST_ROUTE, in order
    std::string handler;              // the target that takes ID_TEST_ROUTE
    int textDocsDeleted = 0;
    int textViewsDeleted = 0;
    int accelCommands = 0;
    int handledCommands = 0;
    int draws = 0;

    void Reset() { *this = FrameTestLog(); }
    // Logs an offer of ID_TEST_ROUTE; TRUE when this target takes it.
    BOOL Offer(const char* name)
    {
        route.push_back(name);
        return handler == name;
    }
};
extern FrameTestLog g_log;

class CFrameTestApp : public CWinApp
{
public:
    CFrameTestApp();

    // Message boxes are answered here, never shown.
    int m_nAnswer = IDOK;
    int m_nMessageBoxes = 0;
    CString m_strLastPrompt;
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual BOOL SaveAllModified();

protected:
    afx_msg BOOL OnRoute(UINT nID);
    DECLARE_MESSAGE_MAP()
};
CFrameTestApp& TestApp();

class CTestMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CTestMainFrame)
public:
    // Deleted with its window (closed by a test): the fixture makes the
    // next one.
    virtual ~CTestMainFrame();

protected:
    afx_msg BOOL OnRoute(UINT nID);
    DECLARE_MESSAGE_MAP()
};

class CTextFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CTextFrame)
protected:
    afx_msg BOOL OnRoute(UINT nID);
    afx_msg void OnAccel();
    DECLARE_MESSAGE_MAP()
};

class CTextDoc : public CDocument
{
    DECLARE_DYNCREATE(CTextDoc)
public:
    CTextDoc();
    virtual ~CTextDoc();
    CString m_strText;
    int m_nValue = 0;
    virtual void Serialize(CArchive& ar);
    virtual void DeleteContents();
protected:
    afx_msg BOOL OnRoute(UINT nID);
    afx_msg void OnUpdateTest(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

// Fills a red square and writes a line of text in 宋体.
class CTextView : public CView
{
    DECLARE_DYNCREATE(CTextView)
public:
    CTextView();
    virtual ~CTextView();
    CTextDoc* GetDocument() const { return (CTextDoc*)m_pDocument; }

    static const RECT rectSquare;   // filled red
    static const POINT ptText;      // top-left of the text
    static const char* const szText;

    int m_nUpdates = 0;             // OnUpdate calls
    LPARAM m_lLastHint = 0;
    CView* m_pLastSender = NULL;

    virtual void OnDraw(CDC* pDC);
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
protected:
    afx_msg BOOL OnRoute(UINT nID);
    afx_msg void OnHandled();
    DECLARE_MESSAGE_MAP()
};

class CPictDoc : public CDocument
{
    DECLARE_DYNCREATE(CPictDoc)
};

// A 2000 x 1500 pixel area with a green square at (400, 300).
class CPictView : public CScrollView
{
    DECLARE_DYNCREATE(CPictView)
public:
    static const RECT rectSquare;
    virtual void OnDraw(CDC* pDC);
    virtual void OnInitialUpdate();
    using CScrollView::m_lineDev;
    using CScrollView::m_pageDev;
};

// Runs the messages waiting in the thread's queue.
void PumpMessages();

// A main frame with both templates registered; torn down after each test.
class MdiFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new untitled text document in its own child frame.
    CTextDoc* NewTextDoc();
    static CView* FirstView(CDocument* pDoc);
    static CMDIChildWnd* FrameOf(CDocument* pDoc);

    CDocManager* m_pDocManager = NULL;
    CMultiDocTemplate* m_pTextTemplate = NULL;
    CMultiDocTemplate* m_pPictTemplate = NULL;
    CTestMainFrame* m_pMainFrame = NULL;

public:
    // The shared main frame is destroyed (a test needs a fresh one).
    static void DestroyMainFrame();
    // The main frame is being deleted.
    static void ForgetMainFrame(CTestMainFrame* pFrame);

private:
    static CTestMainFrame* s_pMainFrame;
};

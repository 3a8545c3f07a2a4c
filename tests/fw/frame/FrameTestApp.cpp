// The MDI test program of the frame tests.
#include "FrameTestApp.h"
#include "fw/Archive.h"
#include "fw/DC.h"
#include "fw/Font.h"

// Implements the MDI program that the tests drive and the fixture that sets it up around each
// test. The OnRoute handlers of the application, frames, document and view report to g_log and
// return its answer, so a command is offered on until the target named in g_log.handler takes it.
// The fixture gives each test a new document manager with two templates, while one main frame is
// carried over in s_pMainFrame. g_log is global so that it outlives the objects that count into
// it, and SetUp resets it.
FrameTestLog g_log;

namespace {
CFrameTestApp theApp;
}

CFrameTestApp& TestApp()
{
    return theApp;
}

// Never waits: PeekMessage returns FALSE once the queue is empty. A WM_QUIT is taken off like
// other messages and does not end the loop.
void PumpMessages()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// --- Application ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFrameTestApp, CWinApp)
    ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
END_MESSAGE_MAP()

CFrameTestApp::CFrameTestApp()
    : CWinApp("FrameTest")
{
}

// Returns the preset answer at once, so a test must set m_nAnswer before the action that asks.
int CFrameTestApp::DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT)
{
    ++m_nMessageBoxes;
    m_strLastPrompt = lpszPrompt;
    return m_nAnswer;
}

CDocument* CFrameTestApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    return m_pDocManager != NULL ? m_pDocManager->OpenDocumentFile(lpszFileName) : NULL;
}

// With no manager installed there is nothing to save, and TRUE lets the caller go on.
BOOL CFrameTestApp::SaveAllModified()
{
    return m_pDocManager != NULL ? m_pDocManager->SaveAllModified() : TRUE;
}

BOOL CFrameTestApp::OnRoute(UINT)
{
    return g_log.Offer("app");
}

// --- Frames -----------------------------------------------------------------

IMPLEMENT_DYNCREATE(CTestMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CTestMainFrame, CMDIFrameWnd)
    ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
END_MESSAGE_MAP()

CTestMainFrame::~CTestMainFrame()
{
    // Without this the next SetUp would use a deleted frame.
    MdiFixture::ForgetMainFrame(this);
}

BOOL CTestMainFrame::OnRoute(UINT)
{
    return g_log.Offer("main");
}

IMPLEMENT_DYNCREATE(CTextFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CTextFrame, CMDIChildWnd)
    ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
    ON_COMMAND(ID_TEST_ACCEL, OnAccel)
END_MESSAGE_MAP()

BOOL CTextFrame::OnRoute(UINT)
{
    return g_log.Offer("child");
}

void CTextFrame::OnAccel()
{
    ++g_log.accelCommands;
}

// --- Text documents and views -----------------------------------------------

IMPLEMENT_DYNCREATE(CTextDoc, CDocument)

BEGIN_MESSAGE_MAP(CTextDoc, CDocument)
    ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
    ON_UPDATE_COMMAND_UI(ID_TEST_UPDATE, OnUpdateTest)
END_MESSAGE_MAP()

CTextDoc::CTextDoc()
{
}

CTextDoc::~CTextDoc()
{
    ++g_log.textDocsDeleted;
}

// Both branches must keep the same order, text and then value, because the archive holds no field
// names.
void CTextDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_strText << m_nValue;
    else
        ar >> m_strText >> m_nValue;
}

// Brings a reused document back to its starting state; the single-document test expects old text
// to be gone after a second open.
void CTextDoc::DeleteContents()
{
    m_strText.Empty();
    m_nValue = 0;
}

BOOL CTextDoc::OnRoute(UINT)
{
    return g_log.Offer("doc");
}

void CTextDoc::OnUpdateTest(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
    pCmdUI->SetCheck(1);
}

IMPLEMENT_DYNCREATE(CTextView, CView)

BEGIN_MESSAGE_MAP(CTextView, CView)
    ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
    ON_COMMAND(ID_TEST_HANDLED, OnHandled)
END_MESSAGE_MAP()

const RECT CTextView::rectSquare = { 10, 10, 60, 40 };
// The text starts 20 pixels below the square's bottom edge (60 against 40), which leaves a white
// band that the drawing test checks.
const POINT CTextView::ptText = { 10, 60 };
const char* const CTextView::szText = "行情测试";

CTextView::CTextView()
{
}

CTextView::~CTextView()
{
    ++g_log.textViewsDeleted;
}

void CTextView::OnDraw(CDC* pDC)
{
    ++g_log.draws;
    pDC->FillSolidRect(&rectSquare, RGB(255, 0, 0));

    CFont font;
    // A negative height asks for characters 24 units high, not for a cell of that height.
    font.CreateFont(-24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, "宋体");
    CFont* pOldFont = pDC->SelectObject(&font);
    // In opaque mode the cells behind the characters would be filled with the background colour.
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->TextOut(ptText.x, ptText.y, CString(szText));
    // The font must leave the DC before the local CFont is destroyed, since GDI does not delete an
    // object that is still selected.
    pDC->SelectObject(pOldFont);
}

// Keeps only the latest hint and sender, and the sender pointer is not cleared when that view
// goes.
void CTextView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    ++m_nUpdates;
    m_lLastHint = lHint;
    m_pLastSender = pSender;
    CView::OnUpdate(pSender, lHint, pHint);
}

BOOL CTextView::OnRoute(UINT)
{
    return g_log.Offer("view");
}

void CTextView::OnHandled()
{
    ++g_log.handledCommands;
}

// --- Pictures ---------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPictDoc, CDocument)
IMPLEMENT_DYNCREATE(CPictView, CScrollView)

const RECT CPictView::rectSquare = { 400, 300, 450, 350 };

void CPictView::OnInitialUpdate()
{
    SetScrollSizes(MM_TEXT, CSize(2000, 1500));
    CScrollView::OnInitialUpdate();
}

// Draws in area coordinates; the scroll offset is already in the DC's viewport origin and must not
// be subtracted here.
void CPictView::OnDraw(CDC* pDC)
{
    pDC->FillSolidRect(&rectSquare, RGB(0, 255, 0));
}

// --- Fixture ----------------------------------------------------------------

// Destroying a shown top-level window takes Wine seconds without a window
// manager: the tests share one main frame, made again only when a test
// destroyed it.
CTestMainFrame* MdiFixture::s_pMainFrame = NULL;

void MdiFixture::SetUp()
{
    g_log.Reset();
    CFrameTestApp& app = TestApp();
    app.m_nAnswer = IDOK;
    app.m_nMessageBoxes = 0;
    app.m_strLastPrompt.Empty();

    m_pDocManager = new CDocManager;
    app.m_pDocManager = m_pDocManager;
    m_pTextTemplate = new CMultiDocTemplate(IDR_TEXTTYPE, RUNTIME_CLASS(CTextDoc),
                                            RUNTIME_CLASS(CTextFrame), RUNTIME_CLASS(CTextView));
    m_pPictTemplate = new CMultiDocTemplate(IDR_PICTTYPE, RUNTIME_CLASS(CPictDoc),
                                            RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CPictView));
    m_pDocManager->AddDocTemplate(m_pTextTemplate);
    m_pDocManager->AddDocTemplate(m_pPictTemplate);

    if (s_pMainFrame == NULL)
    {
        s_pMainFrame = new CTestMainFrame;
        // On failure SetUp returns here with m_pMainFrame still NULL; gtest then skips the test
        // body but still runs TearDown.
        ASSERT_TRUE(s_pMainFrame->LoadFrame(IDR_MAINFRAME));
        s_pMainFrame->ShowWindow(SW_SHOW);
    }
    m_pMainFrame = s_pMainFrame;
    // The shared frame may carry changes from an earlier test, such as a size of 700 x 500, so its
    // state is set again each time.
    m_pMainFrame->m_bAutoMenuEnable = TRUE;
    m_pMainFrame->SetWindowPos(NULL, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    m_pMainFrame->UpdateWindow();
    app.m_pMainWnd = m_pMainFrame;
    PumpMessages();
}

void MdiFixture::TearDown()
{
    CFrameTestApp& app = TestApp();
    // Documents are closed and their messages run while the application can still reach the
    // manager; only then is the pointer cleared and the manager deleted.
    if (m_pDocManager != NULL)
        m_pDocManager->CloseAllDocuments(TRUE);
    PumpMessages();
    app.m_pDocManager = NULL;
    delete m_pDocManager;
    // A test that closed the main frame leaves it to be made again (the
    // frame forgets itself when it is deleted with its window).
    if (s_pMainFrame != NULL && !::IsWindow(s_pMainFrame->m_hWnd))
        s_pMainFrame = NULL;
    if (s_pMainFrame == NULL)
        app.m_pMainWnd = NULL;
}

// The comparison keeps the shared pointer when some other main frame object is deleted.
void MdiFixture::ForgetMainFrame(CTestMainFrame* pFrame)
{
    if (s_pMainFrame == pFrame)
        s_pMainFrame = NULL;
}

void MdiFixture::DestroyMainFrame()
{
    // Not the main window while it goes: no quit message for the thread.
    TestApp().m_pMainWnd = NULL;
    if (s_pMainFrame != NULL && ::IsWindow(s_pMainFrame->m_hWnd))
        s_pMainFrame->DestroyWindow();
    // The frame's destructor may have cleared this already; the line also covers a frame whose
    // window was gone before the call.
    s_pMainFrame = NULL;
    PumpMessages();
}

CTextDoc* MdiFixture::NewTextDoc()
{
    CDocument* pDoc = m_pTextTemplate->OpenDocumentFile(NULL);
    PumpMessages();
    return static_cast<CTextDoc*>(pDoc);
}

CView* MdiFixture::FirstView(CDocument* pDoc)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    return pos != NULL ? pDoc->GetNextView(pos) : NULL;
}

// The cast relies on both templates using CMDIChildWnd or a class derived from it. A document
// without views gives NULL.
CMDIChildWnd* MdiFixture::FrameOf(CDocument* pDoc)
{
    CView* pView = FirstView(pDoc);
    return pView != NULL ? (CMDIChildWnd*)pView->GetParentFrame() : NULL;
}

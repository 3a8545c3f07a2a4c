// CView: printing and print preview.
#include "fw/View.h"
#include "fw/Document.h"
#include "fw/PrintInfo.h"
#include "fw/PrintDialog.h"
#include "fw/PrintPreviewState.h"
#include "fw/PreviewView.h"
#include "fw/DialogBar.h"
#include "fw/WinApp.h"
#include "fw/DC.h"
#include "fw/MDIChildWnd.h"
#include <winspool.h>

// Runs a view's printing and print preview, starting from the two file commands. OnFilePrint asks
// OnPreparePrinting for a printer DC, which an override can obtain through DoPreparePrinting, then
// sends the pages one by one through OnPrepareDC and OnPrint between StartDoc and EndDoc.
// DoPrintPreview puts a CPreviewView into the frame that GetPreviewFrame picks, and
// OnEndPrintPreview returns that frame to its old view. In OnFilePrint, OnBeginPrinting and
// OnEndPrinting bracket the job, also when StartDoc fails.
BOOL AFXAPI AfxAnyPrinterInstalled()
{
    DWORD cbNeeded = 0, nReturned = 0;
    ::EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, NULL, 2, NULL, 0, &cbNeeded, &nReturned);
    // No buffer is passed, so the call only reports the bytes a list would need; zero means there
    // is nothing to list.
    return cbNeeded > 0;
}

namespace {

// The print dialog over the application's printer selection.
int DoPrintDialog(CWinApp* pApp, CPrintDialog* pPD)
{
    if (pApp != NULL)
    {
        pPD->m_pd.hDevMode = pApp->m_hDevMode;
        pPD->m_pd.hDevNames = pApp->m_hDevNames;
    }
    int nResponse = (int)pPD->DoModal();
    if (nResponse == IDOK && pApp != NULL)
        pApp->SelectPrinter(pPD->m_pd.hDevNames, pPD->m_pd.hDevMode, FALSE);
    return nResponse;
}

// Keeps the messages flowing while a page prints.
BOOL CALLBACK AbortProc(HDC, int)
{
    MSG msg;
    // PumpMessage removes the message itself, so the peek leaves it queued; otherwise it would be
    // lost. A FALSE return cancels the print job.
    while (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
    {
        if (!AfxGetThread()->PumpMessage())
            return FALSE;
    }
    return TRUE;
}

} // namespace

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo == NULL || pInfo->m_pPD == NULL)
        return FALSE;
    // An upper limit below the lower one is raised to it: 1 to 0 becomes 1 to 1.
    if (pInfo->m_pPD->m_pd.nMinPage > pInfo->m_pPD->m_pd.nMaxPage)
        pInfo->m_pPD->m_pd.nMaxPage = pInfo->m_pPD->m_pd.nMinPage;

    CWinApp* pApp = AfxGetApp();

    // Without any printer there is nothing to print or preview with.
    if (pInfo->m_pPD->m_pd.hDC == NULL && !AfxAnyPrinterInstalled())
    {
        AfxMessageBox(AfxPrintingString(AFX_IDP_NO_PRINTER), MB_OK | MB_ICONEXCLAMATION, AFX_IDP_NO_PRINTER);
        return FALSE;
    }

    if (pInfo->m_bPreview || pInfo->m_bDirect)
    {
        // No dialog: the current (else the default) printer.
        if (pInfo->m_pPD->m_pd.hDC == NULL)
        {
            // A preview or direct print still shows the dialog when the application cannot supply
            // printer defaults.
            if (pApp == NULL || !pApp->GetPrinterDeviceDefaults(&pInfo->m_pPD->m_pd))
            {
                if (DoPrintDialog(pApp, pInfo->m_pPD) != IDOK)
                    return FALSE;
            }
            if (pInfo->m_pPD->m_pd.hDC == NULL && pInfo->m_pPD->CreatePrinterDC() == NULL)
                return FALSE;
        }
        pInfo->m_pPD->m_pd.nFromPage = (WORD)pInfo->GetMinPage();
        pInfo->m_pPD->m_pd.nToPage = (WORD)pInfo->GetMaxPage();
    }
    else
    {
        // Set before the dialog opens, so the whole range is only its starting value and the
        // user's choice can replace it.
        pInfo->m_pPD->m_pd.nFromPage = (WORD)pInfo->GetMinPage();
        pInfo->m_pPD->m_pd.nToPage = (WORD)pInfo->GetMaxPage();
        if (DoPrintDialog(pApp, pInfo->m_pPD) != IDOK)
            return FALSE;
    }

    if (pInfo->m_pPD->m_pd.hDC == NULL)
        return FALSE;
    pInfo->m_nNumPreviewPages = pApp != NULL ? pApp->m_nNumPreviewPages : 0;
    pInfo->m_strPageDesc = AfxPrintingString(AFX_IDS_PREVIEWPAGEDESC);
    return TRUE;
}

void CView::OnFilePrint()
{
    CPrintInfo printInfo;
    // ID_FILE_PRINT_DIRECT prints without the dialog.
    const MSG* pMsg = GetCurrentMessage();
    if (pMsg != NULL && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT)
        printInfo.m_bDirect = TRUE;

    if (!OnPreparePrinting(&printInfo))
        return;
    if (printInfo.m_pPD->m_pd.hDC == NULL)
        return;   // OnPreparePrinting did not get a DC

    CString strTitle;
    CDocument* pDoc = GetDocument();
    if (pDoc != NULL)
        strTitle = pDoc->GetTitle();
    else
    {
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != NULL)
            pFrame->GetWindowText(strTitle);
    }
    // Cuts the job title at 31 characters, so a 40-character title loses its last 9. It has to
    // happen before lpszDocName borrows the string's buffer.
    if (strTitle.GetLength() > 31)
        strTitle.ReleaseBuffer(31);

    DOCINFO docInfo;
    memset(&docInfo, 0, sizeof(DOCINFO));
    docInfo.cbSize = sizeof(DOCINFO);
    docInfo.lpszDocName = strTitle;

    CDC dcPrint;
    dcPrint.Attach(printInfo.m_pPD->m_pd.hDC);
    dcPrint.m_bPrinting = TRUE;

    OnBeginPrinting(&dcPrint, &printInfo);
    dcPrint.SetAbortProc(AbortProc);

    CWnd* pMainWnd = AfxGetMainWnd();
    // AbortProc dispatches messages during the job, so the main window is disabled to keep the
    // user from starting commands in the middle of it. Each way out below has to enable it again.
    if (pMainWnd != NULL)
        pMainWnd->EnableWindow(FALSE);

    printInfo.m_nJobNumber = dcPrint.StartDoc(&docInfo);
    if (printInfo.m_nJobNumber == SP_ERROR)
    {
        if (pMainWnd != NULL)
            pMainWnd->EnableWindow(TRUE);
        OnEndPrinting(&dcPrint, &printInfo);
        dcPrint.Detach();
        AfxMessageBox(AfxPrintingString(AFX_IDP_FAILED_TO_START_PRINT), MB_OK | MB_ICONEXCLAMATION,
                      AFX_IDP_FAILED_TO_START_PRINT);
        return;
    }

    // The page range, in either direction.
    UINT nEndPage = printInfo.GetToPage();
    UINT nStartPage = printInfo.GetFromPage();
    if (nEndPage < printInfo.GetMinPage())
        nEndPage = printInfo.GetMinPage();
    if (nEndPage > printInfo.GetMaxPage())
        nEndPage = printInfo.GetMaxPage();
    if (nStartPage < printInfo.GetMinPage())
        nStartPage = printInfo.GetMinPage();
    if (nStartPage > printInfo.GetMaxPage())
        nStartPage = printInfo.GetMaxPage();
    int nStep = (nEndPage >= nStartPage) ? 1 : -1;
    // Pages 2 to 5 give step 1 and end 6; 5 to 2 give step -1 and end 1, so the loop's != test
    // works both ways and the last page is included. An end of 0xFFFF is left alone, and such a
    // job normally runs until an OnPrepareDC override clears m_bContinuePrinting.
    nEndPage = (nEndPage == 0xFFFF) ? 0xFFFF : nEndPage + nStep;

    BOOL bError = FALSE;
    for (printInfo.m_nCurPage = nStartPage; printInfo.m_nCurPage != nEndPage;
         printInfo.m_nCurPage += nStep)
    {
        // Called before StartPage so an override can end the job here without a blank sheet, and
        // so DPtoLP below has the mapping mode.
        OnPrepareDC(&dcPrint, &printInfo);
        if (!printInfo.m_bContinuePrinting)
            break;

        // The whole page, in logical units.
        printInfo.m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
        dcPrint.DPtoLP(&printInfo.m_rectDraw);

        if (dcPrint.StartPage() < 0)
        {
            bError = TRUE;
            break;
        }
        // StartPage resets the DC.
        OnPrepareDC(&dcPrint, &printInfo);
        OnPrint(&dcPrint, &printInfo);
        // Calling AbortProc directly handles waiting messages after each page, whether or not GDI
        // has called it.
        if (dcPrint.EndPage() < 0 || !AbortProc(dcPrint.m_hDC, 0))
        {
            bError = TRUE;
            break;
        }
    }

    // Leaving the loop through m_bContinuePrinting is a normal end, so the pages already sent are
    // printed; an error aborts the document.
    if (!bError)
        dcPrint.EndDoc();
    else
        dcPrint.AbortDoc();

    if (pMainWnd != NULL)
        pMainWnd->EnableWindow(TRUE);
    OnEndPrinting(&dcPrint, &printInfo);
    // The DC belongs to printInfo (deleted with it).
    dcPrint.Detach();
}

void CView::OnFilePrintPreview()
{
    // Deleted by the preview when it ends; here when it never started.
    CPrintPreviewState* pState = new CPrintPreviewState;
    if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), pState))
    {
        TRACE("CView: print preview failed.\n");
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        delete pState;
    }
}

namespace {

// The frame a preview of the view takes over: a view of a top-level frame of
// its own previews there; a view of an MDI child (or of no frame) in the
// main window.
CFrameWnd* GetPreviewFrame(CView* pView)
{
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame != NULL && !pFrame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) &&
        (pFrame->GetStyle() & WS_CHILD) == 0)
        return pFrame;
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd != NULL && pMainWnd->IsFrameWnd())
        return (CFrameWnd*)pMainWnd;
    return pFrame;
}

} // namespace

// FALSE leaves pState with the caller, which is why OnFilePrintPreview deletes it then. TRUE means
// the preview has taken it over, even when the preview has already ended.
BOOL CView::DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                           CPrintPreviewState* pState)
{
    CFrameWnd* pParent = GetPreviewFrame(this);
    if (pParent == NULL || pPreviewViewClass == NULL || pState == NULL)
        return FALSE;

    CCreateContext context;
    context.m_pCurrentFrame = pParent;
    context.m_pCurrentDoc = GetDocument();
    context.m_pLastView = this;

    CObject* pObject = pPreviewViewClass->CreateObject();
    if (pObject == NULL || !pObject->IsKindOf(RUNTIME_CLASS(CPreviewView)))
    {
        delete pObject;
        return FALSE;
    }
    CPreviewView* pView = (CPreviewView*)pObject;
    pView->m_pPreviewState = pState;

    // Both later returns of FALSE switch preview mode off again, so the frame does not stay in it
    // without a preview.
    pParent->OnSetPreviewMode(TRUE, pState);

    if (!pView->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), pParent,
                       AFX_IDW_PANE_FIRST, &context))
    {
        pParent->OnSetPreviewMode(FALSE, pState);
        pView->m_pPreviewState = NULL;
        return FALSE;   // the view deleted itself
    }

    // The preview bar: one the preview view made for itself while it was
    // created, else the program's template, else the built-in one.
    if (pView->m_pToolBar == NULL)
    {
        pView->m_pToolBar = new CDialogBar;
        if (!CPreviewView::CreatePreviewBar(pView->m_pToolBar, pParent, nIDResource))
        {
            delete pView->m_pToolBar;
            pView->m_pToolBar = NULL;
            pParent->OnSetPreviewMode(FALSE, pState);
            // Taken from the view before it is destroyed, because the caller still deletes pState
            // after FALSE.
            pView->m_pPreviewState = NULL;
            pView->DestroyWindow();   // the view deletes itself
            return FALSE;
        }
        pView->m_pToolBar->m_bAutoDelete = TRUE;
    }

    // Recorded before SetActiveView replaces it; OnEndPrintPreview reads it to restore the frame.
    pState->pViewActiveOld = pParent->GetActiveView();
    // Under an MDI main window the active frame can be a child frame, whose view is told it is
    // inactive while that frame keeps it as its active view.
    CFrameWnd* pActiveFrame = pParent->GetActiveFrame();
    CView* pActiveView = pActiveFrame != NULL ? pActiveFrame->GetActiveView() : NULL;
    if (pActiveView != NULL)
        pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);

    if (!pView->SetPrintView(pPrintView))
    {
        pView->OnPreviewClose();
        return TRUE;   // the preview ended already
    }

    pParent->SetActiveView(pView);
    pView->m_pToolBar->SendMessage(WM_IDLEUPDATECMDUI, (WPARAM)TRUE);
    pParent->RecalcLayout();
    pParent->UpdateWindow();
    return TRUE;
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView)
{
    if (pView->m_pPrintView != NULL && pView->m_bPrintingBegun)
        pView->m_pPrintView->OnEndPrinting(pDC, pInfo);

    CFrameWnd* pParent = GetPreviewFrame(this);
    if (pParent == NULL)
        return;
    pParent->OnSetPreviewMode(FALSE, pView->m_pPreviewState);
    // The state must be read before DestroyWindow below, as it goes with the preview view.
    pParent->SetActiveView(pView->m_pPreviewState->pViewActiveOld);
    // When the preview ran in another frame, SetActiveView there did not go through this view's
    // own frame, so the view is activated directly to regain the focus.
    if (pParent != GetParentFrame())
        OnActivateView(TRUE, this, this);
    pView->DestroyWindow();   // the view and its state go

    // Laid out once the preview window is gone, so the restored panes can take its space.
    pParent->RecalcLayout();
    pParent->SendMessage(WM_SETMESSAGESTRING, (WPARAM)AFX_IDS_IDLEMESSAGE, 0L);
    pParent->UpdateWindow();
}

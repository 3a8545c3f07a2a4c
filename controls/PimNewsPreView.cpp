/*
 * Shows a print preview whose bar edits the shared PrintMargins record. OnCreate builds the bar
 * and fills in the left and top margins; from then on an EN_UPDATE from an edit passes through
 * OnCmdMsg, is written to the record and repaints the page. Escape, the close command and the
 * print command all end in ClosePreview, which posts WM_CLOSE, and OnClose then runs the
 * framework's own ending.
 */
#include "controls/PimNewsPreView.h"
#include "controls/PrintMargins.h"
#include "controls/ControlsRes.h"
#include "fw/DialogBar.h"
#include <stdlib.h>

IMPLEMENT_DYNCREATE(CPimNewsPreView, CPreviewView)

BEGIN_MESSAGE_MAP(CPimNewsPreView, CPreviewView)
    ON_WM_CREATE()
    ON_WM_KEYDOWN()
    ON_WM_CLOSE()
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
END_MESSAGE_MAP()

CPimNewsPreView::CPimNewsPreView() : m_bAllowEdit(FALSE) {}

CPimNewsPreView::~CPimNewsPreView() {}

int CPimNewsPreView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    PrintMargins* pMargins = GetPrintMargins();
    pMargins->strTitle.Empty();   // the own title lasts for one preview
    if (CPreviewView::OnCreate(lpCreateStruct) == -1)
        return -1;

    CWnd* pFrame = GetParent();
    CDialogBar* pBar = new CDialogBar;
    if (pFrame == NULL ||
        !pBar->Create(pFrame, IDD_PREVIEW_BAR, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS,
                      AFX_IDW_PREVIEW_BAR))
    {
        // m_bAutoDelete is still unset here, so the bar has to be freed by hand.
        delete pBar;
        return 0;   // a preview without its bar
    }
    pBar->m_bAutoDelete = TRUE;
    m_pToolBar = pBar;

    CString strValue;
    strValue.Format("%i", pMargins->nLeft);
    pBar->SetDlgItemText(IDC_PREVIEW_LEFT, strValue);
    strValue.Format("%i", pMargins->nTop);
    pBar->SetDlgItemText(IDC_PREVIEW_TOP, strValue);
    // A SetAllowEdit call made before the bar existed could store the flag and no more; this puts
    // it on the edits.
    ApplyAllowEdit();
    return 0;
}

void CPimNewsPreView::SetAllowEdit(BOOL bAllow)
{
    m_bAllowEdit = bAllow;
    ApplyAllowEdit();
}

void CPimNewsPreView::ApplyAllowEdit()
{
    if (m_pToolBar == NULL || m_pToolBar->m_hWnd == NULL)
        return;
    for (UINT nID : { (UINT)IDC_PREVIEW_LEFT, (UINT)IDC_PREVIEW_TOP, (UINT)IDC_PREVIEW_TITLE })
        if (CWnd* pEdit = m_pToolBar->GetDlgItem(nID))
            pEdit->EnableWindow(m_bAllowEdit);
}

BOOL CPimNewsPreView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The ids from title to bottom are treated as one block, so a new command id placed between
    // them would be swallowed here instead of reaching the base class.
    if (nID < IDC_PREVIEW_TITLE || nID > IDC_PREVIEW_BOTTOM)
        return CPreviewView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // The edits are the preview's own, whatever the notification.
    if (nCode == EN_UPDATE && pHandlerInfo == NULL && m_pToolBar != NULL && m_pToolBar->m_hWnd != NULL)
    {
        CString strText;
        m_pToolBar->GetDlgItemText((int)nID, strText);
        PrintMargins* pMargins = GetPrintMargins();
        switch (nID)
        {
        case IDC_PREVIEW_TITLE: pMargins->strTitle = strText; break;
        // atoi stops at the first character that is no digit: "12mm" stores 12, and an emptied
        // field stores 0.
        case IDC_PREVIEW_LEFT: pMargins->nLeft = atoi(strText); break;
        case IDC_PREVIEW_TOP: pMargins->nTop = atoi(strText); break;
        case IDC_PREVIEW_RIGHT: pMargins->nRight = atoi(strText); break;
        case IDC_PREVIEW_BOTTOM: pMargins->nBottom = atoi(strText); break;
        }
        Invalidate(TRUE);
    }
    return TRUE;
}

void CPimNewsPreView::ClosePreview()
{
    CWnd* pTop = GetTopLevelParent();
    if (pTop != NULL)
        pTop->SetFocus();
    // Posted, so the calling handler finishes before any window goes; the view's message is queued
    // ahead of the frame's, so OnClose runs first.
    PostMessage(WM_CLOSE);
    if (CWnd* pFrame = GetParent())
        pFrame->PostMessage(WM_CLOSE);
}

void CPimNewsPreView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE)
    {
        ClosePreview();
        return;
    }
    CPreviewView::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Names the base version, because the override would call ClosePreview and post WM_CLOSE again.
void CPimNewsPreView::OnClose()
{
    // The framework's end of the preview: the starting view gets its
    // pages' end and this view goes.
    CPreviewView::OnPreviewClose();
}

void CPimNewsPreView::OnPreviewClose()
{
    ClosePreview();
}

void CPimNewsPreView::OnPreviewPrint()
{
    // SendMessage returns after the main window has handled the print command, so the close is
    // posted after it.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    ClosePreview();
}

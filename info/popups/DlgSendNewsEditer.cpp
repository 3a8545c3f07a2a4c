/*
 * Numbers news entries from 1 and appends each to the text of a control in the target window. The
 * add button and Enter on it both end in OnAdd, which checks the fields, formats the entry and
 * clears them for the next one. The ways of closing meet in OnCloseClicked, which destroys a
 * modeless dialog and ends a modal one. A modeless dialog deletes itself in PostNcDestroy, so it
 * must be created with new.
 */
#include "info/popups/DlgSendNewsEditer.h"

BEGIN_MESSAGE_MAP(CDlgSendNewsEditer, CPimBaseDialog)
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDOK, OnAddClicked)
    ON_BN_CLICKED(IDCANCEL, OnCloseClicked)
END_MESSAGE_MAP()

CDlgSendNewsEditer::CDlgSendNewsEditer(CWnd* pParent, CDlgSendNewsEditer** ppOwner)
    : CPimBaseDialog(IDD_SEND_NEWS_EDITOR, pParent), m_strStatus("滚动新闻序号从1开始, 目前序号1"), m_nNext(1),
      m_pTarget(NULL), m_ppOwner(ppOwner), m_bModeless(FALSE)
{
    // m_bModeless stays FALSE while Create runs and if it fails, so PostNcDestroy cannot delete
    // the object inside its own constructor; after a failure it still belongs to the creator.
    if (ppOwner != NULL)
        m_bModeless = Create(IDD_SEND_NEWS_EDITOR, pParent);
}

CDlgSendNewsEditer::~CDlgSendNewsEditer()
{
}

void CDlgSendNewsEditer::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NEWS_EDIT_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_NEWS_EDIT_CONTENT, m_strContent);
    DDX_Text(pDX, IDC_NEWS_EDIT_URL, m_strUrl);
    DDX_Text(pDX, IDC_NEWS_EDIT_STATUS, m_strStatus);
}

BOOL CDlgSendNewsEditer::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    return TRUE;
}

// Number 3 with title A, content B and no address gives the lines [3], title=A, content=B and
// url=; the last key is written even when empty.
CString CDlgSendNewsEditer::FormatEntry(int nNumber, const CString& strTitle, const CString& strContent,
                                        const CString& strUrl)
{
    CString strEntry;
    strEntry.Format("[%d]", nNumber);
    strEntry += "\r\ntitle=" + strTitle + "\r\ncontent=" + strContent + "\r\nurl=" + strUrl + "\r\n";
    return strEntry;
}

void CDlgSendNewsEditer::OnAdd()
{
    UpdateData(TRUE);
    if (m_strTitle.IsEmpty() || m_strContent.IsEmpty())
    {
        m_strStatus = "标题和内容不能为空!";
        UpdateData(FALSE);
        return;
    }
    const CString strEntry = FormatEntry(m_nNext, m_strTitle, m_strContent, m_strUrl);
    m_nNext++;
    // Shows the number the next entry will get: 2 after the first one.
    m_strStatus.Format("滚动新闻序号从1开始, 目前序号%d", m_nNext);
    if (m_pTarget != NULL && ::IsWindow(m_pTarget->GetSafeHwnd()))
    {
        CWnd* pText = m_pTarget->GetDlgItem(IDC_NEWS_TARGET_TEXT);
        if (pText != NULL)
        {
            CString strText;
            pText->GetWindowText(strText);
            pText->SetWindowText(strText + strEntry);
            pText->ShowWindow(SW_SHOW);
            // Replacing the whole text can leave the view at the top, so it is scrolled down to
            // the new entry.
            pText->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        }
    }
    m_strTitle.Empty();
    m_strContent.Empty();
    m_strUrl.Empty();
    UpdateData(FALSE);
}

BOOL CDlgSendNewsEditer::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
    {
        CWnd* pFocus = GetFocus();
        const int nFocus = pFocus != NULL ? pFocus->GetDlgCtrlID() : 0;
        if (pMsg->wParam == VK_RETURN)
        {
            // Enter adds on the add button, and always moves on.
            if (nFocus == IDOK)
                OnAdd();
            NextDlgCtrl();
        }
        else if (nFocus == IDCANCEL)
            OnCloseClicked();
        // Both keys stop here, so Escape away from the close button does nothing. A modeless
        // dialog may already be deleted at this point; touch no member.
        return TRUE;
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CDlgSendNewsEditer::OnAddClicked()
{
    OnAdd();
}

void CDlgSendNewsEditer::OnCloseClicked()
{
    if (m_bModeless)
        DestroyWindow();
    else
        CPimBaseDialog::OnCancel();
}

void CDlgSendNewsEditer::OnCancel()
{
    OnCloseClicked();
}

void CDlgSendNewsEditer::OnClose()
{
    OnCloseClicked();
}

void CDlgSendNewsEditer::PostNcDestroy()
{
    CPimBaseDialog::PostNcDestroy();
    if (m_bModeless)
    {
        if (m_ppOwner != NULL)
            *m_ppOwner = NULL;
        delete this;
    }
}

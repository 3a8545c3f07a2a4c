// CKqHtmlDlg.
#include "info/webview/KqHtmlDlg.h"
#include "pages/InfoSite.h"
#include "info/webview/KqHtmlView.h"
#include "info/webview/WebDialogRequests.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "calc/LetterCoding.h"
#include "fw/DataExchange.h"
#include "market/PimMain.h"
#include "pages/InfoCommandHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <vector>

// Runs one modeless dialog with a tab strip and a browser view, and turns commands from its pages
// into request packets. ShowKqHtmlDlg makes the dialog or shows the open one again; OnInitDialog
// lays out the strip and calls EnsureView, which creates the view and opens the form through
// OpenTabItem. OnExpressCommand and OnAddUserCommand build packets that SendRequest hands to the
// active page frame. Answers arrive in OnDownloadData, which saves the files they hold. The free
// functions find the dialog through s_pOpen, so it must be null whenever no dialog exists.
CKqHtmlDlg* CKqHtmlDlg::s_pOpen = NULL;

namespace {

const int TAB_GAP = 2;

// Calls the handler directly instead of sending the message; without a dialog window the answer is
// dropped and 0 goes back.
LRESULT RelayDownloadData(WPARAM wParam, LPARAM lParam)
{
    CKqHtmlDlg* pOpen = CKqHtmlDlg::GetOpen();
    return pOpen != NULL && pOpen->GetSafeHwnd() != NULL ? pOpen->OnDownloadData(wParam, lParam) : 0;
}

} // namespace

void InstallWebDialogLinks()
{
    g_infoCommandHooks.pfnShowWebDialog = &ShowKqHtmlDlg;
    g_infoCommandHooks.pfnDownloadDataOther = &RelayDownloadData;
}

const WebTabItem& GetAddAccountTabItem()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. The flags add up to 0x140, which sends OpenTabItem down its resource branch.
    static const WebTabItem s_item = {(short)(WEBTAB_RESOURCE | WEBTAB_NOT_ADDRESS), "添加账户", "10045"};
    return s_item;
}

void ShowKqHtmlDlg(int nCmdShow)
{
    CKqHtmlDlg* pOpen = CKqHtmlDlg::GetOpen();
    if (pOpen != NULL && pOpen->GetSafeHwnd() != NULL)
    {
        pOpen->ShowWindow(nCmdShow);
        return;
    }
    CWinThread* pThread = AfxGetThread();
    CWnd* pMain = pThread != NULL ? pThread->GetMainWnd() : NULL;
    CKqHtmlDlg* pDialog = new CKqHtmlDlg(pMain, NULL);
    // The constructor already calls Create, so a missing window handle is how a failure shows
    // here.
    if (pDialog->GetSafeHwnd() == NULL)
    {
        delete pDialog;
        return;
    }
    pDialog->ShowWindow(nCmdShow);
}

IMPLEMENT_DYNAMIC(CKqHtmlDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CKqHtmlDlg, CPimBaseDialog)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_NOTIFY(TCN_SELCHANGE, IDC_WEB_DIALOG_TABS, OnTabChanged)
    ON_REGISTERED_MESSAGE(g_nMsgDownloadDataOther, OnDownloadData)
END_MESSAGE_MAP()

CKqHtmlDlg::CKqHtmlDlg(CWnd* pParent, CKqHtmlDlg** ppOwner) : CPimBaseDialog(IDD_WEB_DIALOG, pParent), m_pView(NULL)
{
    m_unused[0] = m_unused[1] = 0;
    // The dialog is its own owner variable when nobody else keeps it.
    SetOwnerRef(ppOwner != NULL ? ppOwner : &s_pOpen);
    // Set before Create, which runs OnInitDialog before it returns, so GetOpen already finds the
    // dialog during its own set-up.
    s_pOpen = this;
    if (!Create(IDD_WEB_DIALOG, pParent))
        s_pOpen = NULL;
}

CKqHtmlDlg::~CKqHtmlDlg()
{
    // The test keeps one dialog's end from clearing the pointer to another.
    if (s_pOpen == this)
        s_pOpen = NULL;
}

CKqHtmlDlg* CKqHtmlDlg::GetOpen()
{
    return s_pOpen;
}

void CKqHtmlDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WEB_DIALOG_TABS, m_tabs);
}

BOOL CKqHtmlDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_tabs.InsertItem(0, GetAddAccountTabItem().strCaption);
    CRect rc;
    GetClientRect(&rc);
    // The strip must have its tab and its size before EnsureView, because GetViewRect measures
    // both.
    m_tabs.MoveWindow(&rc);
    EnsureView();
    return TRUE;
}

CRect CKqHtmlDlg::GetViewRect()
{
    CRect rc;
    m_tabs.GetWindowRect(&rc);
    ScreenToClient(&rc);
    CRect rcItem(0, 0, 0, 0);
    m_tabs.GetItemRect(0, &rcItem);
    // The view starts below the header of tab 0: a header 20 pixels high moves the top down by 22.
    rc.top += rcItem.Height() + TAB_GAP;
    return rc;
}

CKqHtmlView* CKqHtmlDlg::EnsureView()
{
    if (m_pView != NULL)
        return m_pView;
    m_pView = new CKqHtmlView;
    m_pView->SetOwnerWindow(this);
    if (!m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, GetViewRect(), this, IDC_WEB_DIALOG_VIEW, NULL))
    {
        // With the pointer back at null, a later call tries again instead of returning a view
        // without a window.
        m_pView = NULL;
        return NULL;
    }
    m_pView->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    m_pView->OnInitialUpdate();
    // Needs m_pView set, since OpenTabItem refuses to work without a view.
    OpenTabItem(GetAddAccountTabItem(), "");
    return m_pView;
}

BOOL CKqHtmlDlg::OpenTabItem(const WebTabItem& item, LPCSTR lpszExtra)
{
    if (m_pView == NULL)
        return FALSE;
    CString strAddress = lpszExtra != NULL ? lpszExtra : "";
    if ((item.nFlags & WEBTAB_NOT_ADDRESS) != 0)
    {
        if ((item.nFlags & WEBTAB_RESOURCE) == 0)
            return FALSE;
        // The page window loads resources of modules named plainly (never
        // a path): the program's file name.
        char szModule[MAX_PATH] = "";
        ::GetModuleFileNameA(NULL, szModule, MAX_PATH);
        const char* pszName = strrchr(szModule, '\\');
        m_strFormAddress.Format("res://%s/%s", pszName != NULL ? pszName + 1 : szModule, (LPCSTR)item.strValue);
        m_pView->SetStartAddress(m_strFormAddress);
        m_pView->Navigate(m_strFormAddress);
        return TRUE;
    }
    if ((item.nFlags & WEBTAB_DOWNLOAD_INDEX) != 0)
    {
        BYTE request[WEBDLG_DOWNLOAD_INDEX_SIZE];
        // The same serial goes into the packet and, as one raw character, into the address before
        // the encoded packet.
        const BYTE cSerial = AdvanceRequestIndex(1);
        BuildDownloadIndexRequest(item.strValue, cSerial, request);
        // The information server's entry takes the command.
        strAddress.Empty();
        if (GetActiveChildFrame() != NULL)
            GetInfoSiteUrl(strAddress, "", INFO_SITE_ENTRY_PATH);
        strAddress += "PimDownIndexCommand";
        strAddress += (char)cSerial;
        strAddress += "&" + EncodeMarkedLetters(request, sizeof(request));
    }
    else if (strAddress.IsEmpty())
        strAddress = item.strValue;
    if (strAddress.IsEmpty())
        return FALSE;
    m_pView->Navigate(strAddress);
    return TRUE;
}

void CKqHtmlDlg::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    OpenTabItem(GetAddAccountTabItem(), "");
    *pResult = 0;
}

BOOL CKqHtmlDlg::SendRequest(const void* pPacket, int nLength)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return FALSE;
    // SendMessage returns after the frame has handled the packet, so callers may pass a local
    // buffer and wipe or free it afterwards. Posting the message would leave the frame with a dead
    // pointer.
    pFrame->SendMessage(g_nMsgZiXunDataRequest, (WPARAM)nLength, (LPARAM)pPacket);
    return TRUE;
}

void CKqHtmlDlg::OnExpressCommand(LPCSTR lpszText)
{
    const BYTE cSerial = AdvanceRequestIndex(0);
    const std::vector<BYTE> packet = BuildExpressRequest(lpszText, cSerial);
    AdvanceRequestIndex(1);
    SendRequest(packet.data(), (int)packet.size());
}

void CKqHtmlDlg::OnAddUserCommand(LPCSTR lpszText)
{
    const AddUserForm form = ParseAddUserForm(lpszText);
    // No script runs in the page: its checks are made here.
    const CString strProblem = CheckAddUserForm(form);
    if (!strProblem.IsEmpty())
    {
        MessageBox(strProblem, "提示", MB_ICONWARNING);
        return;
    }
    BYTE packet[WEBDLG_ADD_USER_SIZE];
    BuildAddUserRequest(form, AdvanceRequestIndex(1), packet);
    SendRequest(packet, sizeof(packet));
    // The password leaves no copy behind.
    ::SecureZeroMemory(packet, sizeof(packet));
}

LRESULT CKqHtmlDlg::OnDownloadData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pRecord = (const CommEventRecord*)lParam;
    // Incomplete answers and those shorter than the header are dropped before the packet is read.
    if (pRecord == NULL || pRecord->lValue != WEBDLG_STATE_COMPLETE || pRecord->pPacket == NULL ||
        pRecord->lTotal < WEBDLG_ANSWER_HEADER)
        return 0;
    // The low four bits carry the type: a first word of 0x1235 gives 5.
    const WORD wType = *(const WORD*)pRecord->pPacket & 0x0F;
    if (wType != WEBDLG_EXPRESS_TYPE && wType != WEBDLG_DOWNLOAD_INDEX_TYPE)
        return 0;
    const BOOL bTemp = wType == WEBDLG_DOWNLOAD_INDEX_TYPE;
    CString strFirst;
    WalkFileAnswer(pRecord->pPacket, pRecord->lTotal, [&](const CString& strName, const BYTE* pContent, int nLength) {
        const CString strPath = SaveAnswerFile(strName, pContent, nLength, bTemp);
        // A single blank records that the first file could not be saved. It keeps a later file
        // from passing as the first, and the view then stays where it is.
        if (strFirst.IsEmpty())
            strFirst = strPath.IsEmpty() ? CString(" ") : strPath;
    });
    // The index opens the first record, as it was written.
    if (bTemp && m_pView != NULL && !strFirst.IsEmpty() && strFirst != " ")
        m_pView->Navigate(strFirst);
    return 0;
}

void CKqHtmlDlg::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    // WM_SIZE can come before DoDataExchange has attached the strip, and with a zero size on
    // minimising; neither gives a usable layout.
    if (cx == 0 || cy == 0 || m_tabs.GetSafeHwnd() == NULL)
        return;
    m_tabs.MoveWindow(0, 0, cx, cy);
    if (m_pView != NULL && m_pView->GetSafeHwnd() != NULL)
    {
        const CRect rcView = GetViewRect();
        m_pView->MoveWindow(&rcView);
    }
}

void CKqHtmlDlg::OnDestroy()
{
    if (m_pView != NULL && m_pView->GetSafeHwnd() != NULL)
        m_pView->DestroyWindow();
    // OnSize and OnDownloadData test this pointer, so clearing it keeps them off the destroyed
    // view.
    m_pView = NULL;
    CPimBaseDialog::OnDestroy();
}

void CKqHtmlDlg::PostNcDestroy()
{
    // Covers a dialog whose owner variable belongs to the caller: s_pOpen is then a second pointer
    // that has to be cleared by itself.
    if (s_pOpen == this && GetOwnerRef() != (void**)&s_pOpen)
        s_pOpen = NULL;
    CPimBaseDialog::PostNcDestroy();
}

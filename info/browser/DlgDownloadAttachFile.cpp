// CDlgDownloadAttachFile: the download window with a link of its own.
#include "info/browser/DlgDownloadAttachFile.h"
#include "info/browser/InfoAnswerContent.h"
#include "info/browser/InfoAttachment.h"
#include "info/browser/InfoDataBrowse.h"
#include "info/browser/InfoLocalFiles.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/InfoIndexAnswer.h"
#include "base/InfoSourceText.h"
#include "base/RegisteredMessages.h"
#include "base/TextField.h"
#include "fw/FileDialog.h"
#include "market/AnswerPacket.h"
#include "market/CommSiteConfig.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/ServerKind.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <shellapi.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The ANSWER values are compared with a packet's type, and the DATA values with lValue of a data
// event. The SHARE_CLASS pair tests the top four bits of the market type: 0x1101 & 0xF000 is
// 0x1000 and passes, 0x2101 gives 0x2000 and does not.
enum
{
    ANSWER_INDEX = 0x0502,
    ANSWER_ATTACHMENT = 0x0507,
    DATA_START = 16,
    DATA_HEADER = 1,
    DATA_PART = 2,
    SHARE_CLASS_MASK = 0xF000,
    SHARE_CLASS_BITS = 0x1000,
    CODE_LENGTH = 6,
};

// The progress bar is running somewhere (one mark for all windows).
int s_bProgressRunning = 0;

// Cancelling the dialog or failing to open the file ends quietly with nothing written. Empty data
// still creates an empty file.
void SaveWithDialog(LPCSTR lpszName, const void* pData, int nLength)
{
    const CString strName = GetAttachmentSaveName(lpszName != NULL ? lpszName : "");
    // OFN_NOCHANGEDIR keeps the process's current directory, which browsing in the dialog could
    // otherwise change under code that uses relative paths.
    CFileDialog dialog(FALSE, NULL, strName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR,
                       "所有文件 (*.*)|*.*||", AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return;
    CFile file;
    if (!file.Open(dialog.GetPathName(), CFile::modeCreate | CFile::modeWrite))
        return;
    if (pData != NULL && nLength > 0)
        file.Write(pData, (UINT)nLength);
    file.Close();
}

} // namespace

// OpenOrOffer calls through this pointer, so another way of offering the file can be put in its
// place; NULL means that nothing is offered.
AttachmentSaveFn g_pfnOfferAttachmentSave = &SaveWithDialog;

// Keeps what follows the last backslash, slash or colon, so a path sent by the server cannot
// choose the folder. In "C:\docs/report.pdf" the last separator is at 7 and the result is
// "report.pdf". A name without separators stays whole, and one ending in a separator gives an
// empty string.
CString GetAttachmentSaveName(const CString& strServerName)
{
    const int nSlash = std::max(strServerName.ReverseFind('\\'),
                                std::max(strServerName.ReverseFind('/'), strServerName.ReverseFind(':')));
    return nSlash >= 0 ? strServerName.Mid(nSlash + 1) : strServerName;
}

IMPLEMENT_DYNAMIC(CDlgDownloadAttachFile, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgDownloadAttachFile, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommEvent)
    ON_REGISTERED_MESSAGE(g_nMsgInterDownloadFile, OnHandledNoEffect)
    ON_REGISTERED_MESSAGE(g_nMsgHtmlClickUrl, OnHandledNoEffect)
    ON_BN_CLICKED(IDC_DOWNLOAD_OPEN, OnOpen)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDlgDownloadAttachFile::CDlgDownloadAttachFile(CWnd* pParent, CDlgDownloadAttachFile** ppOwner, UINT nTemplate)
    : CPimBaseDialog(nTemplate, pParent), m_nTemplate(nTemplate), m_ppOwner(ppOwner), m_nTimeoutTimer(0),
      m_bSharedConnection(0), m_nServerKind(SERVER_KIND_QUOTE), m_pRequest(NULL), m_nRequestLength(0),
      m_bSoftwareFound(0), m_bSendOnConnect(1), m_pData(NULL), m_nDataLength(0),
      m_hWndOwner(pParent != NULL ? pParent->GetSafeHwnd() : NULL), m_hFileIcon(NULL)
{
    // The window's link connects only when asked to and never on a timer.
    m_connections.m_bAutoStart = 0;
}

// The owner's pointer is cleared only while it still points here, as it may already hold a newer
// window. PostNcDestroy does the same for a window that was shown; this covers an object deleted
// without ever having one.
CDlgDownloadAttachFile::~CDlgDownloadAttachFile()
{
    delete[] m_pRequest;
    m_pRequest = NULL;
    FreeKept();
    if (m_hFileIcon != NULL)
        ::DestroyIcon(m_hFileIcon);
    if (m_ppOwner != NULL && *m_ppOwner == this)
        *m_ppOwner = NULL;
}

// Takes ownership of pPacket, which must come from new[] and must not be the packet already held,
// since that one is freed first. A null packet sets the length to 0 whatever nLength says.
void CDlgDownloadAttachFile::SetRequest(BYTE* pPacket, int nLength)
{
    delete[] m_pRequest;
    m_pRequest = pPacket;
    m_nRequestLength = pPacket != NULL ? nLength : 0;
}

BOOL CDlgDownloadAttachFile::CreateAndShow()
{
    // The owner given at construction (the browser gives the desktop): the
    // window has not been made yet, so it has no parent to ask for, and
    // without one it would belong to the main window, which then rises
    // above the browser with it.
    if (!Create(m_nTemplate, m_hWndOwner != NULL ? CWnd::FromHandle(m_hWndOwner) : NULL))
        return FALSE;
    CenterWindow();
    ShowWindow(SW_SHOW);
    return TRUE;
}

// A dialog with a window is deleted by its own PostNcDestroy, so delete is used only when there is
// no window. The local copy is needed because destruction may clear pDialog through m_ppOwner.
void CDlgDownloadAttachFile::DestroyPrevious(CDlgDownloadAttachFile*& pDialog)
{
    CDlgDownloadAttachFile* pOld = pDialog;
    if (pOld == NULL)
        return;
    if (pOld->GetSafeHwnd() != NULL)
        pOld->DestroyWindow();
    else
        delete pOld;
    pDialog = NULL;
}

void CDlgDownloadAttachFile::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DOWNLOAD_FILE_LINK, m_fileLink);
    DDX_Control(pDX, IDC_DOWNLOAD_CHECK_RESULT, m_checkResult);
    DDX_Control(pDX, IDC_DOWNLOAD_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_DOWNLOAD_AUTO_OPEN, m_autoOpen);
    DDX_Control(pDX, IDC_DOWNLOAD_ICON, m_icon);
    DDX_Control(pDX, IDC_DOWNLOAD_NAME_STATIC, m_nameStatic);
}

BOOL CDlgDownloadAttachFile::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // The button stays off until the connected event arrives, since there is no link to send the
    // request over before that.
    EnableDownload(FALSE);
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    if (!m_strNameLabel.IsEmpty())
        m_nameStatic.SetWindowText(m_strNameLabel);

    // The window's own link to the main server, with its current address.
    m_nServerKind = GetMainServerKind();
    // Only the flag for the main server's kind is true, so one kind of connection is asked for.
    // Its events come to this window as g_nMsgCommData and end in OnCommEvent.
    m_connections.CreateConnections(m_hWnd, g_nMsgCommData, m_nServerKind == SERVER_KIND_QUOTE,
                                    m_nServerKind == SERVER_KIND_INFO, m_nServerKind == SERVER_KIND_FUTURES,
                                    m_nServerKind == SERVER_KIND_FOREX, m_nServerKind == SERVER_KIND_HK,
                                    m_nServerKind == SERVER_KIND_OVERSEAS, FALSE, NULL);
    const BOOL bConnecting = m_connections.ConnectServer(m_nServerKind, TRUE, 0, NULL, DOWNLOAD_LINK_OPTION) != 0;

    m_fileLink.SetTextColor(DOWNLOAD_COLOR_FOUND).SetBkColor(DOWNLOAD_COLOR_BACK).SetText(m_strFileName);

    if (m_nTemplate == IDD_DOWNLOAD_ATTACHMENT)
    {
        m_bSoftwareFound = IsFileTypeRegistered(m_strFileName) ? 1 : 0;
        if (m_bSoftwareFound)
            m_checkResult.SetTextColor(DOWNLOAD_COLOR_FOUND).SetText(DOWNLOAD_TEXT_READER_FOUND);
        else
        {
            // Without a program for the file type the request is held back on connection, and the
            // user has to press the download button to send it.
            m_checkResult.SetTextColor(DOWNLOAD_COLOR_MISSING).SetText(DOWNLOAD_TEXT_NO_READER);
            m_bSendOnConnect = 0;
            // Lower case makes ".PDF" match as well; just this type gets a link to a reader.
            CString strTail = m_strFileName.Right(4);
            strTail.MakeLower();
            if (strTail == ".pdf")
                m_checkResult.SetLink(true)
                    .SetLinkUrl(DOWNLOAD_PDF_READER_URL)
                    .SetLinkCursor(::LoadCursor(NULL, IDC_HAND));
        }
        // The file type's icon, by its extension alone.
        const int nDot = m_strFileName.ReverseFind('.');
        // SHGFI_USEFILEATTRIBUTES lets the shell answer from the extension without a file on disk.
        // The icon returned belongs to the caller, and the destructor destroys it.
        SHFILEINFOA info = {};
        if (nDot >= 0 && ::SHGetFileInfoA(m_strFileName.Mid(nDot), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                                          SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | SHGFI_LARGEICON) != 0 &&
            info.hIcon != NULL)
        {
            m_hFileIcon = info.hIcon;
            SetIcon(m_hFileIcon, TRUE);
            SetIcon(m_hFileIcon, FALSE);
            m_icon.SendMessage(STM_SETICON, (WPARAM)m_hFileIcon, 0);
        }
        // Opening on arrival is the default. The open button stays off until TakeAttachment has
        // kept some content for it.
        m_autoOpen.SetCheck(BST_CHECKED);
        if (CWnd* pOpen = GetDlgItem(IDC_DOWNLOAD_OPEN))
            pOpen->EnableWindow(FALSE);
    }
    m_progress.SetShowText(true);
    // No server to link to (no site settings, no library): the user sees
    // the link failed instead of a window that waits for nothing.
    if (!bConnecting)
        SetStateText(DOWNLOAD_TEXT_FAILED);
    return TRUE;
}

CString CDlgDownloadAttachFile::GetStateText() const
{
    CString strText;
    if (m_progress.GetSafeHwnd() != NULL)
        const_cast<CTextProgressCtrl&>(m_progress).GetWindowText(strText);
    return strText;
}

void CDlgDownloadAttachFile::SetStateText(LPCSTR lpszText)
{
    if (m_progress.GetSafeHwnd() != NULL)
        m_progress.SetWindowText(lpszText);
}

void CDlgDownloadAttachFile::EnableDownload(BOOL bEnable)
{
    if (CWnd* pButton = GetDlgItem(IDOK))
        pButton->EnableWindow(bEnable);
}

void CDlgDownloadAttachFile::StartTimeout()
{
    if (m_hWnd == NULL)
        return;
    // The timer's id is the window object; starting it again replaces it.
    const UINT_PTR nId = (UINT_PTR)this;
    if (m_nTimeoutTimer != 0)
        KillTimer(m_nTimeoutTimer);
    // If the timer cannot be set the member is 0, which OnTimer never takes as a match, so the
    // window then simply has no timeout.
    m_nTimeoutTimer = SetTimer(nId, DOWNLOAD_TIMEOUT_MS, NULL) != 0 ? nId : 0;
}

void CDlgDownloadAttachFile::StopTimeout()
{
    if (m_nTimeoutTimer != 0 && m_hWnd != NULL)
        KillTimer(m_nTimeoutTimer);
    m_nTimeoutTimer = 0;
}

void CDlgDownloadAttachFile::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != 0 && nIDEvent == m_nTimeoutTimer)
    {
        StopTimeout();
        // Close destroys the window and with it this object, so no member may be touched after it.
        Close();
        return;
    }
    CPimBaseDialog::OnTimer(nIDEvent);
}

// Sends the packet once. It is freed and cleared even when no link was found, so a second press of
// the button does nothing. The timer is started afresh to limit the wait for the answer.
void CDlgDownloadAttachFile::SendHeldRequest()
{
    if (m_pRequest == NULL || m_nRequestLength <= 0)
        return;
    CCommConnection* pLink = m_connections.GetConnection(m_nServerKind);
    if (pLink != NULL)
        pLink->SendData(m_pRequest, m_nRequestLength);
    delete[] m_pRequest;
    m_pRequest = NULL;
    m_nRequestLength = 0;
    StartTimeout();
    EnableDownload(FALSE);
}

// The base class is not called, because it would end the dialog; the window has to stay for the
// answer.
void CDlgDownloadAttachFile::OnOK()
{
    SendHeldRequest();
}

// The window is modeless, so it is destroyed through Close instead of being ended like a modal
// dialog.
void CDlgDownloadAttachFile::OnCancel()
{
    Close();
}

// Opens the content kept by TakeAttachment when automatic opening was not ticked. The button is
// turned off first, so it cannot be pressed again while the file is being opened.
void CDlgDownloadAttachFile::OnOpen()
{
    if (m_nTemplate == IDD_DOWNLOAD_ATTACHMENT)
    {
        if (CWnd* pOpen = GetDlgItem(IDC_DOWNLOAD_OPEN))
            pOpen->EnableWindow(FALSE);
        if (m_pData != NULL)
            OpenOrOffer(m_pData, m_nDataLength);
        FreeKept();
    }
    Close();
}

// The timer is stopped while the window still exists, since killing it needs the handle. Clearing
// the shared progress mark lets the next window set up its own range. DestroyWindow comes last
// because it ends in the deletion of this object.
void CDlgDownloadAttachFile::Close()
{
    StopTimeout();
    m_connections.SwitchConnection(-1, NULL);
    s_bProgressRunning = 0;
    if (m_hWnd != NULL)
        DestroyWindow();
}

// The last message of the window's life, and the place where the object frees itself; it must
// therefore be created with new. The deletion stays the final statement.
void CDlgDownloadAttachFile::PostNcDestroy()
{
    CPimBaseDialog::PostNcDestroy();
    if (m_ppOwner != NULL && *m_ppOwner == this)
        *m_ppOwner = NULL;
    delete this;
}

void CDlgDownloadAttachFile::FreeKept()
{
    delete[] m_pData;
    m_pData = NULL;
    m_nDataLength = 0;
}

LRESULT CDlgDownloadAttachFile::OnHandledNoEffect(WPARAM, LPARAM)
{
    return 1;
}

// The meaning of lParam depends on wParam: for a progress message it points to two longs, total
// and done, otherwise to a CommEventRecord.
LRESULT CDlgDownloadAttachFile::OnCommEvent(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0)
        return 0;
    if (wParam == DOWNLOAD_PROGRESS_MESSAGE)
    {
        const long* pValues = (const long*)lParam;
        const long lTotal = pValues[0];
        const long lDone = pValues[1];
        // The first message of a run sets the range and later ones only move the bar. With a total
        // of 4000 and 1000 done the bar runs from 0 to 4000 and stands at 1000; at 4000 the mark
        // is cleared and the next message starts a new run.
        if (!s_bProgressRunning)
        {
            SetStateText("");
            m_progress.SetBgColor(DOWNLOAD_COLOR_BACK);
            m_progress.SetRange(0, (int)lTotal);
            s_bProgressRunning = 1;
        }
        m_progress.SetPos((int)lDone);
        if (lDone == lTotal)
            s_bProgressRunning = 0;
        return 1;
    }
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    switch (pEvent->lEvent)
    {
    case COMM_EVENT_CONNECTING:
        // The timeout covers the connecting phase too, so a server that never answers does not
        // leave the window open for good.
        StartTimeout();
        SetStateText(DOWNLOAD_TEXT_CONNECTING);
        EnableDownload(FALSE);
        return 0;
    case COMM_EVENT_LOGIN_FAILED:
        StopTimeout();
        SetStateText(DOWNLOAD_TEXT_FAILED);
        EnableDownload(FALSE);
        return 0;
    // The timer started while connecting is still running here. Sending the request restarts it;
    // when sending is held back, it goes on counting until the user presses the button.
    case COMM_EVENT_CONNECTED:
        SetStateText(DOWNLOAD_TEXT_CONNECTED);
        EnableDownload(TRUE);
        if (m_bSendOnConnect)
            SendHeldRequest();
        return 0;
    case COMM_EVENT_CLOSED:
        StopTimeout();
        SetStateText(DOWNLOAD_TEXT_CLOSED);
        EnableDownload(FALSE);
        return 0;
    case COMM_EVENT_IDLE_PUMP:
    {
        // While the library waits: idle work, then one waiting message.
        if (CWinApp* pApp = AfxGetApp())
            pApp->OnIdle(0);
        MSG msg;
        // The answer is 0 when no message was waiting and 1 when one was dispatched.
        if (!::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            return 0;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
        return 1;
    }
    case COMM_EVENT_DATA:
        OnData(pEvent);
        return 0;
    default:
        return 0;
    }
}

// Follows one answer through its stages: start, header, parts, complete. Only the last stage reads
// the packet itself; the others just move the bar.
void CDlgDownloadAttachFile::OnData(const CommEventRecord* pEvent)
{
    switch ((int)pEvent->lValue)
    {
    case DATA_START:
        SetStateText("");
        m_progress.SetBgColor(DOWNLOAD_COLOR_BACK);
        m_progress.SetRange(0, 100);
        m_progress.SetPos(0);
        return;
    case DATA_HEADER:
        // Once the header is here the server has answered, so a long transfer is no longer cut off
        // by the timeout.
        StopTimeout();
        SetStateText("");
        m_progress.SetRange(0, (int)pEvent->lTotal);
        m_progress.SetPos((int)pEvent->lReceived);
        return;
    case DATA_PART:
        m_progress.SetPos((int)pEvent->lReceived);
        return;
    case COMM_DATA_COMPLETE:
    {
        StopTimeout();
        m_progress.SetPos((int)pEvent->lReceived);
        if (pEvent->pPacket == NULL)
            return;
        // The smaller count is used, so neither surplus bytes nor missing ones are read: 500
        // received of 480 gives 480, and 300 of 480 gives 300.
        const int nLength = (int)(pEvent->lReceived < pEvent->lTotal ? pEvent->lReceived : pEvent->lTotal);
        if (nLength < (int)sizeof(PacketHead))
            return;
        WORD wType = 0;
        // The packet begins with its type, which tells whether it must be unpacked before its head
        // can be used.
        memcpy(&wType, pEvent->pPacket, sizeof(wType));
        if (wType != PACKET_COMPRESSED)
        {
            if (m_nTemplate == IDD_DOWNLOAD_INDEX)
                TakeIndex(pEvent, pEvent->pPacket, nLength);
            else
                TakeAttachment(pEvent->pPacket, nLength);
            return;
        }
        int nUnpacked = 0;
        // The unpacked buffer lives only in this block, so the functions below must copy whatever
        // they keep. They may also close the window and delete this object, which is why only a
        // return follows them.
        std::unique_ptr<BYTE[]> unpacked(UnpackCompressedAnswer(pEvent->pPacket, nLength, &nUnpacked));
        if (unpacked == NULL || nUnpacked < (int)sizeof(PacketHead))
            return;
        if (m_nTemplate == IDD_DOWNLOAD_INDEX)
            TakeIndex(pEvent, unpacked.get(), nUnpacked);
        else
            TakeAttachment(unpacked.get(), nUnpacked);
        return;
    }
    default:
        SetStateText(DOWNLOAD_TEXT_BAD_DATA);
        return;
    }
}

void CDlgDownloadAttachFile::TakeAttachment(const BYTE* pPacket, int nLength)
{
    PacketHead head;
    memcpy(&head, pPacket, sizeof(head));
    // The requester field carries the asking window's address cut to 32 bits. An answer meant for
    // another window is ignored, and this one stays open.
    if ((DWORD)head.lRequester != AddressToField32(this))
        return;
    // An answer addressed to this window but of another type brings no file, so the window closes.
    if (head.wType != ANSWER_ATTACHMENT)
    {
        Close();
        return;
    }
    // An answer shorter than it claims is ignored whole.
    int nContent = 0;
    const BYTE* pContent = GetInfoAnswerContent(pPacket, nLength, nContent);
    if (pContent == NULL)
        return;
    m_autoOpen.EnableWindow(TRUE);
    if (m_autoOpen.GetCheck() == BST_CHECKED)
    {
        OpenOrOffer(pContent, nContent);
        Close();
        return;
    }
    FreeKept();
    // The packet belongs to the caller, so its content is copied for OnOpen. Empty content still
    // gets one byte, which leaves m_pData non-null with a length of 0.
    m_pData = new BYTE[nContent > 0 ? nContent : 1];
    if (nContent > 0)
        memcpy(m_pData, pContent, (size_t)nContent);
    m_nDataLength = nContent;
    if (CWnd* pOpen = GetDlgItem(IDC_DOWNLOAD_OPEN))
        pOpen->EnableWindow(TRUE);
}

void CDlgDownloadAttachFile::OpenOrOffer(const BYTE* pData, int nLength)
{
    // A program or script from the server is never opened: the user may
    // keep it as a file.
    if (SafeOpenExtension(m_strFileName).IsEmpty())
    {
        m_strOpenedPath.Empty();
        if (g_pfnOfferAttachmentSave != NULL)
            g_pfnOfferAttachmentSave(m_strFileName, pData, nLength);
        return;
    }
    // The path is kept so that it can be asked for later; the branch above empties it because
    // nothing was opened there.
    m_strOpenedPath = OpenDataAsTempFile(pData, nLength, m_strFileName);
}

// Turns an index answer into a list of titles and opens the browser on the first of them. Answers
// of another type or request number are ignored; after a matching one the window closes, even when
// no title is left to show.
void CDlgDownloadAttachFile::TakeIndex(const CommEventRecord* pEvent, const BYTE* pPacket, int nLength)
{
    PacketHead head;
    memcpy(&head, pPacket, sizeof(head));
    if (head.wType != ANSWER_INDEX || head.cRequestIndex != AdvanceRequestIndex(0))
        return;
    // The copy describes the packet as it now lies in memory. If 900 received bytes were unpacked
    // to 4000, both counts become 4000, so the parser sees one complete answer.
    CommEventRecord answer = *pEvent;
    answer.pPacket = const_cast<BYTE*>(pPacket);
    answer.lTotal = answer.lReceived = nLength;
    answer.lValue = COMM_DATA_COMPLETE;
    CPtrArray records;
    if (ParseInfoIndexAnswer(INFO_KIND_FEATURED, &answer, &records, NULL, FALSE))
    {
        // For a Shanghai or Shenzhen security only the titles naming its
        // code stay.
        if ((head.key.wMarketType & SHARE_CLASS_MASK) == SHARE_CLASS_BITS)
        {
            const CString strCode = TextOfField(head.key.szCode, CODE_LENGTH);
            // Going backwards keeps the indexes still to be visited valid when an entry is
            // removed. With an empty code every title is dropped.
            for (INT_PTR i = records.GetSize() - 1; i >= 0; --i)
            {
                const InfoIndexRecord* pRecord = (const InfoIndexRecord*)records[i];
                const CString strTitle = TextOfField(pRecord->szTitle, sizeof(pRecord->szTitle));
                if (strCode.IsEmpty() || strTitle.Find(strCode) < 0)
                {
                    // A removed record is deleted here, because FreeInfoRecordList later sees only
                    // those still in the array.
                    delete pRecord;
                    records.RemoveAt(i);
                }
            }
        }
        if (records.GetSize() > 0)
        {
            std::vector<InfoItem> items;
            // The vector is filled completely before addresses of its elements are taken, since
            // growing could move them.
            for (INT_PTR i = 0; i < records.GetSize(); ++i)
                items.push_back(InfoItem::FromRecord(*(const InfoIndexRecord*)records[i]));
            InfoItemList list;
            for (InfoItem& item : items)
                list.Add(&item);
            InfoBrowseList browse;
            ParseInfoSourceField(pPacket + INFO_ANSWER_SOURCE_OFFSET, INFO_SOURCE_TEXT_SIZE, browse.strSourceKey,
                                 browse.strSection, browse.strEntry, browse.strTreeFile);
            // The request points to local lists, so it is valid only until this block ends.
            browse.pItems = &list;
            browse.pSelect = list[0];
            browse.strCaption = browse.strSection + "-" + browse.strEntry;
            OpenInfoBrowserDialog(GetActiveChildFrame(), browse);
        }
        FreeInfoRecordList(records);
    }
    Close();
}

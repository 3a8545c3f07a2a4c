/*
 * Lists the programs on offer and, when the first choice is confirmed, fetches their files over a
 * link of its own and starts the installation once no answer is awaited any more. OnOK leads to
 * StartDownload; from then on the link's events drive the work through OnCommData: the connection
 * triggers SendFileRequests, and data passes through OnData and HandleAnswer to HandleFileAnswer.
 * m_pending holds the names still awaited, each matched to its answer by a key made from the
 * string's address. Messages gather in m_strLog for the status box. SetUpdateLists has to come
 * before the window is created, because OnInitDialog fills the list from it and the requests are
 * built from the list's rows.
 */
#include "features/tools/DlgAutoUpdatePrompt.h"
#include "features/tools/UpdateFileRequest.h"
#include "features/tools/UpdateInstall.h"
#include "features/tools/UpdateProgramThread.h"
#include "features/tools/UpdatePromptRes.h"
#include "features/tools/UpdatePromptSchedule.h"
#include "pages/DownloadedSetup.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/DateTimeHelpers.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "market/AnswerPacket.h"
#include "market/CommConnection.h"
#include "market/CommSiteConfig.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include <vector>

IMPLEMENT_DYNAMIC(CDlgAutoUpdatePrompt, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgAutoUpdatePrompt, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_WM_CLOSE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

const WORD LINK_OPTIONS = 0x1000;

// The position matters, not the text: OnOK stores the index and downloads on 0, so the first entry
// of both lists has to remain the immediate update.
const char* const CHOICES[] = {"立刻升级程序", "暂不升级程序", "不升级，并且一周内不再提示", "不升级，并且以后不再提示"};
const char* const FORCED_CHOICES[] = {"立刻升级程序", "不升级，退出程序"};

struct Column
{
    const char* pszTitle;
    int nWidth;
    int nFormat;
};
// The order is fixed by the code below, which fills the columns by number and reads the program
// name back from column 1.
const Column COLUMNS[] = {
    {" ", 10, LVCFMT_CENTER}, {"程序名称", 110, LVCFMT_LEFT}, {"当前版本", 90, LVCFMT_LEFT},
    {"升级版本", 90, LVCFMT_LEFT}, {"可用最低版本", 90, LVCFMT_LEFT},
};

} // namespace

CDlgAutoUpdatePrompt::CDlgAutoUpdatePrompt(CWnd* pParent, int nForce)
    : CPimBaseDialog(IDD_AUTO_UPDATE_PROMPT, pParent), m_nForce(nForce), m_bActive(0), m_pCurrent(NULL),
      m_pOffered(NULL), m_pLowest(NULL), m_pNames(NULL), m_ppOwner(NULL)
{
}

CDlgAutoUpdatePrompt::~CDlgAutoUpdatePrompt()
{
    FreePending();
}

void CDlgAutoUpdatePrompt::SetUpdateLists(NameValuePairArray* pCurrent, NameValuePairArray* pOffered,
                                          NameValuePairArray* pLowest, CStringArray* pNames)
{
    m_pCurrent = pCurrent;
    m_pOffered = pOffered;
    m_pLowest = pLowest;
    m_pNames = pNames;
}

CString CDlgAutoUpdatePrompt::LookUpVersion(const NameValuePairArray* pList, const CString& strName)
{
    if (pList == NULL)
        return CString();
    for (INT_PTR i = 0; i < pList->GetSize(); i++)
        if (pList->GetAt(i).strName.CompareNoCase(strName) == 0)
            return pList->GetAt(i).strValue;
    return CString();
}

CString CDlgAutoUpdatePrompt::ShownCurrentVersion(const CString& strVersion)
{
    // "abc5.10" is shown as "5.10", and "5.1" as an empty text.
    return strVersion.GetLength() > 3 ? strVersion.Mid(3) : CString();
}

void CDlgAutoUpdatePrompt::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UPDATE_ACTION, m_action);
    DDX_Control(pDX, IDC_UPDATE_PROGRAMS, m_programs);
    DDX_Control(pDX, IDC_UPDATE_STATUS, m_status);
    DDX_Control(pDX, IDC_UPDATE_PROGRESS, m_progress);
}

void CDlgAutoUpdatePrompt::PostNcDestroy()
{
    // Once the window is gone the owner's variable reads NULL, so the owner can tell a closed
    // prompt from an open one. The object itself is not deleted here.
    if (m_ppOwner != NULL)
        *m_ppOwner = NULL;
}

BOOL CDlgAutoUpdatePrompt::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_programs.SetExtendedStyle(m_programs.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    for (int c = 0; c < (int)(sizeof(COLUMNS) / sizeof(COLUMNS[0])); c++)
        m_programs.InsertColumn(c, COLUMNS[c].pszTitle, COLUMNS[c].nFormat, COLUMNS[c].nWidth);
    // The names decide the rows; the versions are looked up by name, so the lists may differ in
    // order, and a missing entry leaves its cell empty.
    if (m_pNames != NULL)
    {
        for (int i = 0; i < (int)m_pNames->GetSize(); i++)
        {
            const CString& strName = m_pNames->GetAt(i);
            CString strNumber;
            strNumber.Format("%d", i + 1);
            const int nRow = m_programs.InsertItem(i, strNumber);
            m_programs.SetItemText(nRow, 1, strName);
            m_programs.SetItemText(nRow, 2, ShownCurrentVersion(LookUpVersion(m_pCurrent, strName)));
            m_programs.SetItemText(nRow, 3, LookUpVersion(m_pOffered, strName));
            m_programs.SetItemText(nRow, 4, LookUpVersion(m_pLowest, strName));
        }
    }
    m_action.ResetContent();
    if (m_nForce != 0)
    {
        SetWindowText("强制升级");
        for (const char* pszChoice : FORCED_CHOICES)
            m_action.AddString(pszChoice);
    }
    else
    {
        for (const char* pszChoice : CHOICES)
            m_action.AddString(pszChoice);
    }
    m_action.SetCurSel(0);
    m_progress.SetRange(0, 100);

    // Just the flag that matches the main server's kind is TRUE. The links report to this window
    // by message, so they are set up once it exists; ConnectServer is not called until
    // StartDownload.
    const int nKind = GetMainServerKind();
    m_links.m_bAutoStart = 0;
    m_links.CreateConnections(m_hWnd, g_nMsgCommData, nKind == SERVER_KIND_QUOTE, nKind == SERVER_KIND_INFO,
                              nKind == SERVER_KIND_FUTURES, nKind == SERVER_KIND_FOREX, nKind == SERVER_KIND_HK,
                              nKind == SERVER_KIND_OVERSEAS, FALSE, NULL);
    return TRUE;
}

void CDlgAutoUpdatePrompt::OnOK()
{
    UpdateData(TRUE);
    const int nIndex = m_action.GetCurSel();
    // The choice is stored with today's date before anything else happens, and this includes the
    // immediate update.
    StoreUpdateChoice(nIndex, GetTodayDate());
    if (nIndex == 0)
        StartDownload();
    else
        OnCancel();
}

void CDlgAutoUpdatePrompt::OnCancel()
{
    // The links are dealt with first, while the window they report to still exists.
    m_links.SwitchConnection(-1, NULL);
    // The window is destroyed directly, without EndDialog, so this dialog is meant to be created
    // modeless.
    DestroyWindow();
}

void CDlgAutoUpdatePrompt::OnClose()
{
    OnCancel();
}

void CDlgAutoUpdatePrompt::OnTimer(UINT_PTR)
{
    Default();
}

void CDlgAutoUpdatePrompt::StartDownload()
{
    // OnCommData ignores events until this is set, so it comes before ConnectServer, whose first
    // events may follow at once.
    m_bActive = 1;
    m_links.ConnectServer(GetMainServerKind(), TRUE, 0, NULL, LINK_OPTIONS);
    if (m_progress.GetSafeHwnd() != NULL)
        m_progress.SetPos(0);
}

void CDlgAutoUpdatePrompt::SetStatus(LPCSTR lpszText)
{
    if (m_status.GetSafeHwnd() != NULL)
        m_status.SetWindowText(lpszText);
}

void CDlgAutoUpdatePrompt::FreePending()
{
    for (INT_PTR i = 0; i < m_pending.GetSize(); i++)
    {
        // The key is derived from the string's address, so it is released while the string still
        // exists.
        ReleaseAddressField32(m_pending[i]);
        delete m_pending[i];
    }
    m_pending.RemoveAll();
}

LRESULT CDlgAutoUpdatePrompt::OnCommData(WPARAM wParam, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // Events are dropped unless a download was started, the message's first parameter is 0 and
    // there is a record.
    if (wParam != 0 || !m_bActive || pEvent == NULL)
        return 0;
    switch (pEvent->lEvent)
    {
    case COMM_EVENT_CONNECTING:
        SetStatus("正在尝试连接...");
        return 0;
    case COMM_EVENT_LOGIN_FAILED:
    {
        // The event's detail is read as a pointer to the server's reason; without a text the
        // general message is shown.
        const char* pszText = (const char*)pEvent->lDetail;
        if (pszText != NULL && *pszText != '\0')
            SetStatus(CString("服务器无权访问，原因：") + pszText);
        else
            SetStatus("不能够连接到服务器,请确认地址、端口是否正确！");
        return 0;
    }
    case COMM_EVENT_STATUS_TEXT:
        SetStatus("正在连接...");
        return 0;
    case COMM_EVENT_CONNECTED:
        SetStatus("正在下载...");
        SendFileRequests();
        return 1;
    case COMM_EVENT_DATA:
        OnData(pEvent);
        return 0;
    // Gives the program one turn while the link waits. With no message queued, idle work runs
    // until it reports that it is done, and the result is 0; with one queued, that single message
    // is dispatched and the result is 1.
    case COMM_EVENT_IDLE_PUMP:
    {
        CWinApp* pApp = AfxGetApp();
        MSG msg;
        LONG lIdle = 0;
        while (!::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            if (pApp == NULL || !pApp->OnIdle(lIdle++))
                return 0;
        }
        if (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        return 1;
    }
    default:
        return 0;
    }
}

void CDlgAutoUpdatePrompt::SendFileRequests()
{
    CCommConnection* pLink = m_links.GetConnection(GetMainServerKind());
    if (pLink == NULL)
        return;
    // Each connection starts afresh: the old log and keys go, and only the rows still listed are
    // asked for. Answered rows have been removed, so they are not requested again.
    m_strLog.Empty();
    FreePending();
    std::vector<CByteArray*> parts;
    for (int nRow = 0; nRow < m_programs.GetItemCount(); nRow++)
    {
        // Each name is a heap object of its own because its address is the key sent to the server;
        // an array of plain strings could move them as it grows.
        CString* pName = new CString(m_programs.GetItemText(nRow, 1));
        m_pending.Add(pName);
        BYTE request[UPDATE_FILE_REQUEST_SIZE];
        BuildUpdateFileRequest(*pName, AddressToField32(pName), request);
        CByteArray* pPart = new CByteArray;
        pPart->SetSize(sizeof(request));
        memcpy(pPart->GetData(), request, sizeof(request));
        parts.push_back(pPart);
    }
    CByteArray composite;
    if (JoinUpdateRequests(parts, composite))
        pLink->SendData(composite.GetData(), (int)composite.GetSize());
    // The joined packet has its own bytes, so the parts are freed whether or not anything was
    // sent.
    for (CByteArray* pPart : parts)
        delete pPart;
}

void CDlgAutoUpdatePrompt::OnData(const CommEventRecord* pEvent)
{
    // Progress moves with partial packets too: 50000 bytes received of 200000 set the bar to 25.
    if (pEvent->pPacket != NULL && pEvent->lReceived >= 2 && pEvent->lTotal > 0)
    {
        WORD wType = 0;
        memcpy(&wType, pEvent->pPacket, sizeof(wType));
        if (wType >= 0x0100 && wType <= 0x8FFF && m_progress.GetSafeHwnd() != NULL)
            m_progress.SetPos((int)((double)pEvent->lReceived * 100.0 / (double)pEvent->lTotal));
    }
    // Until the answer is complete, the event only moves the progress bar.
    const long lBytes = CompleteAnswerBytes(pEvent);
    if (lBytes <= 0)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    int nUnpacked = 0;
    BYTE* pUnpacked = NULL;
    WORD wType = 0;
    if (lBytes >= 2)
        memcpy(&wType, pPacket, sizeof(wType));
    if (wType == PACKET_COMPRESSED)
    {
        pUnpacked = UnpackCompressedAnswer(pPacket, (int)lBytes, &nUnpacked);
        if (pUnpacked == NULL)
            return;
        HandleAnswer(pUnpacked, nUnpacked);
    }
    else
        HandleAnswer(pPacket, lBytes);
    if (!m_strLog.IsEmpty())
        SetStatus(m_strLog);
    // The unpacked buffer is freed only after the answer has been handled. For an uncompressed
    // packet the pointer is NULL, and delete[] does nothing.
    delete[] pUnpacked;
}

void CDlgAutoUpdatePrompt::HandleAnswer(const BYTE* pPacket, long lLength)
{
    WORD wType = 0;
    if (lLength >= 2)
        memcpy(&wType, pPacket, sizeof(wType));
    if (wType != PACKET_COMPOSITE)
    {
        HandleFileAnswer(pPacket, lLength);
        return;
    }
    // The server may gather several answers into one composite.
    std::vector<PacketPart> parts;
    if (!SplitCompositePacket(pPacket, (int)lLength, parts))
        return;
    // Handling a part can start the installation, which closes the client, so the window is
    // checked before each further part. Parts go straight to HandleFileAnswer, so a composite
    // inside a composite is not opened.
    for (const PacketPart& part : parts)
        if (::IsWindow(m_hWnd))
            HandleFileAnswer(part.pData, part.nLength);
}

void CDlgAutoUpdatePrompt::HandleFileAnswer(const BYTE* pPacket, long lLength)
{
    UpdateFileAnswer answer;
    const UpdateAnswerResult result = ReadUpdateFileAnswer(pPacket, lLength, answer);
    if (result == UPDATE_ANSWER_NOT_FILE)
        return;
    // Without a key the answer cannot be matched to a name, so the pending list stays as it is.
    if (result == UPDATE_ANSWER_NO_KEY)
    {
        m_strLog += "无效返回\r\n";
        return;
    }
    // An empty answer does not return here: its name and row are still removed below, so the wait
    // can end, but no file is written.
    if (result == UPDATE_ANSWER_EMPTY)
        m_strLog += "服务器传过来数据为空!\r\n";
    // Not every answer need carry the digest; the last one received is kept for Install.
    if (!answer.strSetupDigest.IsEmpty())
        m_strSetupDigest = answer.strSetupDigest;
    CString strName;
    for (INT_PTR i = 0; i < m_pending.GetSize(); i++)
    {
        if (AddressToField32(m_pending[i]) == answer.dwRequesterKey)
        {
            strName = *m_pending[i];
            ReleaseAddressField32(m_pending[i]);
            delete m_pending[i];
            // The loop ends right after the removal, because the positions behind it have shifted.
            m_pending.RemoveAt(i);
            break;
        }
    }
    // A key that is unknown, or was already answered and removed, finds no name and stops here
    // before any file is touched.
    if (strName.IsEmpty())
    {
        m_strLog += "没有找到文件名称\r\n";
        return;
    }
    for (int nRow = 0; nRow < m_programs.GetItemCount(); nRow++)
    {
        if (m_programs.GetItemText(nRow, 1).CompareNoCase(strName) == 0)
        {
            m_programs.DeleteItem(nRow);
            break;
        }
    }
    if (result == UPDATE_ANSWER_OK)
    {
        const CString strPath = GetSysPath(SYSPATH_SELFTEMP) + strName;
        // The name is checked before it is used to open a file; a name that is not plain takes the
        // same path as a file that cannot be opened.
        HANDLE hFile = IsPlainUpdateFileName(strName)
                           ? ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL)
                           : INVALID_HANDLE_VALUE;
        DWORD dwWritten = 0;
        const BOOL bWritten = hFile != INVALID_HANDLE_VALUE &&
                              ::WriteFile(hFile, answer.pData, answer.dwLength, &dwWritten, NULL) &&
                              dwWritten == answer.dwLength;
        if (hFile != INVALID_HANDLE_VALUE)
            ::CloseHandle(hFile);
        if (!bWritten)
        {
            m_strLog += "文件不能够保存\r\n" + strPath + "\r\n";
            return;
        }
    }
    // With three files the count goes 2, 1, 0, and the third answer starts the installation. The
    // main window is needed because Install hands it on.
    if (m_pending.GetSize() == 0 && GetUpdateMainWindow() != NULL)
        Install();
}

void CDlgAutoUpdatePrompt::Install()
{
    if (!InstallDownloadedUpdate(GetUpdateMainWindow(), GetUpdateInstance(), m_strSetupDigest))
    {
        // The refusal text is joined to the line end by the compiler, so it has to remain a string
        // literal macro.
        m_strLog += SETUP_REFUSED_TEXT "\r\n";
        SetStatus(m_strLog);
    }
}

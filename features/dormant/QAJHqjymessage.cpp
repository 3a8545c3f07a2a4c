/*
 * Stands between a container window, which exchanges short coded records with this one, and the
 * communication links that log in to the servers. A login record starts a site test when there are
 * several sites, and then the quote link connects; its events come back through OnCommData and
 * lead to a result or a server list for the container. m_nAccountLogin and m_nRefreshLogin tell
 * which kind of login is pending. Texts and results that arise in link events are posted to the
 * window itself, so they are handled after the event handler has returned.
 */
#include "features/dormant/QAJHqjymessage.h"
#include "base/PublicData.h"
#include "features/dormant/AuthAnswer.h"
#include "features/dormant/ContainerLoginRes.h"
#include "features/dormant/ContainerServerList.h"
#include "features/account/DlgMQZiXunInfo.h"
#include "features/account/InfoServiceText.h"
#include "features/account/RankByIndexRequest.h"
#include "features/account/ZiXunUserGrade.h"
#include "features/download/DataToSrv.h"
#include "features/download/LinkWaitPump.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "base/UserServiceInfo.h"
#include "datastore/DataBuffer.h"
#include "info/research/QajStockYjbg.h"
#include "market/AnswerPacket.h"
#include "market/CommPaths.h"
#include "market/CommSiteConfig.h"
#include "market/CurrentServerAddress.h"
#include "market/FrameLinkSink.h"
#include "market/SiteInfoBlock.h"
#include "toolbars/RirIzererDll.h"
#include <memory>
#include <string.h>

// Set by a refresh login whose password field is empty; an account login leaves it as it was.
int g_nLoginWithoutPassword = 0;
// Becomes 1 when the link of an account login connects and 0 when such a login starts, fails or
// comes back unverified. In account mode OnLinkData drops packets while it is 0.
int g_nLoginVerifyPending = 0;

namespace {

const char TITLE[] = "洺川证券";
const char UNVERIFIED_WITHOUT_PASSWORD[] =
    "您此次登录无法通过验证，可能无法使用部分功能：如资讯树。\r\n如果想使用该部分功能，请尝试重新登录。";
const char UNVERIFIED[] = "您此次登录无法通过验证，不能登录系统。";
const char NO_STOCKS[] = "获取持仓股票失败或没有持仓股票！";

void DefaultShowText(CWnd* pOwner, const CString& strText)
{
    // The box belongs to the main window if there is one, else to the calling window, else to
    // none.
    CWnd* pMain = AfxGetMainWnd();
    ::MessageBoxA(pMain != NULL ? pMain->GetSafeHwnd() : (pOwner != NULL ? pOwner->GetSafeHwnd() : NULL), strText,
                  TITLE, MB_TOPMOST | MB_ICONQUESTION);
}

int DefaultAskQuestion(const CString& strText)
{
    // No is the default button, so a stray Enter does not agree.
    return ::MessageBoxA(::GetDesktopWindow(), strText, "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
}

// The text of a fixed-width field of the record, cut at its width.
CString FieldText(const BYTE* pRecord, int nOffset, int nWidth)
{
    return TextOfField((const char*)pRecord + nOffset, nWidth);
}

// At most nSize - 1 characters are copied into a zeroed field, so the text always ends in a zero
// and nothing of a longer former value stays behind it.
void CopyToField(char* pField, int nSize, const CString& strText)
{
    memset(pField, 0, nSize);
    strncpy(pField, strText, nSize - 1);
}

// Emptying alone would only release the buffer with its characters still in memory, so they are
// overwritten first.
void Wipe(CString& strText)
{
    if (!strText.IsEmpty())
    {
        ::SecureZeroMemory(strText.GetBuffer(strText.GetLength()), strText.GetLength());
        strText.ReleaseBuffer(0);
    }
    strText.Empty();
}

// Bit 0x10 of the flags byte at 11 of an accepted login answer: the login
// went through without being verified.
BOOL IsUnverifiedLogin(const CommEventRecord* pEvent)
{
    // The event carries the answer's address as a number. The length is checked before the head is
    // read.
    const BYTE* pAnswer = (const BYTE*)(INT_PTR)pEvent->lDetail;
    if (pAnswer == NULL || pEvent->lTotal < (long)sizeof(LoginAnswerHead))
        return FALSE;
    LoginAnswerHead head;
    memcpy(&head, pAnswer, sizeof(head));
    return head.nResult >= 0 && head.lTextLength >= 0 && (pAnswer[11] & 0x10) != 0;
}

// A well-framed table answer whose column count is 0: the service's way of
// saying that it knows no such user (the table parser refuses it).
BOOL IsTableWithoutColumns(const BYTE* pBytes, int nLength)
{
    const BYTE* pBody = NULL;
    int nBodyBytes = 0;
    CString strError;
    // The two extra bytes cover the two characters read below.
    if (LocateServiceBody(pBytes, nLength, &pBody, &nBodyBytes, strError) != 0 ||
        nBodyBytes < (int)sizeof(ServiceBodyHeader) + 2)
        return FALSE;
    const char* pText = (const char*)pBody + sizeof(ServiceBodyHeader);
    return pText[0] == '0' && pText[1] == SERVICE_FIELD_SEPARATOR;
}

// Copied bytewise, as a packet inside a byte buffer need not be aligned. The caller must have
// checked that the packet is long enough.
WORD PacketType(const BYTE* pPacket)
{
    WORD wType = 0;
    memcpy(&wType, pPacket, 2);
    return wType;
}

// Bytes 4 to 7 hold the number of the caller; OnLinkData compares it with the numbers this object
// sends to find its own answers.
DWORD PacketRequester(const BYTE* pPacket)
{
    DWORD dwRequester = 0;
    memcpy(&dwRequester, pPacket + 4, 4);
    return dwRequester;
}

} // namespace

// Texts and questions go through these two pointers, so both can be replaced. Without a question
// function the answer counts as No.
QAJHqjymessage::ShowTextFn QAJHqjymessage::s_pfnShowText = DefaultShowText;
QAJHqjymessage::AskQuestionFn QAJHqjymessage::s_pfnAskQuestion = DefaultAskQuestion;

IMPLEMENT_DYNAMIC(QAJHqjymessage, CPimBaseDialog)

BEGIN_MESSAGE_MAP(QAJHqjymessage, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgZerrFox, OnContainerMessage)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_REGISTERED_MESSAGE(g_nMsgQajHqjyData, OnHqjyData)
    ON_MESSAGE(WM_LOGIN_WINDOW_COMMAND, OnLoginWindowCommand)
    ON_MESSAGE(WM_SITE_TEST_DONE, OnSiteTestDone)
    ON_BN_CLICKED(IDC_LOGIN_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_LOGIN_CONFIRM, OnConfirmButton)
END_MESSAGE_MAP()

QAJHqjymessage::QAJHqjymessage(CWnd* pParent)
    : CPimBaseDialog(IDD_CONTAINER_LOGIN, pParent), m_nRefreshLogin(0), m_nAccountLogin(0), m_nResearchPending(0),
      m_nResearchKind(1), m_nResearchShow(0), m_nVerificationRows(0), m_nChecksumRequested(0), m_pGradeWizard(NULL),
      m_pSiteTest(NULL), m_nSiteTestMode(0)
{
    memset(&m_login, 0, sizeof(m_login));
    // If the library or the container window is not to be had, the construction goes on; the stock
    // list requests then send nothing as long as m_hContainer is NULL.
    CRirIzererDll* pDll = GetRirIzererDll();
    if (pDll->Load())
    {
        HWND hContainer = pDll->CreateContainer(NULL);
        if (hContainer != NULL)
            pDll->m_hContainer = hContainer;
    }
}

QAJHqjymessage::~QAJHqjymessage()
{
    if (m_pSiteTest != NULL && ::IsWindow(m_pSiteTest->GetSafeHwnd()))
        m_pSiteTest->DestroyWindow();
    m_listeners.RemoveAll();
    WipeSecrets();
}

void QAJHqjymessage::WipeSecrets()
{
    Wipe(m_strPassword);
    ::SecureZeroMemory(&m_login, sizeof(m_login));
}

BOOL QAJHqjymessage::Create(CWnd* pParent)
{
    return CPimBaseDialog::Create(IDD_CONTAINER_LOGIN, pParent);
}

void QAJHqjymessage::DoDataExchange(CDataExchange*)
{
}

BOOL QAJHqjymessage::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    SiteInfoBlock& site = GetProgramSiteInfo();
    CCommSiteConfig config;
    // The block is read before it is saved, so that the stored settings go back with only the
    // window handle changed. A window handle fits in 32 bits, so HandleToLong loses nothing.
    config.LoadSiteInfo(&site, GetCommIniPath());
    site.lReservedValue = HandleToLong(m_hWnd);
    config.SaveSiteInfo(&site, GetCommIniPath());
    m_nRefreshLogin = m_nAccountLogin = m_nResearchPending = 0;
    m_nResearchShow = m_nVerificationRows = m_nChecksumRequested = 0;
    m_nResearchKind = 1;
    CenterWindow();
    return TRUE;
}

// In a modeless dialog the base handler only hides the window, so it has to be destroyed here.
// That ends in PostNcDestroy, which deletes the object: touch no member after DestroyWindow.
void QAJHqjymessage::OnOK()
{
    CPimBaseDialog::OnOK();
    DestroyWindow();
}

void QAJHqjymessage::OnCancel()
{
    CPimBaseDialog::OnCancel();
    DestroyWindow();
}

void QAJHqjymessage::PostNcDestroy()
{
    CPimBaseDialog::PostNcDestroy();
    // The window owns its object, which must therefore be made with new.
    delete this;
}

// Mode 0 shows the mobile and password rows, any other mode the code row. The mode is remembered
// because OnConfirmButton acts on it.
void QAJHqjymessage::ShowLoginFields(int nMode)
{
    m_nVerificationRows = nMode;
    const int nShowRows = nMode == 0 ? SW_SHOW : SW_HIDE;
    const int nShowCode = nMode == 0 ? SW_HIDE : SW_SHOW;
    for (int nId : { IDC_LOGIN_MOBILE_LABEL, IDC_LOGIN_PASSWORD_LABEL, IDC_LOGIN_MOBILE, IDC_LOGIN_PASSWORD })
        if (CWnd* pItem = GetDlgItem(nId))
            pItem->ShowWindow(nShowRows);
    for (int nId : { IDC_LOGIN_CODE_LABEL, IDC_LOGIN_CODE })
        if (CWnd* pItem = GetDlgItem(nId))
            pItem->ShowWindow(nShowCode);
}

// The window is only hidden, not destroyed, because the links go on sending their events to it.
void QAJHqjymessage::OnCancelButton()
{
    MoveWindow(-1, -1, 0, 0);
    ShowWindow(SW_HIDE);
    ShowLoginFields(0);
}

void QAJHqjymessage::OnConfirmButton()
{
    UpdateData(TRUE);
    // The first press only switches to the code row; the second hides the window and brings back
    // the first rows for the next time.
    if (m_nVerificationRows == 0)
    {
        ShowLoginFields(1);
        return;
    }
    MoveWindow(-1, -1, 0, 0);
    ShowWindow(SW_HIDE);
    ShowLoginFields(0);
}

// ---------------------------------------------------------------- container records

void QAJHqjymessage::SendShort(int nCode, int nValue)
{
    // Four bytes of code, four of value and a closing zero byte.
    BYTE record[9] = {};
    memcpy(record, &nCode, 4);
    memcpy(record + 4, &nValue, 4);
    SendToContainer(record, sizeof(record));
}

void QAJHqjymessage::SendResult(int nValue)
{
    SendShort(CODE_RESULT, nValue);
}

void QAJHqjymessage::PostResult(int nValue)
{
    PostMessage(WM_LOGIN_WINDOW_COMMAND, CMD_RESULT, nValue);
}

void QAJHqjymessage::PostText(const CString& strText)
{
    // The message owns the string; OnLoginWindowCommand takes it over and frees it.
    PostMessage(WM_LOGIN_WINDOW_COMMAND, CMD_SHOW_TEXT, (LPARAM) new CString(strText));
}

void QAJHqjymessage::RequestServerList()
{
    SendShort(CODE_SERVER_LIST, 1);
}

void QAJHqjymessage::RequestStockListA()
{
    // Without a container window there is nobody to ask.
    if (GetRirIzererDll()->m_hContainer != NULL)
        SendShort(CODE_STOCKS_ADD, 1);
}

void QAJHqjymessage::RequestStockListB()
{
    if (GetRirIzererDll()->m_hContainer != NULL)
        SendShort(CODE_STOCKS_B, 1);
}

void QAJHqjymessage::SendServerList(int nCode)
{
    CByteArray arrRecord;
    const int nLength = BuildContainerServerList(nCode, GetCommIniPath(), arrRecord);
    // The record is wiped after sending, so the container must take what it needs during the call.
    SendToContainer(arrRecord.GetData(), nLength);
    ::SecureZeroMemory(arrRecord.GetData(), arrRecord.GetSize());
}

// Falls back to the list kept for this user; when there is none, nothing is sent.
void QAJHqjymessage::RestoreServerList(int nCode)
{
    if (!CopyCachedServerList(m_strUserId, GetCommIniPath()))
        return;
    SendServerList(nCode);
}

BOOL QAJHqjymessage::UpdateServerList(const ServiceAnswerMap& map, const BYTE* pPacket, int nLength)
{
    return ApplyServerListAnswer(map, pPacket, nLength, m_strUserId, GetCommIniPath(), GetMainOptionFilePath());
}

int QAJHqjymessage::OnServiceAnswer(const BYTE* pBody, int nLength)
{
    if (pBody != NULL && nLength >= 8 && memcmp(pBody, "2003", 4) == 0)
    {
        pBody += 8;
        nLength -= 8;
    }
    (void)pBody;
    (void)nLength;
    return 0;
}

LRESULT QAJHqjymessage::OnContainerMessage(WPARAM wParam, LPARAM lParam)
{
    const BYTE* pRecord = (const BYTE*)lParam;
    const int nLength = (int)wParam;
    // wParam is the length of the record. Four bytes are enough for the code, and cases that read
    // more check the length again.
    if (pRecord == NULL || nLength < 4)
        return 0;
    int nCode = 0;
    memcpy(&nCode, pRecord, 4);
    switch (nCode)
    {
    case CODE_REQUEST_LIST:
        RequestServerList();
        break;
    case CODE_SERVER_LIST:
        StoreContainerServerList(pRecord, nLength, GetCommIniPath());
        break;
    case CODE_SEND_LIST:
        SendServerList(CODE_SEND_LIST);
        break;
    case CODE_CREATE_LINKS:
    {
        m_comm.m_bAutoStart = 0;
        m_comm.CreateConnections(m_hWnd, g_nMsgCommData, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, NULL);
        if (CCommConnection* pLink = m_comm.GetConnection(GetMainServerKind()))
            pLink->SetCommOptions(2, 0);
        CCommSiteConfig config;
        config.LoadSiteInfo(&GetProgramSiteInfo(), GetCommIniPath());
        break;
    }
    case CODE_ACCOUNT_LOGIN:
        OnLogin(pRecord, nLength, 1);
        break;
    case CODE_STOCKS_ADD:
    case CODE_STOCKS_REMOVE:
        OnStockList(nCode, pRecord, nLength);
        break;
    case CODE_REFRESH_LOGIN:
        OnLogin(pRecord, nLength, 0);
        break;
    case CODE_INFO_COLUMNS:
    {
        CDlgMQZiXunInfo dialog(AfxGetMainWnd());
        dialog.m_nMode = 2;
        dialog.DoModal();
        break;
    }
    // The refresh login no longer counts as pending, so a late failure event is not handled as its
    // failure; the container gets its kept list back.
    case CODE_DISCONNECT:
        m_comm.SwitchConnection(-1, NULL);
        m_nRefreshLogin = 0;
        RestoreServerList(CODE_RESTORED_LIST);
        break;
    case CODE_INDEX:
        // The index is a double in bytes 8 to 15, hence the 16.
        if (nLength >= 16)
        {
            // While the grade wizard is open the record is its business, and its answer goes back
            // to the container. Otherwise the request is sent from here.
            if (m_pGradeWizard != NULL && ::IsWindow(m_pGradeWizard->GetSafeHwnd()))
            {
                CZiXunUserGrade::CenterWindowOnScreen(m_pGradeWizard);
                return m_pGradeWizard->SendMessage(g_nMsgZerrFox, wParam, lParam);
            }
            double dIndex = 0;
            memcpy(&dIndex, pRecord + 8, 8);
            SendIndexRequest(dIndex);
        }
        break;
    default:
        break;
    }
    return 0;
}

void QAJHqjymessage::SendIndexRequest(double dIndex)
{
    CCommConnection* pLink = m_comm.GetConnection(GetMainServerKind());
    if (pLink == NULL)
        return;
    const CUserServiceInfo* pInfo = GetUserServiceInfo();
    // The + 1 sets these requests apart from the server list request, which carries the plain
    // address; OnLinkData sorts the answers by it.
    const long lCaller = (long)(AddressToField32(this) + 1);
    const CString strText = RankByIndexRequest::FormatText((int)pInfo->m_lDepartNo, pInfo->m_strUserNo, (float)dIndex);
    CDataBuffer inner, frame;
    // A request that cannot be built is dropped without a message.
    if (BuildInfoServiceRequest(strText, (short)RankByIndexRequest::FUNCTION, lCaller, inner) <= 0)
        return;
    const int nLength = WrapServiceFrame(inner, frame, lCaller);
    if (nLength > 0)
        pLink->SendData(frame.m_pData, nLength);
}

void QAJHqjymessage::OnStockList(int nCode, const BYTE* pRecord, int nLength)
{
    int nCount = 0;
    if (nLength >= 8)
        memcpy(&nCount, pRecord + 4, 4);
    // Only the keys the record's bytes hold are read.
    if (nCount < 0)
        nCount = 0;
    // Each key takes 8 bytes after an 8 byte head. A record of 24 bytes holds two keys, so a count
    // of 5 is cut to 2.
    if (nCount > (nLength - 8) / 8)
        nCount = nLength >= 8 ? (nLength - 8) / 8 : 0;
    CString strCodes;
    // The six characters of a code start two bytes into its key: key 1 begins at byte 16 and its
    // code at 18.
    for (int i = 0; i < nCount; i++)
        strCodes += TextOfField((const char*)pRecord + 10 + 8 * i, 6) + ",";
    CPtrArray stocks;
    if (!strCodes.IsEmpty())
        StocksOfCodesText(strCodes, stocks);
    // The container's holdings join the watch list (code 39) or leave it
    // (code 40); the list is saved.
    if (stocks.GetSize() > 0)
        GetDisplaySettings()->UpdateBlockStocks(CString(), &stocks, nCode == CODE_STOCKS_ADD);
    // Only a list asked for through OnHqjyData goes on to the research report; others end with the
    // watch list.
    if (!m_nResearchPending)
        return;
    // Cleared before the message box, whose message loop can bring in another list.
    m_nResearchPending = 0;
    if (stocks.GetSize() == 0)
    {
        ::MessageBoxA(m_hWnd, NO_STOCKS, "错误", MB_OK);
        return;
    }
    CQajStockYjbg* pReport = ShowStockResearchReport(AfxGetMainWnd(), TRUE);
    if (pReport == NULL)
        return;
    pReport->m_lKind = m_nResearchKind;
    pReport->ShowWindow(m_nResearchShow);
    pReport->SearchStocks(stocks);
}

// ---------------------------------------------------------------- logins

void QAJHqjymessage::OnLogin(const BYTE* pRecord, int nLength, int nMode)
{
    // A record that is too short is ignored before any state has changed.
    if (nLength < LOGIN_PAYLOAD_END)
        return;
    g_nContainerLoginMode = nMode;
    // The old password is overwritten before the new one takes its place.
    Wipe(m_strPassword);
    m_strDepartment = FieldText(pRecord, 8, LOGIN_DEPART_WIDTH);
    m_strUserId = FieldText(pRecord, 18, LOGIN_USER_WIDTH);
    m_strPassword = FieldText(pRecord, 38, LOGIN_PASSWORD_WIDTH);
    if (nMode == 1)
        g_nLoginVerifyPending = 0;
    else
        g_nLoginWithoutPassword = m_strPassword.IsEmpty() ? 1 : 0;
    CUserServiceInfo* pInfo = GetUserServiceInfo();
    // What is known of the former user is dropped before the new login starts.
    pInfo->FreeItems();
    pInfo->Reset();

    // A test still running for an earlier login would report into this one, so it is ended first.
    if (m_pSiteTest != NULL && ::IsWindow(m_pSiteTest->GetSafeHwnd()))
        m_pSiteTest->DestroyWindow();
    m_pSiteTest = new CDataToSrv(this, NULL, &m_pSiteTest, IDD_SITE_TEST);
    // Without the test window the site count stays 0, and the login goes straight on to connect.
    if (!m_pSiteTest->Create(IDD_SITE_TEST, this))
    {
        delete m_pSiteTest;
        m_pSiteTest = NULL;
    }
    int nSites = 0;
    if (m_pSiteTest != NULL)
        nSites = m_pSiteTest->LoadSites(GetCommIniPath(), m_strUserId, m_strPassword);
    // The test finishes later through a message, so the mode has to be kept for EndSiteTest.
    m_nSiteTestMode = nMode;
    // With a single site there is nothing to compare. A count above 1 also implies that the test
    // window exists, which is why it needs no check here.
    if (nSites > 1 && m_pSiteTest->StartSiteTest(m_hWnd, SITE_TEST_BUDGET_MS))
        return;
    if (m_pSiteTest != NULL)
        m_pSiteTest->DestroyWindow();
    ConnectAfterSiteTest(nMode, FALSE);
}

void QAJHqjymessage::CreateLinks(int)
{
    m_comm.m_bAutoStart = 0;
    m_comm.CreateConnections(m_hWnd, g_nMsgCommData, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, NULL);
}

void QAJHqjymessage::ConnectAfterSiteTest(int nMode, BOOL bFromSiteTest)
{
    // The links come first, because the server name and the option flags below are written into
    // the quote link's block.
    CreateLinks(nMode);
    CString strServerName;
    ReadCurrentServerAddress(&m_login, &strServerName);
    // The quote link names the server it logs in to (its failure texts say
    // which).
    if (CCommConnection* pQuote = m_comm.GetConnection(1))
        if (pQuote->GetBlock().szServerName[0] == '\0')
            CopyToField(pQuote->GetBlock().szServerName, sizeof(pQuote->GetBlock().szServerName), strServerName);
    // After a site test with neither user nor password the stored login is left alone, so empty
    // fields do not replace it.
    if (!bFromSiteTest || !m_strUserId.IsEmpty() || !m_strPassword.IsEmpty())
    {
        SiteInfoBlock& site = GetProgramSiteInfo();
        CCommSiteConfig config;
        // Loading first keeps the other settings of the block when it is saved again.
        config.LoadSiteInfo(&site, GetCommIniPath());
        CopyToField(site.szCommonUserId, sizeof(site.szCommonUserId), m_strUserId);
        CopyToField(site.szCommonPassword, sizeof(site.szCommonPassword), m_strPassword);
        site.cCommonSavePassword = 1;
        // The site block keeps the password only in its protected key.
        config.SaveSiteInfo(&site, GetCommIniPath());
    }
    CopyToField(m_login.szUserId, sizeof(m_login.szUserId), m_strUserId);
    CopyToField(m_login.szPassword, sizeof(m_login.szPassword), m_strPassword);
    // The flags must be in the quote link's block before ConnectServer uses the link.
    if (g_nContainerLoginMode == 1 || (!bFromSiteTest && nMode == 1))
    {
        if (CCommConnection* pQuote = m_comm.GetConnection(1))
            pQuote->GetBlock().wOptionFlags = QUOTE_LINK_OPTIONS;
    }
    m_comm.ConnectServer(1, TRUE, 0, &m_login, QUOTE_LINK_OPTIONS);
    if (nMode == 0)
    {
        m_nRefreshLogin = 1;
        // Allows this refresh login one server list request of its own.
        m_nChecksumRequested = 0;
    }
    else
    {
        m_nAccountLogin = 1;
    }
}

// Three messages lead here: WM_SITE_TEST_DONE and the two registered messages with 110 added in
// wParam.
int QAJHqjymessage::EndSiteTest()
{
    if (m_pSiteTest != NULL && ::IsWindow(m_pSiteTest->GetSafeHwnd()))
        m_pSiteTest->SendMessage(WM_CLOSE);
    // The close message may already have destroyed the window, so pointer and handle are tested
    // again.
    if (m_pSiteTest != NULL && ::IsWindow(m_pSiteTest->GetSafeHwnd()))
        m_pSiteTest->DestroyWindow();
    ConnectAfterSiteTest(m_nSiteTestMode, TRUE);
    return 1;
}

LRESULT QAJHqjymessage::OnSiteTestDone(WPARAM, LPARAM)
{
    return EndSiteTest();
}

// ---------------------------------------------------------------- other windows' requests

LRESULT QAJHqjymessage::OnHqjyData(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0)
        return 0;
    if (wParam == g_nMsgQajHqjyData + 110)
        return EndSiteTest();
    // In these blocks the value stands at byte 4 and the code at byte 8, unlike the container's
    // records, which begin with the code.
    int nValue = 0, nCode = 0;
    memcpy(&nValue, (const BYTE*)lParam + 4, 4);
    memcpy(&nCode, (const BYTE*)lParam + 8, 4);
    switch (nCode)
    {
    case CODE_STOCKS_ADD:
    case CODE_STOCKS_B:
        // wParam is the kind of report, with 0 for none. Kind and show command wait here until the
        // container's stock list arrives in OnStockList.
        m_nResearchPending = wParam != 0 ? 1 : 0;
        m_nResearchKind = (int)wParam;
        m_nResearchShow = nValue;
        if (nCode == CODE_STOCKS_ADD)
            RequestStockListA();
        else
            RequestStockListB();
        break;
    case CODE_41:
        SendShort(CODE_41, 1);
        break;
    case CODE_INDEX:
        SendIndexQuestion();
        break;
    case 0x4000:
        RequestServerList();
        break;
    case 0x8000:
        SendServerList(CODE_SEND_LIST);
        break;
    default:
        break;
    }
    return 0;
}

void QAJHqjymessage::SendIndexQuestion()
{
    // The container is asked only when the login had no password or the user number is still
    // unknown.
    if (g_nLoginWithoutPassword == 1 || GetUserServiceInfo()->m_strUserNo.IsEmpty())
        SendShort(CODE_INDEX, 0);
}

LRESULT QAJHqjymessage::OnLoginWindowCommand(WPARAM wParam, LPARAM lParam)
{
    HWND hTrading = ::FindWindowA("TfrmLoginMQ", NULL);
    if (hTrading != NULL)
        ::SetActiveWindow(hTrading);
    switch (wParam)
    {
    case CMD_SHOW_TEXT:
    {
        // Takes over the string from PostText, so it is freed even when no show function is set.
        std::unique_ptr<CString> pText((CString*)lParam);
        if (pText && s_pfnShowText != NULL)
            s_pfnShowText(this, *pText);
        break;
    }
    case CMD_RESULT:
        SendResult((int)lParam);
        break;
    case CMD_GRADE_WIZARD:
    {
        // After a login with a password the wizard opens only if a rank is already known; a login
        // without one may always open it.
        if (g_nLoginWithoutPassword == 0 && GetUserServiceInfo()->m_strRankNo.IsEmpty())
            break;
        CZiXunUserGrade wizard(AfxGetMainWnd());
        // The wizard lives on this stack. The pointer lets container records and link data reach
        // it while RunModal runs its message loop, and it must be cleared before the block ends.
        m_pGradeWizard = &wizard;
        wizard.RunModal(&m_comm, 1);
        m_pGradeWizard = NULL;
        SendResult(wizard.GetResultValue());
        break;
    }
    case CMD_GRADE_PROMPT:
    {
        static BOOL s_bAsked = FALSE;
        // Owned before the first way out, so the text is freed however the case ends.
        std::unique_ptr<CString> pText((CString*)lParam);
        if (s_bAsked || !pText)
            break;
        // Set before the option is read, so this prompt is dealt with once per program run, shown
        // or not.
        s_bAsked = TRUE;
        if (GetIniInt("GradeAutoUpdatePrompt", "AutoUpdatePrompt", 0, GetMainOptionFilePath()) != 0)
            break;
        // Yes posts the command, so the wizard opens after this handler has returned.
        if (::MessageBoxA(m_hWnd, *pText, TITLE, MB_TOPMOST | MB_ICONQUESTION | MB_YESNO) == IDYES)
            PostMessage(WM_LOGIN_WINDOW_COMMAND, CMD_GRADE_WIZARD, 0);
        break;
    }
    case CMD_ASK_INDEX:
        SendIndexQuestion();
        break;
    default:
        break;
    }
    return 0;
}

// ---------------------------------------------------------------- link events

void QAJHqjymessage::AddListener(CWnd* pWnd)
{
    // A window added twice gets each event twice; RemoveListener takes out all its entries.
    if (pWnd != NULL)
        m_listeners.Add(pWnd);
}

void QAJHqjymessage::RemoveListener(CWnd* pWnd)
{
    // Running from the end keeps RemoveAt from shifting entries that are still to be checked.
    for (INT_PTR i = m_listeners.GetSize() - 1; i >= 0; i--)
        if (m_listeners[i] == pWnd)
            m_listeners.RemoveAt(i);
}

void QAJHqjymessage::BroadcastCommData(WPARAM wParam, LPARAM lParam)
{
    // From the end, so a listener may remove itself while it handles the event. It must do so
    // before its object is deleted, because the stored pointer is used to ask for its window.
    for (INT_PTR i = m_listeners.GetSize() - 1; i >= 0; i--)
    {
        CWnd* pWnd = (CWnd*)m_listeners[i];
        if (pWnd != NULL && ::IsWindow(pWnd->GetSafeHwnd()))
            pWnd->SendMessage(g_nMsgCommData, wParam, lParam);
    }
}

// True once for each refresh login with a user, until SendChecksumRequest marks the request as
// made.
BOOL QAJHqjymessage::ChecksumDue() const
{
    return m_nRefreshLogin && !m_nChecksumRequested && !m_strUserId.IsEmpty();
}

BOOL QAJHqjymessage::SendChecksumRequest(CCommConnection* pLink)
{
    // Marked before the packet is built, so a failed build is not tried again with every packet of
    // this login.
    m_nChecksumRequested = 1;
    CStringArray arrValues;
    arrValues.Add(m_strDepartment);
    arrValues.Add(m_strUserId);
    // A user without a stored entry sends "0".
    arrValues.Add(GetIniString(LAST_UPDATED_SECTION, m_strUserId, "0", GetMainOptionFilePath()));
    CByteArray arrPacket;
    // The caller number is the plain address here, by which OnLinkData recognises the server list
    // answer.
    const int nLength = BuildServiceRequestFromTemplate(arrValues, SERVER_LIST_TEMPLATE, arrPacket,
                                                        (long)AddressToField32(this), SERVER_LIST_FUNCTION);
    if (nLength <= 0)
        return FALSE;
    if (pLink != NULL)
        pLink->SendData(arrPacket.GetData(), nLength);
    return TRUE;
}

LRESULT QAJHqjymessage::OnCommData(WPARAM wParam, LPARAM lParam)
{
    if (wParam == g_nMsgCommData + 110)
        return EndSiteTest();
    // The links' own requests (connect, ask, disconnect) go to the manager.
    if (lParam != 0 && wParam >= COMM_REQUEST_CONNECT && wParam <= COMM_REQUEST_DISCONNECT)
        return m_comm.OnCommNotify(NULL, wParam, lParam);
    CommEventRecord* pEvent = (CommEventRecord*)lParam;
    // Link events come with wParam 0 and a record; anything else is not for this window.
    if (wParam != 0 || pEvent == NULL)
        return 0;
    if (pEvent->lEvent == COMM_EVENT_IDLE_PUMP)
        return PumpWhileLinkWaits();
    // A relayed link learns its handle from its connected event.
    if (pEvent->lEvent == COMM_EVENT_CONNECTED)
        m_comm.OnCommNotify(NULL, wParam, lParam);
    CommThreadData* pEntry = NULL;
    int nKind = 0;
    CCommConnection* pLink = m_comm.FindConnectionByHandle(pEvent->lLink, &nKind, &pEntry);
    // A link that never came up is known only by its login type.
    if (pLink == NULL)
        pLink = m_comm.FindConnectionByLinkId(pEvent->lLinkId, &pEntry);
    CString strServer;
    if (pLink != NULL)
        strServer = TextOfField(pLink->GetBlock().szServerName, sizeof(pLink->GetBlock().szServerName));
    switch (pEvent->lEvent)
    {
    case COMM_EVENT_LOGIN_FAILED:
        // A lost link matters only while a login is waiting for it.
        if (m_nAccountLogin || m_nRefreshLogin)
            OnLinkFailed(pEvent, pEntry, strServer);
        return 1;
    case COMM_EVENT_CONNECTED:
        OnLinkConnected(pEvent, pEntry, pLink);
        return 1;
    case COMM_EVENT_DATA:
        // Parts of a packet that is still arriving are passed over.
        if (pEvent->lValue == COMM_DATA_COMPLETE && pEvent->pPacket != NULL)
        {
            OnLinkData(wParam, pEvent, pLink);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void QAJHqjymessage::OnLinkFailed(const CommEventRecord* pEvent, CommThreadData* pEntry, const CString& strServer)
{
    const char* pText = (const char*)(INT_PTR)pEvent->lDetail;
    CString strEventText;
    // The text is read up to 1024 bytes at most.
    if (pText != NULL)
        strEventText = TextOfField(pText, 1024);
    CString strText;
    if (!strEventText.IsEmpty())
        strText.Format("登陆失败,服务器%s:%s", (LPCSTR)strServer, (LPCSTR)strEventText);
    else
        strText.Format("登陆失败,服务器%s:请查看网络", (LPCSTR)strServer);
    if (pEntry != NULL)
    {
        if (!strEventText.IsEmpty())
        {
            // Stored before the manager is asked, since its status text, when reporting is on,
            // replaces the one made above.
            pEntry->m_strStatusText = strEventText;
            if (pEvent->lValue != 0)
                m_comm.EnableConnectionTimer(TRUE, pEntry->m_nServerKind, FALSE);
            if (m_comm.m_bReportStatus)
                strText = m_comm.GetConnectionStatusText();
        }
        else
        {
            pEntry->m_strStatusText.Empty();
        }
    }
    // A refresh login fails quietly: no text is shown, and the container just gets its kept list
    // again below.
    if (!m_nRefreshLogin)
        PostText(strText);
    // The container is waiting for an answer to an account login, so a failure is reported as
    // result 0.
    if (m_nAccountLogin)
    {
        PostResult(0);
        m_nAccountLogin = 0;
        g_nLoginVerifyPending = 0;
    }
    if (m_nRefreshLogin)
    {
        RestoreServerList(CODE_RESTORED_LIST);
        m_nRefreshLogin = 0;
    }
}

void QAJHqjymessage::OnLinkConnected(const CommEventRecord* pEvent, CommThreadData* pEntry, CCommConnection* pLink)
{
    if (m_nAccountLogin)
    {
        // From here on OnLinkData lets packets through. An unverified login takes this back at
        // once.
        g_nLoginVerifyPending = 1;
        if (IsUnverifiedLogin(pEvent))
        {
            g_nLoginVerifyPending = 0;
            m_nAccountLogin = 0;
            // Without a password the user is told that some functions may be missing, and the
            // container gets result 0; with one, the text says that the login is refused.
            if (g_nLoginWithoutPassword == 1)
            {
                PostText(UNVERIFIED_WITHOUT_PASSWORD);
                PostResult(0);
            }
            else
            {
                if (pEntry != NULL)
                    m_comm.EnableConnectionTimer(TRUE, pEntry->m_nServerKind, FALSE);
                PostText(UNVERIFIED);
            }
        }
        // A verified account login stays pending until OnAuthAnswer has read the answer. The
        // server list is requested for refresh logins only.
        return;
    }
    if (ChecksumDue())
        SendChecksumRequest(pLink);
}

void QAJHqjymessage::OnLinkData(WPARAM wParam, CommEventRecord* pEvent, CCommConnection* pLink)
{
    // A compressed answer is taken unpacked only when it unpacks to exactly
    // the size it announces (within the answer cap); else as received.
    CommEventRecord event = *pEvent;
    // The copied event points into this buffer, so it must live until the last receiver below has
    // returned.
    std::unique_ptr<BYTE[]> pUnpacked;
    const long lBytes = CompleteAnswerBytes(pEvent);
    if (lBytes >= 12 && PacketType(pEvent->pPacket) == PACKET_COMPRESSED)
    {
        int nUnpacked = 0;
        pUnpacked.reset(UnpackCompressedAnswer(pEvent->pPacket, (int)lBytes, &nUnpacked));
        if (pUnpacked && nUnpacked > 0)
        {
            event.pPacket = pUnpacked.get();
            event.lTotal = event.lReceived = nUnpacked;
        }
    }
    // An account login that is not verified gets no data: nothing reaches the listeners, and
    // without a password each packet is answered with result 0.
    if (g_nContainerLoginMode == 1 && g_nLoginVerifyPending == 0)
    {
        if (g_nLoginWithoutPassword == 1)
            PostResult(0);
        return;
    }
    // Catches up on the request if the connected event did not send it; the packet that set it off
    // goes no further.
    if (ChecksumDue() && SendChecksumRequest(pLink))
        return;
    BroadcastCommData(wParam, (LPARAM)&event);
    const long lTotal = CompleteAnswerBytes(&event);
    // The packet head is 20 bytes: the type at 0, the requester at 4 and the body length at 16.
    if (lTotal >= 20)
    {
        const WORD wType = PacketType(event.pPacket);
        const DWORD dwRequester = PacketRequester(event.pPacket);
        int nBody = 0;
        memcpy(&nBody, event.pPacket + 16, 4);
        if (wType == PACKET_USER_SERVICE && dwRequester == AddressToField32(this) + 1)
        {
            // A length that does not fit is replaced by what arrived: in a packet of 120 bytes, a
            // stated 150 becomes 100.
            if (nBody < 0 || nBody > lTotal - 20)
                nBody = (int)lTotal - 20;
            OnServiceAnswer(event.pPacket + 20, nBody);
        }
        else if (wType == PACKET_USER_SERVICE && m_nRefreshLogin && dwRequester == AddressToField32(this))
        {
            OnServerListAnswer(&event);
        }
        else if (wType == PACKET_AUTH_ANSWER)
        {
            OnAuthAnswer(&event);
        }
    }
    // The wizard gets the event last, after this window has updated its own data.
    if (m_pGradeWizard != NULL && ::IsWindow(m_pGradeWizard->GetSafeHwnd()))
        m_pGradeWizard->SendMessage(g_nMsgCommData, wParam, (LPARAM)&event);
}

void QAJHqjymessage::OnServerListAnswer(const CommEventRecord* pEvent)
{
    // The body is what arrived after the packet head (the head's own
    // length field is not trusted).
    const long lTotal = CompleteAnswerBytes(pEvent);
    const int nBody = (int)lTotal - 20;
    ServiceAnswerMap map;
    CString strError;
    if (CheckServicePacket(map, pEvent->pPacket + 20, nBody, strError) == 0)
    {
        // The login is over, so a later failure of the link no longer counts against it.
        m_nRefreshLogin = 0;
        // A list that cannot be applied is replaced by the kept one.
        if (UpdateServerList(map, pEvent->pPacket, (int)lTotal))
            SendServerList(CODE_RESTORED_LIST);
        else
            RestoreServerList(CODE_RESTORED_LIST);
    }
    else if (!strError.IsEmpty())
    {
        RestoreServerList(CODE_RESTORED_LIST);
    }
    // The map is freed on every path, whether or not the check filled it.
    FreeServiceAnswerMap(map);
}

// ---------------------------------------------------------------- authentication answer

void QAJHqjymessage::OnAuthAnswer(const CommEventRecord* pEvent)
{
    const long lTotal = CompleteAnswerBytes(pEvent);
    if (lTotal < 20 || PacketType(pEvent->pPacket) != PACKET_AUTH_ANSWER)
        return;
    const int nBody = (int)lTotal - 20;
    ServiceAnswerMap map;
    CString strError;
    int nResult = 0;
    // Must be tested first: the parser would report this answer as an error, and the user would
    // not learn that the name is unknown.
    if (IsTableWithoutColumns(pEvent->pPacket + 20, nBody))
        nResult = 0;   // the user is unknown: an empty map
    else
        nResult = CheckServicePacket(map, pEvent->pPacket + 20, nBody, strError);
    // An unreadable answer still gives the container a result, after the error text if there is
    // one.
    if (nResult != 0)
    {
        if (!strError.IsEmpty())
            PostText(strError);
        PostResult(0);
    }
    else
    {
        m_nAccountLogin = 0;
        ApplyAuthAnswer(map);
    }
    FreeServiceAnswerMap(map);
}

void QAJHqjymessage::ApplyAuthAnswer(const ServiceAnswerMap& map)
{
    CUserServiceInfo* pInfo = GetUserServiceInfo();
    pInfo->FreeItems();
    pInfo->Reset();
    // An empty map stands for an unknown user.
    if (map.GetCount() == 0)
    {
        PostText("资讯认证-该用户不存在!");
        PostResult(0);
        return;
    }
    // Reminders: the question state of the last one counts.
    BOOL bQuestion = FALSE, bYes = FALSE;
    CStringArray arrReminders;
    CStringArray* pRemind = GetServiceColumn(map, "vc_remind_info");
    if (pRemind != NULL && pRemind->GetSize() > 0)
        SplitReminders((*pRemind)[0], arrReminders);
    for (INT_PTR i = 0; i < arrReminders.GetSize(); i++)
    {
        bQuestion = FALSE;
        bYes = FALSE;
        CString strText;
        bQuestion = ReminderText(arrReminders[i], strText);
        // In a refresh login (mode 0) no reminder is shown or asked, but whether the last one is a
        // question is still noted.
        if (strText.IsEmpty() || g_nContainerLoginMode < 1)
            continue;
        if (bQuestion)
            bYes = s_pfnAskQuestion != NULL && s_pfnAskQuestion(strText) == IDYES;
        else
            PostText(strText);
    }

    CStringArray* pRank = GetServiceColumn(map, "vc_rank_no");
    // Without the rank column nothing can be applied and the result is 0. A column without rows is
    // let through and is told apart below.
    if (pRank == NULL)
    {
        PostResult(0);
        return;
    }
    const BOOL bRankValue = pRank->GetSize() > 0;
    AuthAnswerValues values;
    ReadAuthAnswer(map, values);
    ApplyAuthValues(values, *pInfo, GetMainOptionFilePath());

    const BOOL bRankNo = !pInfo->m_strRankNo.IsEmpty();
    // The wizard opens for a user without a number, or after Yes to the last reminder. It sends
    // the result itself when it closes, so none is posted here.
    if (g_nContainerLoginMode >= 1 && (pInfo->m_strUserNo.IsEmpty() || (bQuestion && bYes)))
    {
        PostMessage(WM_LOGIN_WINDOW_COMMAND, CMD_GRADE_WIZARD, 0);
        return;
    }
    if (bRankNo)
    {
        // The index is asked for once per program run, and only after a login without a password.
        static BOOL s_bIndexAsked = FALSE;
        if (g_nLoginWithoutPassword == 1 && g_nContainerLoginMode >= 1 && !s_bIndexAsked)
        {
            s_bIndexAsked = TRUE;
            PostMessage(WM_LOGIN_WINDOW_COMMAND, CMD_ASK_INDEX, 0);
        }
        // A known rank number is the one case here that reports success.
        PostResult(1);
    }
    else if (bRankValue)
    {
        // The service sent a rank row but no rank number was stored, so an account login goes on
        // to the wizard; a refresh login ends without a result.
        if (g_nContainerLoginMode >= 1)
            PostMessage(WM_LOGIN_WINDOW_COMMAND, CMD_GRADE_WIZARD, 0);
    }
    else
    {
        PostResult(0);
    }
}

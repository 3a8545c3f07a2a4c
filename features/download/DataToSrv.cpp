// The distribution tool: its targets, their links and the copies of the
// download's answers.
#include "features/download/DataToSrv.h"
#include "features/download/LinkWaitPump.h"
#include "features/download/SiteTestAccount.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "controls/DlgPublicInput.h"
#include "datastore/ProcessInfoAnswer.h"
#include "datastore/ServerLoad.h"
#include "fw/FileDialog.h"
#include "market/AnswerPacket.h"
#include "market/CommSiteConfig.h"
#include "market/CurrentServerAddress.h"
#include "market/PacketHead.h"
#include "market/ServerConfigBlock.h"

#include <string.h>

namespace {

// The default behind s_pfnAskPassword. On cancel lPassword is left as it was; an empty entry gives
// 0, as atol does.
BOOL AskWithInputDialog(CWnd* pParent, LPCSTR lpszCaption, long& lPassword)
{
    CDlgPublicInput dialog(pParent);
    if (dialog.InputText(lpszCaption, "请输入密码（数字）", "", NULL, ES_NUMBER) != IDOK)
        return FALSE;
    lPassword = atol(dialog.GetText());
    return TRUE;
}

// The address may fill its whole field without a terminator, so the length is bounded by the
// field.
CString AddressOf(const LoginRecord& login)
{
    return CString(login.szAddress, (int)strnlen(login.szAddress, sizeof(login.szAddress)));
}

bool SameServer(const LoginRecord& a, const LoginRecord& b)
{
    return a.wPort == b.wPort && AddressOf(a) == AddressOf(b);
}

BOOL ChooseWithFileDialog(CWnd* pParent, CString& strPath)
{
    CFileDialog dialog(TRUE, ".ini", "Communication.ini", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "Config Files(*.ini)|*.ini|All files(*.*)|*.*|", pParent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    strPath = dialog.GetPathName();
    return TRUE;
}

CString TextOf(const char* pField, size_t nSize)
{
    return CString(pField, (int)strnlen(pField, nSize));
}

// Copies a field that may lack its terminator into a terminated one.
void CopyField(char* pTarget, size_t nTargetSize, const char* pSource, size_t nSourceSize)
{
    // At most one byte less than the target is taken, and the rest is zeroed, so the result is
    // terminated. A 20-character source in a 16-byte target gives 15 characters and a zero. The
    // target size must be at least 1, or the subtraction wraps.
    const size_t nLength = strnlen(pSource, nSourceSize < nTargetSize - 1 ? nSourceSize : nTargetSize - 1);
    memcpy(pTarget, pSource, nLength);
    memset(pTarget + nLength, 0, nTargetSize - nLength);
}

// A server record of a settings file as a login record (its address, port
// and account).
LoginRecord LoginOf(const ServerConfigBlock& block)
{
    // The returned record holds the account's password, so the caller has to wipe its copy, as
    // LoadSites does.
    LoginRecord login;
    memset(&login, 0, sizeof(login));
    login.wPort = block.wPort;
    CopyField(login.szAddress, sizeof(login.szAddress), block.szAddress, sizeof(block.szAddress));
    CopyField(login.szUserId, sizeof(login.szUserId), block.szUserId, sizeof(block.szUserId));
    CopyField(login.szPassword, sizeof(login.szPassword), block.szPassword, sizeof(block.szPassword));
    return login;
}

// One site test at a time in the program.
volatile LONG s_lSiteTestRunning = 0;

// Overwrites the characters in place before setting the length to 0; emptying the string alone
// would leave the text in memory.
void WipeText(CString& strText)
{
    if (!strText.IsEmpty())
        ::SecureZeroMemory(strText.GetBuffer(), (size_t)strText.GetLength());
    strText.ReleaseBuffer(0);
}

} // namespace

// Both prompts go through pointers so that others can be put in their place. The callers treat
// NULL like a cancelled prompt.
CDataToSrv::AskPasswordFn CDataToSrv::s_pfnAskPassword = &AskWithInputDialog;
CDataToSrv::ChooseSettingsFileFn CDataToSrv::s_pfnChooseSettingsFile = &ChooseWithFileDialog;

BEGIN_MESSAGE_MAP(CDataToSrv, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommEvent)
    ON_BN_CLICKED(IDC_DISTRIBUTION_ADD, OnAdd)
    ON_BN_CLICKED(IDC_DISTRIBUTION_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_DISTRIBUTION_DELETE_ALL, OnDeleteAll)
    ON_BN_CLICKED(IDC_DISTRIBUTION_PASSWORD, OnChangePassword)
    ON_BN_CLICKED(IDC_DISTRIBUTION_CONNECT, OnConnect)
    ON_BN_CLICKED(IDC_DISTRIBUTION_DISCONNECT, OnDisconnect)
    ON_BN_CLICKED(IDC_DISTRIBUTION_CONNECT_ALL, OnConnectAll)
    ON_BN_CLICKED(IDC_DISTRIBUTION_DISCONNECT_ALL, OnDisconnectAll)
    ON_BN_CLICKED(IDC_DISTRIBUTION_SAVE, OnSave)
    ON_BN_CLICKED(IDC_DISTRIBUTION_LOAD, OnLoadSettings)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDataToSrv::CDataToSrv(CWnd* pParent, const LoginRecord* pSource, CDataToSrv** ppOwner, UINT nTemplate)
    : CPimBaseDialog(nTemplate == IDD_SITE_TEST ? IDD_SITE_TEST : IDD_DATA_DISTRIBUTION, pParent),
      m_nTemplate(nTemplate == IDD_SITE_TEST ? IDD_SITE_TEST : IDD_DATA_DISTRIBUTION), m_ppOwner(ppOwner),
      m_nServerKind(GetMainServerKind()), m_bTesting(FALSE), m_nBudgetMs(0), m_hAsker(pParent != NULL ? pParent->GetSafeHwnd() : NULL),
      m_nAnswered(0), m_nChosen(-1), m_nWholeTimer(-1), m_nSettleTimer(-1), m_nConnecting(0),
      m_bDropAfterConnect(FALSE)
{
    // Without a source the address and port stay empty, which is what OnAdd checks before it lets
    // a distribution target in.
    memset(&m_source, 0, sizeof(m_source));
    if (pSource != NULL)
        m_source = *pSource;
}

CDataToSrv::~CDataToSrv()
{
    // A window destroyed in the middle of a test must give the program-wide flag back, or no later
    // test could start. The asker gets no message in this case.
    if (m_bTesting)
        InterlockedExchange(&s_lSiteTestRunning, 0);
    m_targets.clear();
    WipeText(m_strUserId);
    WipeText(m_strPassword);
    ::SecureZeroMemory(m_source.szPassword, sizeof(m_source.szPassword));
    // The owner's pointer is cleared only while it still points here, so a newer window stored
    // there is left alone.
    if (m_ppOwner != NULL && *m_ppOwner == this)
        *m_ppOwner = NULL;
}

BOOL CDataToSrv::CreateAndShow()
{
    if (!Create(m_nTemplate, GetParent()))
        return FALSE;
    CWnd::ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDataToSrv::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_DISTRIBUTION_LIST, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const BOOL bTest = IsSiteTestForm();
    // The test form asks for no sending password, so its column gets width 0 but keeps its place,
    // and the column numbers hold for both forms.
    m_list.InsertColumn(DISTRIBUTION_COLUMN_PASSWORD, "发送密码", LVCFMT_LEFT, bTest ? 0 : 70);
    m_list.InsertColumn(DISTRIBUTION_COLUMN_ADDRESS, "目标地址", LVCFMT_LEFT, 100);
    m_list.InsertColumn(DISTRIBUTION_COLUMN_PORT, "目标端口", LVCFMT_LEFT, 60);
    m_list.InsertColumn(DISTRIBUTION_COLUMN_STATE, "连接信息", LVCFMT_LEFT, bTest ? 200 : 130);
    if (bTest)
    {
        SetWindowText("站点测试");
        SetDlgItemText(IDC_DISTRIBUTION_CONNECT, "开始测试");
    }
    return TRUE;
}

// Empty, so that Enter does not close the window.
void CDataToSrv::OnOK()
{
}

// A modeless dialog has to be destroyed, not ended. This leads to PostNcDestroy, which deletes the
// object.
void CDataToSrv::OnCancel()
{
    DestroyWindow();
}

void CDataToSrv::PostNcDestroy()
{
    CPimBaseDialog::PostNcDestroy();
    // The object must therefore have been made with new, and nothing may touch it once its window
    // is destroyed.
    delete this;
}

// Row numbers of the list are also indexes into m_targets, so rows and targets must be added and
// removed together. The answer is -1 when nothing is selected or the row has no target.
int CDataToSrv::SelectedIndex() const
{
    const int nIndex = (int)::SendMessageA(m_list.GetSafeHwnd(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    return nIndex >= 0 && nIndex < (int)m_targets.size() ? nIndex : -1;
}

// An index outside the list is ignored, so OnLinkEvent can pass -1 for a link that belongs to no
// target.
void CDataToSrv::SetState(int nIndex, LPCSTR lpszText)
{
    if (nIndex >= 0 && nIndex < (int)m_targets.size())
        m_list.SetItemText(nIndex, DISTRIBUTION_COLUMN_STATE, lpszText);
}

void CDataToSrv::Log(LPCSTR lpszText)
{
    SetDlgItemText(IDC_DISTRIBUTION_LOG, lpszText);
}

void CDataToSrv::OnAdd()
{
    // Distribution copies answers from a source server, so there must be one; the site test needs
    // none.
    if (!IsSiteTestForm() && (m_source.szAddress[0] == '\0' || m_source.wPort == 0))
    {
        MessageBox("原始数据服务器为空...");
        return;
    }
    LoginRecord login;
    memset(&login, 0, sizeof(login));
    CString strName;
    if (!ReadCurrentServerAddress(&login, &strName))
        return;
    // The target logs in with the settings' account (the site test puts
    // its own in the record when it connects).
    AddTarget(login, strName);
    ::SecureZeroMemory(login.szPassword, sizeof(login.szPassword));
}

// Checks first, then asks for the password, and only then adds the row and the target, so a
// refusal or a cancel leaves the list unchanged. FALSE covers the source itself, a server already
// listed and a cancelled prompt; LoadSites stops its walk on it.
BOOL CDataToSrv::AddTarget(const LoginRecord& login, const CString& strServerName)
{
    if (!IsSiteTestForm() && SameServer(login, m_source))
    {
        MessageBox("使用了和源相同地址,请重新设置...");
        return FALSE;
    }
    // A second entry for the same address and port is refused without a message.
    for (const std::unique_ptr<CDistributionTarget>& target : m_targets)
        if (SameServer(target->m_login, login))
            return FALSE;
    const CString strAddress = AddressOf(login);
    long lPassword = 0;
    if (!IsSiteTestForm())
    {
        CString strCaption;
        strCaption.Format("输入%s:%d密码", (LPCSTR)strAddress, (int)login.wPort);
        if (s_pfnAskPassword == NULL || !s_pfnAskPassword(this, strCaption, lPassword))
            return FALSE;
    }
    std::unique_ptr<CDistributionTarget> target(new CDistributionTarget(m_hWnd, m_nServerKind, login));
    target->m_lPassword = lPassword;
    target->m_strServerName = strServerName;
    // The new row takes the index the target is about to get at the end of m_targets.
    const int nIndex = (int)m_targets.size();
    CString strText;
    strText.Format("%ld", lPassword);
    m_list.InsertItem(nIndex, strText);
    m_list.SetItemText(nIndex, DISTRIBUTION_COLUMN_ADDRESS, strAddress);
    strText.Format("%d", (int)target->m_login.wPort);
    m_list.SetItemText(nIndex, DISTRIBUTION_COLUMN_PORT, strText);
    m_list.SetItemText(nIndex, DISTRIBUTION_COLUMN_STATE, "没有连接");
    m_targets.push_back(std::move(target));
    return TRUE;
}

void CDataToSrv::ClearTargets()
{
    m_targets.clear();
    m_list.DeleteAllItems();
}

void CDataToSrv::OnDelete()
{
    const int nIndex = SelectedIndex();
    // ConnectTarget works on a reference to its target while the link's wait dispatches messages,
    // this button's among them. Erasing now would destroy the target under that call.
    if (nIndex < 0 || m_nConnecting > 0)
        return;
    // The test reports its choice as an index into the list, so it has to end before the rows
    // after this one move up.
    if (m_bTesting)
        EndSiteTest();
    m_targets.erase(m_targets.begin() + nIndex);
    m_list.DeleteItem(nIndex);
}

void CDataToSrv::OnDeleteAll()
{
    // Refused while a link connects, for the same reason as a single delete.
    if (m_nConnecting > 0)
        return;
    if (m_bTesting)
        EndSiteTest();
    ClearTargets();
}

void CDataToSrv::OnChangePassword()
{
    const int nIndex = SelectedIndex();
    if (nIndex < 0)
        return;
    CDistributionTarget& target = *m_targets[nIndex];
    CString strCaption;
    strCaption.Format("更新%s:%d密码", (LPCSTR)AddressOf(target.m_login), (int)target.m_login.wPort);
    long lPassword = 0;
    if (s_pfnAskPassword == NULL || !s_pfnAskPassword(this, strCaption, lPassword))
        return;
    // This is the number shown in the first column; the account in the login record is not
    // changed.
    target.m_lPassword = lPassword;
    CString strText;
    strText.Format("%ld", lPassword);
    m_list.SetItemText(nIndex, DISTRIBUTION_COLUMN_PASSWORD, strText);
}

void CDataToSrv::OnConnect()
{
    // In the test form the button reads "开始测试".
    if (IsSiteTestForm())
    {
        // The report goes to the window given at the last start, or to the parent if the test was
        // not started before.
        StartSiteTest(m_hAsker);
        return;
    }
    const int nIndex = SelectedIndex();
    if (nIndex >= 0)
        ConnectTarget(*m_targets[nIndex]);
}

void CDataToSrv::OnDisconnect()
{
    const int nIndex = SelectedIndex();
    if (nIndex < 0 || m_nConnecting > 0)
        return;
    m_targets[nIndex]->Disconnect();
    Log("手动停止");
}

void CDataToSrv::ConnectTarget(CDistributionTarget& target)
{
    // Connects can nest, since the wait of one may dispatch a click that starts another. With two
    // running the count is 2, and the delayed drop waits until the outer one has brought it back
    // to 0.
    ++m_nConnecting;
    if (!IsSiteTestForm())
    {
        target.Connect();
    }
    else
    {
        // The site test's account goes into the record only for the call.
        LoginRecord& login = target.m_login;
        strncpy(login.szUserId, m_strUserId, sizeof(login.szUserId) - 1);
        strncpy(login.szPassword, m_strPassword, sizeof(login.szPassword) - 1);
        // The record is wiped right after the call, so each later connect fills it again from
        // m_strUserId and m_strPassword.
        target.Connect(TRUE, SITE_TEST_LINK_OPTION);
        ::SecureZeroMemory(login.szUserId, sizeof(login.szUserId));
        ::SecureZeroMemory(login.szPassword, sizeof(login.szPassword));
    }
    --m_nConnecting;
    // Links dropped while one connected go now that none is connecting.
    if (m_nConnecting == 0 && m_bDropAfterConnect)
    {
        // Cleared first, so one request leads to one drop; with the count at 0 DropAllLinks now
        // goes through to the links.
        m_bDropAfterConnect = FALSE;
        DropAllLinks();
    }
}

void CDataToSrv::DropAllLinks()
{
    // A link's wait dispatches messages: no link goes under a connecting one.
    if (m_nConnecting > 0)
    {
        // The request is only noted here, and ConnectTarget carries it out when the last running
        // connect returns. Until then the links already open stay open.
        m_bDropAfterConnect = TRUE;
        return;
    }
    for (const std::unique_ptr<CDistributionTarget>& target : m_targets)
        target->Disconnect();
}

void CDataToSrv::OnConnectAll()
{
    // A link's wait dispatches messages: the list is read afresh each time.
    for (size_t i = 0; i < m_targets.size(); i++)
        ConnectTarget(*m_targets[i]);
}

void CDataToSrv::OnDisconnectAll()
{
    // While a link is connecting this is merely noted, though the log line below appears at once.
    DropAllLinks();
    Log("手动停止");
}

void CDataToSrv::OnSave()
{
    MessageBox("暂不支持保存");
}

void CDataToSrv::OnLoadSettings()
{
    CString strPath;
    // A cancelled choice, a missing prompt and an empty path all leave the present list as it is.
    // Without an account passed on, LoadSites reads the site test's own.
    if (m_nConnecting > 0 || s_pfnChooseSettingsFile == NULL || !s_pfnChooseSettingsFile(this, strPath) ||
        strPath.IsEmpty())
        return;
    LoadSites(strPath, NULL, NULL);
}

// Replaces the whole list with the servers of a settings file and returns how many targets it has
// then. It returns 0 without touching the list when a link is connecting or the path is empty.
int CDataToSrv::LoadSites(LPCSTR lpszPath, LPCSTR lpszUserId, LPCSTR lpszPassword)
{
    if (m_nConnecting > 0 || lpszPath == NULL || lpszPath[0] == '\0')
        return 0;
    const CString strPath = lpszPath;
    // A running test counts its answers against the old list, so it ends before that list goes.
    if (m_bTesting)
        EndSiteTest();
    m_strSettingsPath = strPath;
    WipeText(m_strUserId);
    WipeText(m_strPassword);
    // The user name decides: when it is missing or empty, a password passed along is ignored and
    // both are read together.
    if (lpszUserId != NULL && lpszUserId[0] != '\0')
    {
        m_strUserId = lpszUserId;
        m_strPassword = lpszPassword != NULL ? lpszPassword : "";
    }
    else
    {
        ReadSiteTestAccount(m_strUserId, m_strPassword);
    }
    // The old targets go before the file is read, so a file that cannot be loaded leaves an empty
    // list.
    ClearTargets();
    // The current server of the main kind, then the ones after it in the
    // kind's list, until one comes up again. The distribution form passes
    // over the source.
    CCommSiteConfig config;
    ServerRecord record;
    memset(&record, 0, sizeof(record));
    if (!config.LoadServerConfig(&record.block, m_nServerKind, NULL, strPath))
        return 0;
    std::vector<CString> seen;
    for (;;)
    {
        // Name and login are taken out before the record is wiped; the same record then receives
        // the next server.
        const CString strName = TextOf(record.block.szServerName, sizeof(record.block.szServerName));
        LoginRecord login = LoginOf(record.block);
        ::SecureZeroMemory(&record, sizeof(record));
        // A record without a name, an address or a port ends the walk just as a repeated name
        // does.
        BOOL bSeen = strName.IsEmpty() || login.szAddress[0] == '\0' || login.wPort == 0;
        for (size_t i = 0; i < seen.size() && !bSeen; i++)
            bSeen = seen[i] == strName;
        // Names alone are not enough: a second name for an address and port already listed also
        // ends the walk.
        for (const std::unique_ptr<CDistributionTarget>& target : m_targets)
            bSeen = bSeen || SameServer(target->m_login, login);
        BOOL bGoOn = !bSeen;
        if (bGoOn)
        {
            seen.push_back(strName);
            const BOOL bSource = !IsSiteTestForm() && SameServer(login, m_source);
            // The source is stepped over without ending the walk, while a cancelled password
            // prompt ends it and keeps the targets added so far. With servers A, B and C, B being
            // the source and the list coming round to A again, A and C are added, the second A
            // stops the loop and the result is 2.
            bGoOn = (bSource || AddTarget(login, strName)) &&
                    config.PickNextServer(strName, &record, m_nServerKind, strPath);
        }
        ::SecureZeroMemory(&login, sizeof(login));
        if (!bGoOn)
            break;
    }
    ::SecureZeroMemory(&record, sizeof(record));
    return (int)m_targets.size();
}

BOOL CDataToSrv::StartSiteTest(HWND hAsker, UINT nBudgetMs)
{
    if (!IsSiteTestForm() || m_bTesting || m_targets.empty())
        return FALSE;
    // Takes the program-wide flag in one atomic step, so of two forms starting together one gets
    // FALSE. It comes after the other checks because a refusal past this point would leave the
    // flag set.
    if (InterlockedCompareExchange(&s_lSiteTestRunning, 1, 0) != 0)
        return FALSE;
    // A list made without "加载配置" tests with the same account.
    if (m_strUserId.IsEmpty())
        ReadSiteTestAccount(m_strUserId, m_strPassword);
    // Set before the first connect, since events can arrive during it and their handlers look at
    // this flag.
    m_bTesting = TRUE;
    m_nBudgetMs = nBudgetMs;
    m_hAsker = hAsker;
    m_nAnswered = 0;
    m_nChosen = -1;
    // The whole budget starts before the connects, so the time spent on them counts too, and the
    // timer can end the test while one is still waiting.
    SetTimer(SITE_TEST_TIMER_WHOLE, nBudgetMs, NULL);
    m_nWholeTimer = SITE_TEST_TIMER_WHOLE;
    // Answers may come while later targets still connect, and may end the
    // test: no target is connected after its end.
    for (size_t i = 0; i < m_targets.size() && m_bTesting; i++)
        ConnectTarget(*m_targets[i]);
    // TRUE means the test was started; it may already have ended by now.
    return TRUE;
}

// Counts each target once, whether it was refused or measured, so the count reaches the size of
// the list just when all of them have answered.
void CDataToSrv::CountAnswered(int nIndex)
{
    if (nIndex < 0 || nIndex >= (int)m_targets.size() || m_targets[nIndex]->m_bAnswered)
        return;
    m_targets[nIndex]->m_bAnswered = TRUE;
    m_nAnswered++;
}

// Makes this target the choice at once, and one measured later replaces it. Suppose A is measured
// with a delay of 500 ms and B, 200 ms later, with a delay of 0: the test ends right away with B
// chosen.
void CDataToSrv::OnMeasured(int nIndex)
{
    CDistributionTarget& target = *m_targets[nIndex];
    if (!target.m_strServerName.IsEmpty())
    {
        // The choice is stored as the current server now and not at the end, so it stands however
        // the test ends.
        CCommSiteConfig config;
        config.SetCurrentServerName(target.m_strServerName, m_nServerKind);
    }
    m_nChosen = nIndex;
    CountAnswered(nIndex);
    const int nDelay = ServerLoadDelay(target.m_load.lFigures[SERVER_LOAD_CUR], target.m_load.lFigures[SERVER_LOAD_MAX]);
    if (nDelay == 0 || m_nAnswered >= (int)m_targets.size())
    {
        EndSiteTest();
        return;
    }
    // Setting the timer under the same id starts the wait anew for each measured target.
    SetTimer(SITE_TEST_TIMER_SETTLE, (UINT)nDelay, NULL);
    m_nSettleTimer = SITE_TEST_TIMER_SETTLE;
}

void CDataToSrv::EndSiteTest()
{
    // Several paths lead here, among them the timers, the answers and the list buttons; the flag
    // lets just the first of them end the test and report.
    if (!m_bTesting)
        return;
    if (m_nWholeTimer != -1)
        KillTimer(m_nWholeTimer);
    if (m_nSettleTimer != -1)
        KillTimer(m_nSettleTimer);
    m_nWholeTimer = m_nSettleTimer = -1;
    // Cleared before the links are dropped, so that events raised by the drop are no longer
    // counted for the test.
    m_bTesting = FALSE;
    DropAllLinks();
    InterlockedExchange(&s_lSiteTestRunning, 0);
    // Posted, so the asker handles it after this call and may then close the form. The choice is
    // -1 when no target was measured, and the cast through INT_PTR keeps its sign.
    if (m_hAsker != NULL && ::IsWindow(m_hAsker))
        ::PostMessageA(m_hAsker, WM_SITE_TEST_DONE, (WPARAM)(INT_PTR)m_nChosen, 0);
}

void CDataToSrv::OnTimer(UINT_PTR nIDEvent)
{
    // A tick already in the queue when its timer was killed can still arrive. The ids are -1 by
    // then, so it does not match and goes to the base class.
    if (m_bTesting && ((INT_PTR)nIDEvent == m_nWholeTimer || (INT_PTR)nIDEvent == m_nSettleTimer))
    {
        EndSiteTest();
        return;
    }
    CPimBaseDialog::OnTimer(nIDEvent);
}

void CDataToSrv::CopyAnswer(const BYTE* pAnswer, int nLength, WORD wValue)
{
    for (size_t i = 0; i < m_targets.size(); i++)
    {
        CDistributionTarget& target = *m_targets[i];
        // A target without a link just has its state changed; the answer is not kept for it, so it
        // misses this copy.
        if (!target.IsConnected())
        {
            SetState((int)i, "没有连接！");
            continue;
        }
        CString strText;
        strText.Format("正在补数据: %s!", (LPCSTR)AddressOf(target.m_login));
        Log(strText);
        target.SendCopy(pAnswer, nLength, wValue);
    }
}

LRESULT CDataToSrv::OnCommEvent(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0 || lParam == 0)
        return 0;
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // Handled before the search for an owner, because the wait has to be served whichever link it
    // belongs to.
    if (pEvent->lEvent == COMM_EVENT_IDLE_PUMP)
        return PumpWhileLinkWaits();
    int nIndex = -1;
    for (size_t i = 0; i < m_targets.size() && nIndex < 0; i++)
        if (m_targets[i]->OwnsEvent(pEvent))
            nIndex = (int)i;
    if (pEvent->lEvent == COMM_EVENT_DATA)
    {
        // Data of a link that no target owns is dropped, while its other events still go on with
        // index -1, which shows nothing.
        if (nIndex >= 0)
            OnTargetData(pEvent);
        return 0;
    }
    OnLinkEvent(nIndex, pEvent);
    return 0;
}

void CDataToSrv::OnLinkEvent(int nIndex, const CommEventRecord* pEvent)
{
    switch (pEvent->lEvent)
    {
    case COMM_EVENT_CONNECTING:
        SetState(nIndex, "正在尝试连接...");
        return;
    case COMM_EVENT_LOGIN_FAILED:
    {
        const char* pszReason = (const char*)pEvent->lDetail;
        if (pszReason != NULL && pszReason[0] != '\0')
            SetState(nIndex, CString("服务器无权访问：") + CString(pszReason, (int)strnlen(pszReason, 256)));
        else
            SetState(nIndex, "不能够连接到服务器,请确认地址、端口是否正确！");
        // A refusal counts as an answer, so the test need not wait for its timer. When all three
        // of three targets refuse, the third one ends it with -1 as the choice.
        if (m_bTesting && nIndex >= 0)
        {
            CountAnswered(nIndex);
            if (m_nAnswered >= (int)m_targets.size())
                EndSiteTest();
        }
        return;
    }
    case COMM_EVENT_CONNECTED:
    {
        SetState(nIndex, "连接成功!");
        if (!m_bTesting || nIndex < 0)
            return;
        // The login answer in the record's detail, its length in the total.
        CDistributionTarget& target = *m_targets[nIndex];
        // A login answer that holds no load figures leaves the target uncounted; the test then
        // runs on until it ends some other way.
        if (!ParseServerLoad((const BYTE*)pEvent->lDetail, (int)pEvent->lTotal, target.m_load))
            return;
        target.m_bMeasured = TRUE;
        SetState(nIndex, FormatServerLoad(target.m_load));
        OnMeasured(nIndex);
        return;
    }
    default:
        return;
    }
}

void CDataToSrv::OnTargetData(const CommEventRecord* pEvent)
{
    if (pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return;
    // The smaller of the two counts, so nothing past the received or the announced length is read.
    const int nLength = (int)(pEvent->lReceived < pEvent->lTotal ? pEvent->lReceived : pEvent->lTotal);
    if (nLength < 2)
        return;
    WORD wType = 0;
    memcpy(&wType, pEvent->pPacket, sizeof(wType));
    std::unique_ptr<BYTE[]> unpacked;
    const BYTE* pPacket = pEvent->pPacket;
    int nPacket = nLength;
    if (wType == PACKET_COMPRESSED)
    {
        // The unpacked buffer is owned here until the method returns, because pPacket points into
        // it during the parsing.
        unpacked.reset(UnpackCompressedAnswer(pEvent->pPacket, nLength, &nPacket));
        if (unpacked == NULL)
            return;
        pPacket = unpacked.get();
    }
    ProcessInfoAnswer answer;
    // The parser also serves as the filter: of all that the targets send, just process information
    // is stored, and other answers end here.
    if (!ParseProcessInfoAnswer(pPacket, nPacket, answer))
        return;
    CString strPath;
    StoreProcessInfo(GetSysPath(SYSPATH_SETTING), answer, strPath);
}

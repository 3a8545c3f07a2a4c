// The distribution tool: its targets, their links and the copies of the
// download's answers.
#include "features/download/DataToSrv.h"
#include "features/download/LinkWaitPump.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "controls/DlgPublicInput.h"
#include "market/CommSiteConfig.h"
#include "market/CurrentServerAddress.h"

#include <string.h>

namespace {

BOOL AskWithInputDialog(CWnd* pParent, LPCSTR lpszCaption, long& lPassword)
{
    CDlgPublicInput dialog(pParent);
    if (dialog.InputText(lpszCaption, "请输入密码（数字）", "", NULL, ES_NUMBER) != IDOK)
        return FALSE;
    lPassword = atol(dialog.GetText());
    return TRUE;
}

CString AddressOf(const LoginRecord& login)
{
    return CString(login.szAddress, (int)strnlen(login.szAddress, sizeof(login.szAddress)));
}

bool SameServer(const LoginRecord& a, const LoginRecord& b)
{
    return a.wPort == b.wPort && AddressOf(a) == AddressOf(b);
}

} // namespace

CDataToSrv::AskPasswordFn CDataToSrv::s_pfnAskPassword = &AskWithInputDialog;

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
END_MESSAGE_MAP()

CDataToSrv::CDataToSrv(CWnd* pParent, const LoginRecord* pSource, CDataToSrv** ppOwner)
    : CPimBaseDialog(IDD_DATA_DISTRIBUTION, pParent), m_ppOwner(ppOwner), m_nServerKind(GetMainServerKind())
{
    memset(&m_source, 0, sizeof(m_source));
    if (pSource != NULL)
        m_source = *pSource;
}

CDataToSrv::~CDataToSrv()
{
    m_targets.clear();
    ::SecureZeroMemory(m_source.szPassword, sizeof(m_source.szPassword));
    if (m_ppOwner != NULL && *m_ppOwner == this)
        *m_ppOwner = NULL;
}

BOOL CDataToSrv::CreateAndShow()
{
    if (!Create(IDD_DATA_DISTRIBUTION, GetParent()))
        return FALSE;
    CWnd::ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDataToSrv::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_DISTRIBUTION_LIST, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(DISTRIBUTION_COLUMN_PASSWORD, "发送密码", LVCFMT_LEFT, 70);
    m_list.InsertColumn(DISTRIBUTION_COLUMN_ADDRESS, "目标地址", LVCFMT_LEFT, 100);
    m_list.InsertColumn(DISTRIBUTION_COLUMN_PORT, "目标端口", LVCFMT_LEFT, 60);
    m_list.InsertColumn(DISTRIBUTION_COLUMN_STATE, "连接信息", LVCFMT_LEFT, 130);
    return TRUE;
}

void CDataToSrv::OnOK()
{
}

void CDataToSrv::OnCancel()
{
    DestroyWindow();
}

void CDataToSrv::PostNcDestroy()
{
    CPimBaseDialog::PostNcDestroy();
    delete this;
}

int CDataToSrv::SelectedIndex() const
{
    const int nIndex = (int)::SendMessageA(m_list.GetSafeHwnd(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    return nIndex >= 0 && nIndex < (int)m_targets.size() ? nIndex : -1;
}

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
    if (m_source.szAddress[0] == '\0' || m_source.wPort == 0)
    {
        MessageBox("原始数据服务器为空...");
        return;
    }
    LoginRecord login;
    memset(&login, 0, sizeof(login));
    if (!ReadCurrentServerAddress(&login))
        return;
    if (SameServer(login, m_source))
    {
        MessageBox("使用了和源相同地址,请重新设置...");
        return;
    }
    for (const std::unique_ptr<CDistributionTarget>& target : m_targets)
        if (SameServer(target->m_login, login))
            return;
    const CString strAddress = AddressOf(login);
    CString strCaption;
    strCaption.Format("输入%s:%d密码", (LPCSTR)strAddress, (int)login.wPort);
    long lPassword = 0;
    if (s_pfnAskPassword == NULL || !s_pfnAskPassword(this, strCaption, lPassword))
        return;
    std::unique_ptr<CDistributionTarget> target(new CDistributionTarget(m_hWnd, m_nServerKind, login));
    ::SecureZeroMemory(login.szPassword, sizeof(login.szPassword));
    target->m_lPassword = lPassword;
    const int nIndex = (int)m_targets.size();
    CString strText;
    strText.Format("%ld", lPassword);
    m_list.InsertItem(nIndex, strText);
    m_list.SetItemText(nIndex, DISTRIBUTION_COLUMN_ADDRESS, strAddress);
    strText.Format("%d", (int)target->m_login.wPort);
    m_list.SetItemText(nIndex, DISTRIBUTION_COLUMN_PORT, strText);
    m_list.SetItemText(nIndex, DISTRIBUTION_COLUMN_STATE, "没有连接");
    m_targets.push_back(std::move(target));
}

void CDataToSrv::OnDelete()
{
    const int nIndex = SelectedIndex();
    if (nIndex < 0)
        return;
    m_targets.erase(m_targets.begin() + nIndex);
    m_list.DeleteItem(nIndex);
}

void CDataToSrv::OnDeleteAll()
{
    m_targets.clear();
    m_list.DeleteAllItems();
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
    target.m_lPassword = lPassword;
    CString strText;
    strText.Format("%ld", lPassword);
    m_list.SetItemText(nIndex, DISTRIBUTION_COLUMN_PASSWORD, strText);
}

void CDataToSrv::OnConnect()
{
    const int nIndex = SelectedIndex();
    if (nIndex >= 0)
        m_targets[nIndex]->Connect();
}

void CDataToSrv::OnDisconnect()
{
    const int nIndex = SelectedIndex();
    if (nIndex < 0)
        return;
    m_targets[nIndex]->Disconnect();
    Log("手动停止");
}

void CDataToSrv::OnConnectAll()
{
    for (const std::unique_ptr<CDistributionTarget>& target : m_targets)
        target->Connect();
}

void CDataToSrv::OnDisconnectAll()
{
    for (const std::unique_ptr<CDistributionTarget>& target : m_targets)
        target->Disconnect();
    Log("手动停止");
}

void CDataToSrv::OnSave()
{
    MessageBox("暂不支持保存");
}

void CDataToSrv::CopyAnswer(const BYTE* pAnswer, int nLength, WORD wValue)
{
    for (size_t i = 0; i < m_targets.size(); i++)
    {
        CDistributionTarget& target = *m_targets[i];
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
    int nIndex = -1;
    for (size_t i = 0; i < m_targets.size() && nIndex < 0; i++)
        if (m_targets[i]->OwnsEvent(pEvent))
            nIndex = (int)i;
    switch (pEvent->lEvent)
    {
    case COMM_EVENT_CONNECTING:
        SetState(nIndex, "正在尝试连接...");
        return 0;
    case COMM_EVENT_LOGIN_FAILED:
    {
        const char* pszReason = (const char*)pEvent->lDetail;
        if (pszReason != NULL && pszReason[0] != '\0')
            SetState(nIndex, CString("服务器无权访问：") + CString(pszReason, (int)strnlen(pszReason, 256)));
        else
            SetState(nIndex, "不能够连接到服务器,请确认地址、端口是否正确！");
        return 0;
    }
    case COMM_EVENT_CONNECTED:
        SetState(nIndex, "连接成功!");
        return 0;
    case COMM_EVENT_IDLE_PUMP:
        return PumpWhileLinkWaits();
    default:
        return 0;
    }
}

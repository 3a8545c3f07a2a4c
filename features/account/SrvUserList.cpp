/*
 * Runs a modeless dialog that creates and shows its own window from the constructor. It is
 * registered as a listener for communication data from construction to destruction. OK and Cancel
 * both destroy the window, and PostNcDestroy then sees to it that the object is deleted once.
 */
#include "features/account/SrvUserList.h"
#include "features/account/OperatorRes.h"
#include "base/RegisteredMessages.h"
#include "pages/CommDataListeners.h"

IMPLEMENT_DYNAMIC(CSrvUserList, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CSrvUserList, CPimBaseDialog)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_BN_CLICKED(IDC_SRV_USER_CMD1, OnCommand1)
    ON_BN_CLICKED(IDC_SRV_USER_CMD2, OnCommand1)
    ON_BN_CLICKED(IDC_SRV_USER_CMD3, OnCommand1)
    ON_BN_CLICKED(IDC_SRV_USER_CMD4, OnCommand1)
    ON_BN_CLICKED(IDC_SRV_USER_CMD5, OnCommand1)
    ON_BN_CLICKED(IDC_SRV_USER_CMD6, OnCommand1)
    ON_CBN_SELCHANGE(IDC_SRV_USER_SELECT, OnSelectionChange)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSrvUserList::CSrvUserList(CWnd* pParent)
{
    AddCommDataListener(this, this);
    if (CPimBaseDialog::Create(IDD_SRV_USER_LIST, pParent))
    {
        CenterWindow(pParent);
        ShowWindow(SW_SHOW);
    }
}

CSrvUserList::~CSrvUserList()
{
    RemoveCommDataListener(this);
    // The blocks are released with free, so whatever is put into m_records has to come from malloc
    // or its relatives.
    for (INT_PTR i = m_records.GetSize() - 1; i >= 0; i--)
        free(m_records[i]);
    m_records.RemoveAll();
}

void CSrvUserList::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SRV_USER_LIST, m_list);
    DDX_Control(pDX, IDC_SRV_USER_SELECT, m_select);
}

void CSrvUserList::PostNcDestroy()
{
    // Deleted by the base when an owner's variable holds it, else here.
    const BOOL bBaseDeletes = IsModelessSelfDeleting();
    // The base may delete the object in this call, which is why the flag was read into a local
    // first: afterwards no member may be read to decide.
    CPimBaseDialog::PostNcDestroy();
    if (!bBaseDeletes)
        delete this;
}

BOOL CSrvUserList::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    return TRUE;
}

void CSrvUserList::OnOK()
{
    // A modeless dialog is ended with DestroyWindow; EndDialog would only hide it and
    // PostNcDestroy would not run.
    DestroyWindow();
}

void CSrvUserList::OnCancel()
{
    DestroyWindow();
}

LRESULT CSrvUserList::OnCommData(WPARAM, LPARAM)
{
    return 1;
}

void CSrvUserList::OnCommand1()
{
}

void CSrvUserList::OnSelectionChange()
{
}

void CSrvUserList::OnTimer(UINT_PTR)
{
    Default();
}

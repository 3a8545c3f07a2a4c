// The back-office dialog.
#include "chart/views/SrvManager.h"
#include "chart/views/ViewsRes.h"
#include "base/RegisteredMessages.h"
#include "pages/CommDataListeners.h"

// Runs the dialog in one of two modes, chosen by the parent data. With it the constructor creates
// the window and joins the list of comm-data listeners; without it no window is made and
// m_bModeless stays FALSE for DoModal. OnOK and OnCancel read that flag to close accordingly.
IMPLEMENT_DYNAMIC(CSrvManager, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CSrvManager, CPimBaseDialog)
    ON_COMMAND_RANGE(10064, 10074, OnPlainCommand)
    ON_COMMAND_RANGE(10352, 10352, OnPlainCommand)
    ON_COMMAND_RANGE(28693, 28694, OnPlainCommand)
    ON_COMMAND_RANGE(28860, 28860, OnPlainCommand)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

CSrvManager::CSrvManager(CWnd* pParent, void* pParentData, CSrvManager** ppOwnerRef, UINT nTemplateId)
    : CPimBaseDialog(nTemplateId != 0 ? nTemplateId : (UINT)IDD_SRV_MANAGER, pParent), m_pParentData(pParentData),
      m_bModeless(FALSE)
{
    if (pParentData == NULL)
        return;
    if (ppOwnerRef != NULL)
    {
        *ppOwnerRef = this;
        SetOwnerRef(ppOwnerRef);
    }
    m_bModeless = Create(nTemplateId != 0 ? nTemplateId : (UINT)IDD_SRV_MANAGER, pParent);
    if (m_bModeless)
    {
        // Joined only once the window exists; the destructor leaves the list.
        AddCommDataListener(this, this);
        CWnd::ShowWindow(SW_SHOW);
    }
}

CSrvManager::~CSrvManager()
{
    RemoveCommDataListener(this);
}

void CSrvManager::OnPlainCommand(UINT) {}

void CSrvManager::OnOK()
{
    // EndDialog ends a modal loop but does not destroy a modeless window, hence the two ways out.
    if (m_bModeless)
        DestroyWindow();
    else
        EndDialog(IDOK);
}

void CSrvManager::OnCancel()
{
    if (m_bModeless)
        DestroyWindow();
    else
        EndDialog(IDCANCEL);
}

LRESULT CSrvManager::OnCommData(WPARAM, LPARAM)
{
    return 1;
}

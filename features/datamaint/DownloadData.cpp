/*
 * Builds the modal data maintenance sheet from its export and import pages and owns both page
 * objects. OpenDataMaintenance creates the sheet on the stack, adds the pages, then runs it; the
 * pages are deleted by the destructor after the modal loop has ended.
 * InstallDataMaintenanceCommand puts that function into the frame hooks, so it must run before the
 * command can open the sheet this way.
 */
#include "features/datamaint/DownloadData.h"
#include "features/datamaint/DataBuildData.h"
#include "features/datamaint/DataSetupData.h"
#include "calc/DataGenerator.h"
#include "pages/PageCommandHooks.h"

IMPLEMENT_DYNAMIC(CDownloadData, CKqPropertySheetBase)

BEGIN_MESSAGE_MAP(CDownloadData, CKqPropertySheetBase)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDownloadData::CDownloadData(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CKqPropertySheetBase(pszCaption, pParentWnd, iSelectPage), m_pHistoryPage(NULL), m_pProgramPage(NULL),
      m_pSetupPage(NULL), m_pBuildPage(NULL)
{
}

CDownloadData::CDownloadData(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CKqPropertySheetBase(nIDCaption, pParentWnd, iSelectPage), m_pHistoryPage(NULL), m_pProgramPage(NULL),
      m_pSetupPage(NULL), m_pBuildPage(NULL)
{
}

CDownloadData::~CDownloadData()
{
    DeletePages();
}

// Call this once, before DoModal: the flags and start page are read when the sheet is created, and
// a second call would overwrite the page pointers that DeletePages needs.
void CDownloadData::AddDataPages()
{
    m_pBuildPage = new CDataBuildData;
    m_pSetupPage = new CDataSetupData;
    AddPage(m_pBuildPage);
    AddPage(m_pSetupPage);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.nStartPage = 0;
}

BOOL CDownloadData::OnInitDialog()
{
    BOOL bResult = CKqPropertySheetBase::OnInitDialog();
    // The buttons exist only after the base call has created the sheet's window.
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->ShowWindow(SW_HIDE);
    if (CWnd* pCancel = GetDlgItem(IDCANCEL))
        pCancel->SetWindowText("退出");
    return bResult;
}

BOOL CDownloadData::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Enter does not close the sheet.
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED)
        return TRUE;
    return CKqPropertySheetBase::OnCommand(wParam, lParam);
}

// Pages never created are NULL, which delete accepts. Clearing the pointers makes a repeated call
// harmless.
void CDownloadData::DeletePages()
{
    delete m_pBuildPage;
    delete m_pSetupPage;
    delete m_pHistoryPage;
    delete m_pProgramPage;
    m_pBuildPage = NULL;
    m_pSetupPage = NULL;
    m_pHistoryPage = NULL;
    m_pProgramPage = NULL;
}

void CDownloadData::OnDestroy()
{
    CKqPropertySheetBase::OnDestroy();
}

void OpenDataMaintenance(CWnd* pFrame)
{
    CDownloadData sheet("数据管理", pFrame, 0);
    sheet.AddDataPages();
    sheet.DoModal();
}

void InstallDataMaintenanceCommand()
{
    g_frameWindowHooks.pfnOpenDataMaintenance = &OpenDataMaintenance;
    InstallDataGenerator();
}

/*
 * Lets the user pick an import format and a source, and hands them to the active page frame as one
 * import record. The combo box index is the format throughout: it selects the button text, the
 * kind of chooser and the job flags. The path field carries the source from Browse to
 * BuildRequest, and changing the format empties it. Starting the job sends the record and then
 * closes the sheet.
 */
#include "features/datamaint/DataSetupData.h"
#include "features/datamaint/DataMaintRes.h"
#include "base/RegisteredMessages.h"
#include "controls/BrowseFolderDlg.h"
#include "controls/PimFileDialogBase.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

IMPLEMENT_DYNCREATE(CDataSetupData, CPimPropertyPage)

BEGIN_MESSAGE_MAP(CDataSetupData, CPimPropertyPage)
    ON_CBN_SELCHANGE(IDC_SETUP_FORMAT, OnFormatChange)
    ON_BN_CLICKED(IDC_SETUP_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_SETUP_START_JOB, OnStartJob)
END_MESSAGE_MAP()

namespace {

// The values are combo box indexes, so they must keep the order of FORMAT_TEXTS, and the box must
// not sort its entries.
enum
{
    FORMAT_DATA_FILE = 0,
    FORMAT_FOLDER = 1,
    FORMAT_FINANCE = 2,
};

const char* const FORMAT_TEXTS[] = {"沅汐岭数据格式", "栎原数据格式", "漱篁财务报表分析数据"};
const char FILTER_DATA[] =
    "澹舟智选格式数据 (*.qel,*.day,*.nmn,*.dat,*.dad,*.zip)|*.qel;*.day;*.nmn;*.dat;*.dad;*.zip|所有文件 (*.*)|*.*||";
const char FILTER_FINANCE[] = "澹舟智选财务报表分析数据 (*.dat)|*.dat|所有文件 (*.*)|*.*||";

} // namespace

CDataSetupData::CDataSetupData() : CPimPropertyPage(IDD_DATA_SETUP)
{
}

CDataSetupData::~CDataSetupData()
{
}

BOOL CDataSetupData::OnInitDialog()
{
    CPimPropertyPage::OnInitDialog();
    for (const char* pszText : FORMAT_TEXTS)
        SendDlgItemMessage(IDC_SETUP_FORMAT, CB_ADDSTRING, 0, (LPARAM)pszText);
    SendDlgItemMessage(IDC_SETUP_FORMAT, CB_SETCURSEL, FORMAT_DATA_FILE, 0);
    // CB_SETCURSEL sends no selection notification, so the button text is set by calling the
    // handler directly.
    OnFormatChange();
    return TRUE;
}

void CDataSetupData::OnFormatChange()
{
    // A path chosen for one format may not suit another, such as a file where a folder is wanted.
    SetDlgItemText(IDC_SETUP_PATH, "");
    const int nFormat = (int)SendDlgItemMessage(IDC_SETUP_FORMAT, CB_GETCURSEL, 0, 0);
    SetDlgItemText(IDC_SETUP_BROWSE, nFormat == FORMAT_FOLDER ? "查找路径..." : "查找文件...");
}

void CDataSetupData::Browse()
{
    const int nFormat = (int)SendDlgItemMessage(IDC_SETUP_FORMAT, CB_GETCURSEL, 0, 0);
    if (nFormat == FORMAT_FOLDER)
    {
        CString strFolder;
        CBrowseFolderDlg dialog(this, &strFolder);
        // At most the first 128 characters of the folder path reach the field.
        if (dialog.DoModal() == IDOK && !strFolder.IsEmpty())
            SetDlgItemText(IDC_SETUP_PATH, strFolder.Left(128));
        return;
    }
    // With no selection the index is CB_ERR (-1), and no dialog opens.
    if (nFormat != FORMAT_DATA_FILE && nFormat != FORMAT_FINANCE)
        return;
    CPimFileDialogBase dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                              nFormat == FORMAT_FINANCE ? FILTER_FINANCE : FILTER_DATA, this);
    dialog.m_ofn.lpstrTitle = "打开数据文件";
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_SETUP_PATH, dialog.GetPathName());
}

void CDataSetupData::OnBrowse()
{
    Browse();
}

BOOL CDataSetupData::BuildRequest(DataImportRequest& request)
{
    CString strPath;
    GetDlgItemText(IDC_SETUP_PATH, strPath);
    strPath.Trim();
    // An empty path opens the chooser and ends this attempt; a path picked there is used at the
    // next press of the start button.
    if (strPath.IsEmpty())
    {
        Browse();
        return FALSE;
    }
    const int nFormat = (int)SendDlgItemMessage(IDC_SETUP_FORMAT, CB_GETCURSEL, 0, 0);
    if (nFormat < FORMAT_DATA_FILE || nFormat > FORMAT_FINANCE)
        return FALSE;
    request.wFlags = DATA_JOB_IMPORT;
    request.hNotifyWnd = NULL;
    request.strSource = strPath;
    // Finance data is numbered 3 in the record, not by its combo index 2. The other two keep their
    // index: the folder format gives 1 with DATA_JOB_FORMAT_1.
    if (nFormat == FORMAT_FINANCE)
    {
        request.wFlags |= DATA_JOB_FINANCE;
        request.nFormat = 3;
    }
    else
    {
        request.wFlags |= nFormat == FORMAT_DATA_FILE ? DATA_JOB_FORMAT_0 : DATA_JOB_FORMAT_1;
        request.nFormat = (BYTE)nFormat;
    }
    request.nByte1 = 0;
    request.nByte2 = 0;
    request.nEndMark = 255;
    request.lValue1 = 0;
    request.lValue2 = 0;
    return TRUE;
}

void CDataSetupData::OnStartJob()
{
    DataImportRequest request = {};
    if (!BuildRequest(request))
        return;
    CKqChildFrame* pFrame = GetActiveChildFrame();
    // The record is on the stack, so it must be sent and not posted: the handler finishes before
    // this method returns.
    if (pFrame != NULL)
        pFrame->SendMessage(g_nMsgDownloadData, 4, (LPARAM)&request);
    if (CWnd* pSheet = GetParent())
        pSheet->SendMessage(WM_CLOSE);
}

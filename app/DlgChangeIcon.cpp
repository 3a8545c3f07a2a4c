/*
 * Gives a copy of the running program another icon, and exports the present icon to a fixed path.
 * The icon path travels through the dialog's edit field: browsing fills it and OnOK reads it back,
 * so a typed path works as well. OnOK then copies the program, replaces the icons in the copy and
 * turns the result code into a message. The dialog is reached through a hook that
 * InstallChangeIconDialog must set first.
 */
#include "app/DlgChangeIcon.h"
#include "base/ProgramIcon.h"
#include "fw/FileDialog.h"
#include "pages/PageCommandHooks.h"

BEGIN_MESSAGE_MAP(CDlgChangeIcon, CPimBaseDialog)
    ON_BN_CLICKED(IDC_ICON_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_ICON_EXPORT, OnExport)
END_MESSAGE_MAP()

namespace {

int ShowMessage(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    return ::MessageBoxA(pOwner != NULL ? pOwner->GetSafeHwnd() : NULL, lpszText, lpszCaption, nType);
}

const char EXPORT_PATH[] = "C:\\hqicon.ico";

} // namespace

int (*CDlgChangeIcon::s_pfnMessage)(CWnd*, LPCTSTR, LPCTSTR, UINT) = &ShowMessage;

CDlgChangeIcon::CDlgChangeIcon(CWnd* pParent) : CPimBaseDialog(IDD_CHANGE_ICON, pParent) {}

CString CDlgChangeIcon::TargetPath()
{
    char szPath[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szPath, sizeof(szPath));
    CString strPath = szPath;
    const int nSlash = strPath.ReverseFind('\\');
    return strPath.Left(nSlash + 1) + "NewTorqu.exe";
}

// Only 1 means success. Codes -2, -8 and -9 concern the icon file and name it; the other failures
// name the target or no file.
CString CDlgChangeIcon::ResultText(int nResult, LPCTSTR lpszTarget, LPCTSTR lpszIconFile)
{
    CString strText;
    switch (nResult)
    {
    case 1: strText.Format("更改成功，更改后的文件是：%s!", lpszTarget); break;
    case 0: strText = "更改失败：参数不合法！"; break;
    case -1: strText.Format("更改失败：%s文件不存在或不能打开!", lpszTarget); break;
    case -2: strText.Format("更改失败：%s文件不存在或不能打开!", lpszIconFile); break;
    case -3: strText.Format("更改失败：%s文件不合法(无资源段)!", lpszTarget); break;
    case -4: strText.Format("更改失败：%s文件不合法(无组图标)!", lpszTarget); break;
    case -5: strText = "更改失败：内存不足!"; break;
    case -6: strText.Format("更改失败：%s文件不合法(无图标)!", lpszTarget); break;
    case -7: strText.Format("更改失败：%s文件不合法(无主图标)!", lpszTarget); break;
    case -8: strText.Format("更改失败：%s文件不合法(与要求的组图标分类数不一对)!", lpszIconFile); break;
    case -9: strText.Format("更改失败：%s文件不合法(图标数据长度不一至)!", lpszIconFile); break;
    default: strText = "未知的返回"; break;
    }
    return strText;
}

void CDlgChangeIcon::OnBrowse()
{
    CFileDialog dialog(TRUE, "*.ico", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "图标文件(*.ico)|*.ico|全部文件|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    m_strIconFile = dialog.GetPathName();
    SetDlgItemText(IDC_ICON_FILE, m_strIconFile);
}

void CDlgChangeIcon::OnExport()
{
    if (ExportProgramIcon(EXPORT_PATH))
        s_pfnMessage(this, CString("成功导出图标到文件：") + EXPORT_PATH + "!", "导出成功", MB_OK | MB_ICONWARNING);
    else
        s_pfnMessage(this, "导出失败", "失败", MB_OK | MB_ICONERROR);
}

// The base OnOK is not called, so the dialog stays open after success and failure alike.
void CDlgChangeIcon::OnOK()
{
    GetDlgItemText(IDC_ICON_FILE, m_strIconFile);
    char szSource[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szSource, sizeof(szSource));
    const CString strTarget = TargetPath();
    if (!::CopyFileA(szSource, strTarget, TRUE))   // never over an existing file
    {
        CString strText;
        strText.Format("不能将文件%s复制到%s", szSource, (LPCSTR)strTarget);
        s_pfnMessage(this, strText, "失败", MB_OK | MB_ICONERROR);
        return;
    }
    // The icons go into the copy because Windows does not let the file of a running program be
    // written.
    const int nResult = ReplaceProgramIcon(strTarget, m_strIconFile);
    s_pfnMessage(this, ResultText(nResult, strTarget, m_strIconFile), "更改提示", MB_OK | MB_ICONEXCLAMATION);
}

namespace {

void ChangeIcon(CWnd* pFrame)
{
    CDlgChangeIcon dialog(pFrame);
    dialog.DoModal();
}

} // namespace

void InstallChangeIconDialog()
{
    g_frameWindowHooks.pfnChangeIcon = &ChangeIcon;
}

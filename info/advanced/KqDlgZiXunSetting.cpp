/*
 * Fills a check list and a drop-down box with the same provider names and saves both choices when
 * the dialog is closed with OK. DoDataExchange binds the controls during the base OnInitDialog, so
 * they can be filled only after that call. Ticks go to the application profile one by one, and the
 * current provider goes through SetCurrentInfoProvider. Cancel writes nothing.
 */
#include "info/advanced/KqDlgZiXunSetting.h"
#include "base/InfoConfig.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "fw/DataExchange.h"
#include "fw/WinApp.h"

CKqDlgZiXunSetting::CKqDlgZiXunSetting(CWnd* pParent) : CPimBaseDialog(IDD_INFO_PROVIDERS, pParent)
{
}

void CKqDlgZiXunSetting::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INFO_PROVIDER_LIST, m_providers);
    DDX_Control(pDX, IDC_INFO_PROVIDER_BOX, m_current);
}

BOOL CKqDlgZiXunSetting::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CStringArray arrSections;
    // With no readable file or no sections both controls stay empty, and OnOK then finds nothing
    // to write.
    if (!ReadIniSectionKeys(NULL, arrSections, GetSysPath(SYSPATH_SETTING) + INFO_PATH_FILE) ||
        arrSections.GetSize() == 0)
        return FALSE;
    const CString strCurrent = GetCurrentInfoProvider();
    CWinApp* pApp = AfxGetApp();
    for (INT_PTR i = arrSections.GetSize() - 1; i >= 0; i--)
    {
        const int nItem = m_providers.AddString(arrSections[i]);
        if (nItem >= 0)
            m_providers.SetCheck(nItem, pApp != NULL ? pApp->GetProfileInt(INFO_PROVIDER_SECTION, arrSections[i], 1) : 1);
        m_current.AddString(arrSections[i]);
    }
    // The search from -1 covers the whole box and needs the full name, not just its beginning. No
    // match gives CB_ERR, with which SetCurSel clears the selection.
    const int nCurrent = strCurrent.IsEmpty() ? CB_ERR
                                              : (int)m_current.SendMessage(CB_FINDSTRINGEXACT, (WPARAM)-1,
                                                                           (LPARAM)(LPCSTR)strCurrent);
    m_current.SetCurSel(nCurrent);
    return TRUE;
}

void CKqDlgZiXunSetting::OnOK()
{
    CWinApp* pApp = AfxGetApp();
    for (int i = 0; i < m_providers.GetCount() && pApp != NULL; i++)
    {
        CString strName;
        m_providers.GetText(i, strName);
        pApp->WriteProfileInt(INFO_PROVIDER_SECTION, strName, m_providers.GetCheck(i));
    }
    const int nSelected = m_current.GetCurSel();
    // With nothing selected the stored current provider is left as it was.
    if (nSelected != CB_ERR)
    {
        CString strName;
        m_current.GetLBText(nSelected, strName);
        SetCurrentInfoProvider(strName, TRUE);
    }
    CPimBaseDialog::OnOK();
}

int RunInfoProviderSettings(CWnd* pParent)
{
    CKqDlgZiXunSetting dialog(pParent);
    return dialog.DoModal() == IDOK ? 1 : 0;
}

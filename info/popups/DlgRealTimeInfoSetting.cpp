// CDlgRealTimeInfoSetting.
#include "info/popups/DlgRealTimeInfoSetting.h"
#include "base/IniFile.h"
#include "base/StringTokens.h"
#include "base/SysPath.h"
#include "info/popups/KqFloatWnd.h"
#include "pages/InfoCommandHooks.h"
#include "pages/ConnectionServerName.h"
#include <stdlib.h>

namespace {

// Has the same number as SETTINGS_PAGE in KqFloatWnd.cpp, which the commentary window uses to open
// this page; keep the two equal.
enum
{
    PAGE_TEMPLATE = 10161,
};

// CKqFloatWnd::IsCategoryShown reads this section and the next two keys through constants of its
// own in KqFloatWnd.cpp. A change on one side alone would cut the page off from the window.
const char USER_SECTION[] = "UserData";
const char HIDDEN_KEY[] = "实时解盘";
const char OPEN_KEY[] = "RealtimeInfoOpen";
const char EXPRESS_KEY[] = "NewsExpressInfoOpen";

// The connection ids in the order of the list's insert positions.
const int s_connectionIds[] = {266, 263, 264, 265, 258, 267};

} // namespace

IMPLEMENT_DYNAMIC(CDlgRealTimeInfoSetting, CKqPropertyPageBase)

BEGIN_MESSAGE_MAP(CDlgRealTimeInfoSetting, CKqPropertyPageBase)
    ON_BN_CLICKED(IDC_REALTIME_QUIET, OnQuietClicked)
END_MESSAGE_MAP()

CDlgRealTimeInfoSetting::CDlgRealTimeInfoSetting(CWnd* pOwnerFrame)
    : CKqPropertyPageBase(PAGE_TEMPLATE, pOwnerFrame)
{
}

CDlgRealTimeInfoSetting::~CDlgRealTimeInfoSetting()
{
}

BOOL CDlgRealTimeInfoSetting::OnInitDialog()
{
    CKqPropertyPageBase::OnInitDialog();
    m_list.SubclassDlgItem(IDC_REALTIME_CATEGORIES, this);
    m_btnNewsExpress.SubclassDlgItem(IDC_REALTIME_NEWS_EXPRESS, this);
    if (m_list.GetSafeHwnd() != NULL)
    {
        m_list.SetListType(LISTKIND_CHECK);
        m_list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_SINGLESEL);
        CRect rcList;
        m_list.GetClientRect(&rcList);
        m_list.InsertColumn(0, "分类名称", LVCFMT_CENTER, rcList.Width() * 40 / 100);
        m_list.InsertColumn(1, "服务器", LVCFMT_CENTER, rcList.Width() * 49 / 100);
        FillCategories();
        m_list.EnableWindow(FALSE);
    }
    // Setting the mark from code sends no BN_CLICKED, so OnQuietClicked does not run here and the
    // list is disabled separately above.
    CheckDlgButton(IDC_REALTIME_QUIET, BST_CHECKED);
    if (CWnd* pQuiet = GetDlgItem(IDC_REALTIME_QUIET))
        pQuiet->EnableWindow(FALSE);
    CWinApp* pApp = AfxGetApp();
    // OnOK stores 0 for on and -1 for off. A missing value reads as 0, so the box starts marked.
    const int nExpress = pApp != NULL ? (int)pApp->GetProfileInt(USER_SECTION, EXPRESS_KEY, 0) : 0;
    if (m_btnNewsExpress.GetSafeHwnd() != NULL)
        m_btnNewsExpress.SetCheck(nExpress >= 0 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// Each connection id has its own section, such as 实时解盘-266, where a key is a category number and
// the first part of its value the category name. A connection without a section is skipped.
void CDlgRealTimeInfoSetting::FillCategories()
{
    const CString strFile = GetSysPath(SYSPATH_SETTING) + "serversetting.ini";
    for (int i = 0; i < (int)(sizeof(s_connectionIds) / sizeof(s_connectionIds[0])); i++)
    {
        CString strSection;
        strSection.Format("实时解盘-%d", s_connectionIds[i]);
        CStringArray keys;
        if (!ReadIniSectionKeys(strSection, keys, strFile))
            continue;
        const CString strServer = GetConnectionServerName(s_connectionIds[i]);
        for (INT_PTR k = 0; k < keys.GetSize(); k++)
        {
            CString strValue;
            if (!ReadIniString(strSection, keys[k], strValue, strFile) || strValue.IsEmpty())
                continue;
            CStringArray parts;
            if (TokenizeString(strValue, ";", parts) == 0)
                continue;
            // The row keeps its category number as item data for OnOK, and takes IsCategoryShown's
            // 0 or 1 as its image. TRUE leaves out the overall switch, so the mark tells the
            // category's own state even while the commentary is off.
            const int nCategory = atoi(keys[k]);
            const int nRow = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, i, parts[0], 0, 0,
                                               CKqFloatWnd::IsCategoryShown(nCategory, TRUE), nCategory);
            // An index past the end puts the item last, so the server name goes to the row
            // returned, not to i.
            if (nRow >= 0)
                m_list.SetItemText(nRow, 1, strServer);
        }
    }
}

void CDlgRealTimeInfoSetting::OnQuietClicked()
{
    if (m_list.GetSafeHwnd() != NULL)
        m_list.EnableWindow(IsDlgButtonChecked(IDC_REALTIME_QUIET) != BST_CHECKED);
}

void CDlgRealTimeInfoSetting::OnOK()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && m_list.GetSafeHwnd() != NULL)
    {
        // With categories 3 and 7 unmarked the value becomes "3;7"; with none unmarked it is
        // empty, which hides nothing.
        CString strHidden;
        const int nRows = m_list.GetItemCount();
        int nUnmarked = 0;
        for (int i = 0; i < nRows; i++)
        {
            if (m_list.IsItemChecked(i))
                continue;
            nUnmarked++;
            if (!strHidden.IsEmpty())
                strHidden += ";";
            strHidden.AppendFormat("%d", (int)m_list.GetItemData(i));
        }
        pApp->WriteProfileString(USER_SECTION, HIDDEN_KEY, strHidden);
        // The quiet box is always checked (it is not offered yet): the
        // commentary goes off only when every category is unmarked.
        if (nRows > 0 && nUnmarked == nRows)
            pApp->WriteProfileInt(USER_SECTION, OPEN_KEY, 0);
    }
    if (m_btnNewsExpress.GetSafeHwnd() != NULL)
    {
        // The running value and the stored one change together, in the coding OnInitDialog reads
        // back.
        g_lNewsExpressOpen = m_btnNewsExpress.GetCheck() == BST_CHECKED ? 0 : -1;
        if (pApp != NULL)
            pApp->WriteProfileInt(USER_SECTION, EXPRESS_KEY, (int)g_lNewsExpressOpen);
    }
    CKqPropertyPageBase::OnOK();
}

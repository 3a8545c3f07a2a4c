// The export file dialog.
#include "controls/DataOutput.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "controls/ControlsRes.h"
#include "controls/PimFileDialogBase.h"

// Lets the user pick an export format by tab and a file name by typing or browsing. OnInitDialog
// fills the tabs and m_extensions in step, so a tab index also finds its extension; NamesTab
// guards each such lookup. Changing the tab replaces the name in the edit box with the proposed
// one, and OnOK checks the text and leaves the result in m_strFilePath.
IMPLEMENT_DYNAMIC(CDataOutput, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDataOutput, CPimBaseDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_OUTPUT_FORMAT, OnSelchangeFormat)
    ON_BN_CLICKED(IDC_OUTPUT_BROWSE, OnBrowse)
END_MESSAGE_MAP()

namespace {

struct OutputFormat
{
    int nBit;
    LPCSTR lpszTab;
    LPCSTR lpszExtension;
};

// The table order is the tab order, and the first-extension choice in OnInitDialog follows it too.
const OutputFormat s_formats[] = {
    {DATAOUTPUT_TEXT, "文本文件", ".txt"},
    {DATAOUTPUT_EXCEL, "Excel文件", ".xls"},
    {DATAOUTPUT_PICTURE, "图形文件", ".bmp"},
};

} // namespace

CDataOutput::CDataOutput(CWnd* pParent, int nFormats)
    : CPimBaseDialog(IDD_DATA_OUTPUT, pParent), m_nCurTab(0), m_nFormats(nFormats)
{
}

CDataOutput::~CDataOutput()
{
}

CString CDataOutput::DefaultFileName(LPCSTR lpszExtension)
{
    return GetAppDir() + "Kq" + lpszExtension;
}

// Compares case-sensitively, which suits the lower-case extensions of s_formats; anything else
// gets the bitmap filter.
LPCSTR CDataOutput::FilterOf(const CString& strExtension)
{
    if (strExtension == ".txt")
        return "Text Files(*.txt)|*.txt|All Files(*.*)|*.*||";
    if (strExtension == ".xls")
        return "Excel Files(*.xls)|*.xls|All Files(*.*)|*.*||";
    return "Bitmap Files(*.bmp)|*.bmp|All Files(*.*)|*.*||";
}

BOOL CDataOutput::IsKnownExtension(const CString& strExtension)
{
    return strExtension.CompareNoCase(".txt") == 0 || strExtension.CompareNoCase(".xls") == 0 ||
           strExtension.CompareNoCase(".bmp") == 0;
}

// The callers pass different fixed numbers, so the log tells which check failed.
void CDataOutput::ReportTabError(int nLine)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\DataOutput", nLine, "文件输出TAB选择出错"));
}

void CDataOutput::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OUTPUT_FORMAT, m_tabFormat);
    DDX_Text(pDX, IDC_OUTPUT_NAME, m_strFilePath);
}

BOOL CDataOutput::OnInitDialog()
{
    // The base goes first, because InsertItem needs the tab control attached by DDX_Control.
    CPimBaseDialog::OnInitDialog();
    for (size_t i = 0; i < sizeof(s_formats) / sizeof(s_formats[0]); i++)
    {
        // Formats not allowed get no tab, so indices close up: with text and picture (1 + 4 = 5),
        // tab 1 is ".bmp".
        if ((m_nFormats & s_formats[i].nBit) == 0)
            continue;
        m_tabFormat.InsertItem(m_tabFormat.GetItemCount(), s_formats[i].lpszTab);
        m_extensions.Add(s_formats[i].lpszExtension);
    }
    LPCSTR lpszFirst = (m_nFormats & DATAOUTPUT_TEXT) ? ".txt" : (m_nFormats & DATAOUTPUT_EXCEL) ? ".xls" : ".bmp";
    SetDlgItemText(IDC_OUTPUT_NAME, DefaultFileName(lpszFirst));
    return TRUE;
}

void CDataOutput::OnSelchangeFormat(NMHDR*, LRESULT* pResult)
{
    m_nCurTab = m_tabFormat.GetCurSel();
    if (NamesTab(m_nCurTab))
        SetDlgItemText(IDC_OUTPUT_NAME, DefaultFileName(m_extensions[m_nCurTab]));
    else
        ReportTabError(215);
    if (pResult != NULL)
        *pResult = 0;
}

void CDataOutput::OnBrowse()
{
    if (!NamesTab(m_nCurTab))
    {
        ReportTabError(248);
        return;
    }
    const CString strExtension = m_extensions[m_nCurTab];
    CPimFileDialogBase dlg(FALSE, strExtension, "Kq", OFN_HIDEREADONLY, FilterOf(strExtension), this);
    if (dlg.DoModal() != IDOK)
        return;
    m_strFilePath = dlg.GetPathName();
    SetDlgItemText(IDC_OUTPUT_NAME, m_strFilePath);
}

void CDataOutput::OnOK()
{
    GetDlgItemText(IDC_OUTPUT_NAME, m_strFilePath);
    UpdateData(TRUE);
    if (m_strFilePath.IsEmpty())
    {
        MessageBox("请输入文件名", "提示");
        return;
    }
    // Mid keeps the dot, as IsKnownExtension expects: "a.XLS" yields ".XLS", which passes in any
    // case.
    const int nDot = m_strFilePath.ReverseFind('.');
    if (nDot >= 0)
    {
        if (!IsKnownExtension(m_strFilePath.Mid(nDot)))
        {
            MessageBox("请输入合法文件名", "提示");
            return;
        }
    }
    else
    {
        if (!NamesTab(m_nCurTab))
        {
            ReportTabError(63);
            return;
        }
        m_strFilePath = DefaultFileName(m_extensions[m_nCurTab]);
    }
    // A name without a drive colon is placed in the program folder, so "a.txt" becomes that folder
    // plus "a.txt".
    if (m_strFilePath.IsEmpty() || m_strFilePath.Find(':') < 0)
        m_strFilePath = GetAppDir() + m_strFilePath;
    // Another UpdateData(TRUE) at this point would overwrite the completed path with the raw edit
    // text.
    EndDialog(IDOK);
}

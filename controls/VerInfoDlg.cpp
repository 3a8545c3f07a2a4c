// The about box.
#include "controls/VerInfoDlg.h"
#include "controls/ControlsRes.h"
#include "controls/ModuleVersion.h"
#include "base/BitmapFileReader.h"
#include "base/SysPath.h"
#include "fw/PaintDC.h"

// Shows the about box in one of two looks, fixed by the template id given to the constructor.
// m_nTemplate is tested again at the start, in painting and on mouse input, so one class serves
// both. The picture look loads a bitmap and takes its size; the text look fills labels, a module
// list and two link lines. OnPaint depends on InitPicture having loaded m_picture and draws
// nothing without it.
IMPLEMENT_DYNAMIC(CVerInfoDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CVerInfoDlg, CPimBaseDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_ABOUT_MODULES, OnItemChanged)
END_MESSAGE_MAP()

CVerInfoDlg::CVerInfoDlg(UINT nIDTemplate, CWnd* pParent)
    : CPimBaseDialog(nIDTemplate, pParent), m_nTemplate(nIDTemplate)
{
}

CVerInfoDlg::~CVerInfoDlg() {}

UINT CVerInfoDlg::TemplateForApp()
{
    const CString strPath = CString(GetSysPath(SYSPATH_SETTING)) + "about.bmp";
    // Only the presence of the file counts; it is not opened here.
    return ::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES ? IDD_ABOUT_PICTURE : IDD_ABOUT_TEXT;
}

BOOL CVerInfoDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (m_nTemplate == IDD_ABOUT_PICTURE)
        return InitPicture();
    InitText();
    return TRUE;
}

// Picture mode: the dialog takes the picture's size; without the picture
// it stays as the template made it.
BOOL CVerInfoDlg::InitPicture()
{
    const CString strPath = CString(GetSysPath(SYSPATH_SETTING)) + "Splash.bmp";
    if (!LoadBitmapFile(&m_picture, strPath, NULL))
        return FALSE;
    BITMAP bm = {};
    m_picture.GetBitmap(&bm);
    // The position 0, 0 is passing: CenterWindow works from the window's size, so it has to come
    // after the resize.
    SetWindowPos(NULL, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    return TRUE;
}

void CVerInfoDlg::InitText()
{
    const UINT texts[] = {IDC_ABOUT_TITLE, IDC_ABOUT_VERSION, IDC_ABOUT_NOTICE};
    // Each id names both a control and its string resource. A label missing from the template, or
    // a string that does not load, is passed over.
    for (UINT nID : texts)
    {
        CString str;
        if (GetDlgItem(nID) != NULL && str.LoadString(nID))
            SetDlgItemText(nID, str);
    }
    CListCtrl* pList = (CListCtrl*)GetDlgItem(IDC_ABOUT_MODULES);
    if (pList != NULL)
    {
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        pList->InsertColumn(0, "程序名称", LVCFMT_LEFT, 200);
        pList->InsertColumn(1, "版本号", LVCFMT_LEFT, 80);
        char szPath[MAX_PATH] = "";
        ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
        CString strFolder(szPath);
        // Keeps the trailing backslash, so the patterns can be appended directly: C:\App\Main.exe
        // gives C:\App\.
        strFolder = strFolder.Left(strFolder.ReverseFind('\\') + 1);
        CStringArray modules;
        ScanModuleVersions(strFolder + "*.exe", &modules, 1);
        ScanModuleVersions(strFolder + "*.dll", &modules, 1);
        for (int i = 0; i < modules.GetSize(); ++i)
        {
            const CString& strEntry = modules[i];
            // The entry is split at its first tab into name and version; without a tab the whole
            // entry is the name and the version column stays empty.
            const int nTab = strEntry.Find('\t');
            CString strRow;
            strRow.Format("%i、", i + 1);
            strRow += nTab >= 0 ? strEntry.Left(nTab) : strEntry;
            const CString strVersion = nTab >= 0 ? strEntry.Mid(nTab + 1) : CString();
            const int nItem = pList->InsertItem(i, strRow);
            // The first three characters of the version are not shown: a text of 10 characters
            // shows its last 7, one of 3 or fewer shows nothing.
            pList->SetItemText(nItem, 1, strVersion.GetLength() > 3 ? strVersion.Mid(3) : CString());
        }
    }
    // Bold and underlined. The font is a member because WM_SETFONT does not copy it: it must live
    // as long as the controls that use it.
    m_fontLink.CreateFont(-9, 0, 0, 0, FW_BOLD, FALSE, TRUE, FALSE, 1, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    const UINT links[] = {IDC_ABOUT_MAIL, IDC_ABOUT_WEB};
    for (UINT nID : links)
    {
        CWnd* pWnd = GetDlgItem(nID);
        CString str;
        if (pWnd == NULL)
            continue;
        pWnd->SetFont(&m_fontLink);
        if (str.LoadString(nID))
            pWnd->SetWindowText(str);
    }
    CenterWindow();
}

BOOL CVerInfoDlg::PreTranslateMessage(MSG* pMsg)
{
    // A right click goes to the child window under the pointer, so it is caught before dispatch,
    // for the dialog and its children alike.
    if (m_nTemplate == IDD_ABOUT_PICTURE && pMsg->message == WM_RBUTTONDOWN &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
    {
        OnCancel();
        return TRUE;
    }
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CVerInfoDlg::OnPaint()
{
    // Made before the test below, since its constructor validates the window; returning without it
    // would bring WM_PAINT again and again.
    CPaintDC dc(this);
    if (m_nTemplate != IDD_ABOUT_PICTURE || m_picture.GetSafeHandle() == NULL)
        return;
    BITMAP bm = {};
    m_picture.GetBitmap(&bm);
    CDC dcMem;
    dcMem.CreateCompatibleDC(&dc);
    CBitmap* pOld = dcMem.SelectObject(&m_picture);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &dcMem, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so it is released for the next paint.
    dcMem.SelectObject(pOld);
}

void CVerInfoDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_nTemplate == IDD_ABOUT_PICTURE)
    {
        OnCancel();
        return;
    }
    CPimBaseDialog::OnLButtonDown(nFlags, point);
}

HBRUSH CVerInfoDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base runs first, so the blue set below is what the control is drawn with; the brush
    // stays the base's.
    HBRUSH hBrush = CPimBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == CTLCOLOR_STATIC)   // statics and read-only edits
        pDC->SetTextColor(RGB(0, 0, 255));
    return hBrush;
}

void CVerInfoDlg::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

// The tip of the day.
#include "app/DlgDailyTip.h"
#include "base/SysPath.h"
#include "fw/DataExchange.h"
#include "fw/PaintDC.h"

#include <sys/stat.h>
#include <time.h>

namespace {

const char TIP_SECTION[] = "Tip";

CWinApp* App()
{
    return AfxGetApp();
}

// Without an application object the default is returned, so the dialog can still be constructed.
int ProfileInt(LPCSTR lpszEntry, int nDefault)
{
    return App() != NULL ? (int)App()->GetProfileInt(TIP_SECTION, lpszEntry, nDefault) : nDefault;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgDailyTip, CPimBaseDialog)
    ON_BN_CLICKED(IDC_TIP_NEXT, OnNextTip)
    ON_BN_CLICKED(IDC_TIP_MORE, OnMore)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CString CDlgDailyTip::TipsFilePath()
{
    return CString(GetSysPath(SYSPATH_SETTING)) + "tips.txt";
}

// An empty string means the file could not be queried. Stamps are compared as text for equality
// only, so an older file put in place counts as a change too.
CString CDlgDailyTip::FileTimeStamp(LPCTSTR lpszPath)
{
    struct _stat st;
    if (_stat(lpszPath, &st) != 0)
        return CString();
    const time_t t = st.st_mtime;
    const char* psz = ctime(&t);
    CString str(psz != NULL ? psz : "");
    str.TrimRight();
    return str;
}

// Opens the tips file and reads the first tip already here, before any window exists; the base
// OnInitDialog then moves the members into the controls. StartUp is stored inverted: a missing
// entry reads as 0 and turns the box on.
CDlgDailyTip::CDlgDailyTip(CWnd* pParent)
    : CPimBaseDialog(IDD_DAILY_TIP, pParent), m_bShowAtStartup(!ProfileInt("StartUp", 0)), m_bFileOpen(FALSE),
      m_nMoreId(0)
{
    long nPos = ProfileInt("FilePos", 0);
    const CString strPath = TipsFilePath();
    m_bFileOpen = m_file.Open(strPath, CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeText);
    if (!m_bFileOpen)
    {
        m_strHeader = "Oops!";
        m_strTip = "文件不存在！";
        return;
    }
    const CString strStamp = FileTimeStamp(strPath);
    CString strStored = App() != NULL ? App()->GetProfileString(TIP_SECTION, "TimeStamp", "") : CString();
    // A stored offset fits only the file it was taken from. After an edit it could point into the
    // middle of a line, so the new stamp is stored and reading restarts at 0.
    if (strStamp != strStored)
    {
        if (App() != NULL)
            App()->WriteProfileString(TIP_SECTION, "TimeStamp", strStamp);
        nPos = 0;
    }
    // The sign is tested before the cast, which would turn a negative offset into a huge one. An
    // offset equal to the length is allowed: the first read then fails and wraps to the first
    // line.
    if (nPos < 0 || (ULONGLONG)nPos > m_file.GetLength())
        nPos = 0;
    m_file.Seek(nPos, CFile::begin);
    GetNextTipString();
}

CDlgDailyTip::~CDlgDailyTip()
{
    if (m_bFileOpen)
        m_file.Close();
}

void CDlgDailyTip::GetNextTipString()
{
    if (!m_bFileOpen || m_file.GetLength() == 0)
        return;
    CString strLine;
    // At the end of the file the first line follows. A file that cannot
    // be read from its start is reported, and tried a few times only.
    int nTries = 0;
    // While the seek succeeds, the first failed read only wraps to the start. The second, third
    // and fourth each show the message, and the fourth also gives up, leaving the previous tip in
    // the members.
    while (!m_file.ReadString(strLine))
    {
        if (m_file.Seek(0, CFile::begin) != 0 || ++nTries > 1)
        {
            AfxMessageBox("读取每日一贴文件时发生错误！", MB_ICONWARNING);
            if (nTries > 3)
                return;
        }
    }
    m_strLine = strLine;
    // The position after this line is where the next tip starts. It is stored at once, not in
    // OnOK, so a cancelled dialog also moves on to the next tip.
    if (App() != NULL)
        App()->WriteProfileInt(TIP_SECTION, "FilePos", (int)m_file.GetPosition());
    // Defaults are set before the line is split, so nothing from the previous tip remains when the
    // new line has fewer parts.
    m_strHeader = "您是否知道...";
    m_strFooter.Empty();
    m_nMoreId = 0;
    const int nTab = strLine.Find('\t');
    if (nTab < 0)
    {
        m_strTip = strLine;
        return;
    }
    m_strTip = strLine.Left(nTab);
    const CString strRest = strLine.Mid(nTab + 1);
    const int nTab2 = strRest.Find('\t');
    if (nTab2 < 0)
    {
        m_strHeader = strRest;
        return;
    }
    // An empty middle part keeps the default header: "A<TAB><TAB>C" shows tip A, the standard
    // header and footer C. Tabs after the second stay in the footer.
    if (nTab2 > 0)
        m_strHeader = strRest.Left(nTab2);
    m_strFooter = strRest.Mid(nTab2 + 1);
    m_strFooter.TrimLeft();
}

void CDlgDailyTip::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_TIP_STARTUP, m_bShowAtStartup);
    DDX_Text(pDX, IDC_TIP_TEXT, m_strTip);
    DDX_Text(pDX, IDC_TIP_FOOTER, m_strFooter);
    DDX_Text(pDX, IDC_TIP_HEADER, m_strHeader);
}

BOOL CDlgDailyTip::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (!m_bFileOpen)
        GetDlgItem(IDC_TIP_NEXT)->EnableWindow(FALSE);
    GetDlgItem(IDC_TIP_MORE)->EnableWindow(m_nMoreId != 0);
    // A negative height asks for a character height of 16 rather than a cell height. The font is a
    // member because the control uses it without owning it.
    m_fontHeader.CreateFont(-16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    GetDlgItem(IDC_TIP_HEADER)->SetFont(&m_fontHeader);
    m_brushWhite.CreateSolidBrush(RGB(255, 255, 255));
    return TRUE;
}

void CDlgDailyTip::OnNextTip()
{
    // The controls are read first so that a change to the start-up box is in the member; otherwise
    // UpdateData(FALSE) below would set the box back.
    UpdateData(TRUE);
    GetNextTipString();
    GetDlgItem(IDC_TIP_MORE)->EnableWindow(m_nMoreId != 0);
    UpdateData(FALSE);
}

void CDlgDailyTip::OnMore()
{
    if (m_nMoreId != 0 && App() != NULL)
        App()->WinHelp((DWORD_PTR)m_nMoreId);
}

void CDlgDailyTip::OnOK()
{
    UpdateData(TRUE);
    // Writes the inverse of the box, as the constructor expects: ticked gives 0, clear gives 1.
    // Cancel does not pass here and leaves the entry as it was.
    if (App() != NULL)
        App()->WriteProfileInt(TIP_SECTION, "StartUp", !m_bShowAtStartup);
    CPimBaseDialog::OnOK();
}

// The frame's inside is white; a shadow strip runs down its left edge to the
// picture's right edge, the picture on it.
void CDlgDailyTip::OnPaint()
{
    // The paint DC is made before the early return, because its constructor and destructor
    // validate the window; without them WM_PAINT would keep coming.
    CPaintDC dc(this);
    CWnd* pFrame = GetDlgItem(IDC_TIP_FRAME);
    CWnd* pBitmap = GetDlgItem(IDC_TIP_BITMAP);
    if (pFrame == NULL || pBitmap == NULL)
        return;
    CRect rcFrame, rcBitmap;
    pFrame->GetWindowRect(&rcFrame);
    ScreenToClient(&rcFrame);
    // The 6-pixel inset keeps the frame's border unpainted. With the frame's left at 10 and the
    // picture's right at 50, the strip runs from 16 to 50.
    rcFrame.DeflateRect(6, 6);
    dc.FillSolidRect(rcFrame, RGB(255, 255, 255));
    pBitmap->GetWindowRect(&rcBitmap);
    ScreenToClient(&rcBitmap);
    CRect rcStrip(rcFrame.left, rcFrame.top, rcBitmap.right, rcFrame.bottom);
    dc.FillSolidRect(rcStrip, ::GetSysColor(COLOR_BTNSHADOW));
    HICON hIcon = AfxGetApp() != NULL ? AfxGetApp()->LoadIcon(10111) : NULL;
    if (hIcon != NULL)
        ::DrawIconEx(dc.m_hDC, rcBitmap.left, rcBitmap.top, hIcon, 32, 32, 0, NULL, DI_NORMAL);
}

HBRUSH CDlgDailyTip::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CPimBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const int nID = pWnd != NULL ? pWnd->GetDlgCtrlID() : 0;
    if (nID == IDC_TIP_TEXT || nID == IDC_TIP_FOOTER || nID == IDC_TIP_HEADER)
    {
        // The text background must match the brush, or the characters would stand on differently
        // coloured boxes. The brush is a member because its handle is used after this returns.
        pDC->SetBkColor(RGB(255, 255, 255));
        return (HBRUSH)m_brushWhite.GetSafeHandle();
    }
    return hBrush;
}

void ShowTipOfTheDay(CWnd* pParent)
{
    CDlgDailyTip dlg(pParent);
    dlg.DoModal();
}

void ShowTipAtStartup(CWnd* pParent)
{
    CCommandLineInfo cmdInfo;
    if (AfxGetApp() != NULL)
        AfxGetApp()->ParseCommandLine(cmdInfo);
    if (!cmdInfo.m_bShowSplash)
        return;
    // The object is made before the box is tested because its constructor is what loads the
    // setting from the profile.
    CDlgDailyTip dlg(pParent);
    if (dlg.m_bShowAtStartup)
        dlg.DoModal();
}

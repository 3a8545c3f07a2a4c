// CDlgPrompt.
#include "info/popups/DlgPrompt.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "controls/DisplayColors.h"
#include "fw/ClientDC.h"
#include "fw/DataExchange.h"
#include "info/webview/KqHtmlManView.h"

namespace {

enum
{
    FONT_MEMBER_FLOAT_TEXT = 27,   // "浮动小窗口文本"
    MIN_WIDTH = 200,
    MIN_HEIGHT = 100,
    MAIN_MARGIN = 40,
    BUTTON_GAP = 5,
    BUILT_IN_PAGE = 131,
};

const char NOTICE_FILE[] = "Notice.cfg";

CString LeadingTrimmed(LPCSTR lpszText)
{
    CString strText(lpszText != NULL ? lpszText : "");
    strText.TrimLeft();
    return strText;
}

// The size the main window leaves a notice (0: no limit).
CSize MainWindowSize()
{
    CWnd* pMain = AfxGetMainWnd();
    CRect rc(0, 0, 0, 0);
    if (pMain != NULL && pMain->GetSafeHwnd() != NULL)
        pMain->GetWindowRect(&rc);
    return CSize(rc.Width(), rc.Height());
}

} // namespace

IMPLEMENT_DYNAMIC(CDlgPrompt, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgPrompt, CPimBaseDialog)
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(g_nMsgTitleChange, OnTitleChange)
END_MESSAGE_MAP()

CDlgPrompt::CDlgPrompt(CWnd* pParent, LPCSTR lpszText, CDlgPrompt** ppOwner)
    : CPimBaseDialog(IDD_NOTICE_WINDOW, pParent), m_strFirstText(lpszText != NULL ? lpszText : ""), m_pWebView(NULL)
{
    // The owner must be known before Create, because OnInitDialog shows the first notice while
    // Create is still running. That is also why the text is stored in a member first.
    if (ppOwner != NULL)
        SetOwnerRef(ppOwner);
    Create(IDD_NOTICE_WINDOW, pParent);
}

CDlgPrompt::~CDlgPrompt()
{
}

// Leading blanks and letter case do not count. An address is recognised by how the text begins,
// and is tested before markup. HTML needs the word "html" and both angle brackets somewhere:
// "<HTML>hi</HTML>" is a page, "<b>hi</b>" stays plain text.
int CDlgPrompt::ClassifyNoticeText(LPCSTR lpszText)
{
    CString strText = LeadingTrimmed(lpszText);
    strText.MakeLower();
    // Secure addresses are addresses too.
    if (strText.Left(5) == "http:" || strText.Left(6) == "https:" || strText.Left(3) == "www")
        return NOTICE_ADDRESS;
    if (strText.Find("html") >= 0 && strText.Find('<') >= 0 && strText.Find('>') >= 0)
        return NOTICE_HTML;
    return NOTICE_PLAIN;
}

CString CDlgPrompt::GetNoticeFilePath()
{
    return GetSysPath(SYSPATH_SETTING) + NOTICE_FILE;
}

void CDlgPrompt::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NOTICE_SAVE_AS, m_btnSaveAs);
    DDX_Control(pDX, IDC_NOTICE_TEXT, m_textBox);
}

BOOL CDlgPrompt::OnInitDialog()
{
    // The base class runs DoDataExchange, which attaches m_textBox and m_btnSaveAs; they cannot be
    // used before this call.
    CPimBaseDialog::OnInitDialog();
    m_nShowMode = PIMDLG_SHOW_PLAIN;
    m_textBox.SetAutoURLDetect(TRUE);
    m_textBox.SetEventMask(m_textBox.GetEventMask() | ENM_LINK);
    m_textBox.SetWordWrapMode(WBF_WORDBREAK);
    ShowNotice(m_strFirstText);
    // FALSE tells the dialog manager that focus is already set, so it stays on the button chosen
    // while the notice was shown.
    return FALSE;
}

// Sorts the text into one of three kinds. Plain text goes to the text box; an address or HTML goes
// to the web view, HTML by way of a file. m_strNotice records what is shown, and ShowWindow relies
// on it. The result is 0 on every path, so it tells the caller nothing.
int CDlgPrompt::ShowNotice(LPCSTR lpszText)
{
    if (m_hWnd == NULL)
        return 0;
    const CString strText(lpszText != NULL ? lpszText : "");
    const int nKind = ClassifyNoticeText(strText);
    if (nKind == NOTICE_PLAIN)
    {
        m_strNotice = strText;
        // A plain text after a page: the text box and the close button again.
        if (m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL)
        {
            m_pWebView->ShowWindow(SW_HIDE);
            for (CWnd* pControl : {(CWnd*)&m_textBox, GetDlgItem(IDOK)})
            {
                if (pControl != NULL && pControl->GetSafeHwnd() != NULL)
                {
                    pControl->EnableWindow(TRUE);
                    pControl->ShowWindow(SW_SHOW);
                }
            }
            // While a page is shown only the view follows the window's size. Now that it is
            // hidden, the text box and buttons have to catch up, even if the window keeps its size
            // below.
            LayoutControls();
        }
        ShowPlainText(strText);
        return 0;
    }
    CString strCaption;
    int nWidth = 0, nHeight = 0;
    if (nKind == NOTICE_ADDRESS)
    {
        CStringArray arrParts;
        // The form is address;width;height;caption. With "X;640;480;News" the address is X, the
        // size 640 by 480 and the caption News. With fewer than three parts the whole trimmed text
        // is the address and the window keeps its size.
        SplitString(LeadingTrimmed(strText), ";", arrParts);
        m_strNotice = LeadingTrimmed(strText);
        if (arrParts.GetSize() >= 3)
        {
            m_strNotice = arrParts[0];
            nWidth = atoi(arrParts[1]);
            nHeight = atoi(arrParts[2]);
        }
        if (arrParts.GetSize() >= 4)
            strCaption = arrParts[3];
    }
    else
    {
        CFile file;
        // The file is emptied and reused for each HTML notice. If it cannot be opened or written,
        // the method leaves before touching m_strNotice, and the window stays as it was.
        if (!file.Open(GetNoticeFilePath(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone |
                                                CFile::typeBinary))
            return 0;
        try
        {
            file.Write((LPCSTR)strText, (UINT)strText.GetLength());
            file.Close();
        }
        catch (CException* e)
        {
            e->Delete();
            return 0;
        }
        m_strNotice = GetNoticeFilePath();
    }
    CKqHtmlManView* pView = EnsureWebView();
    if (pView == NULL)
        return 0;
    pView->ShowWindow(SW_SHOW);
    pView->ShowAddressBar(FALSE);
    pView->OpenURL(m_strNotice);
    // The caption is the notice's own fourth part, else the page's title, else "提示".
    if (strCaption.IsEmpty())
        strCaption = pView->GetPageTitle();
    SetWindowText(strCaption.IsEmpty() ? CString("提示") : strCaption);
    for (CWnd* pControl : {(CWnd*)&m_textBox, GetDlgItem(IDOK), (CWnd*)&m_btnSaveAs})
    {
        if (pControl != NULL && pControl->GetSafeHwnd() != NULL)
        {
            pControl->EnableWindow(FALSE);
            pControl->ShowWindow(SW_HIDE);
        }
    }
    // A part that atoi cannot read counts as 0, so the size applies only when both numbers are
    // positive.
    if (nWidth > 0 && nHeight > 0)
    {
        // At the top-left of the screen, never larger than the work area.
        CRect rcWork(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
        // Each side is limited on its own: 2000 by 900 in a work area of 1920 by 1040 becomes 1920
        // by 900.
        SetWindowPos(NULL, rcWork.left, rcWork.top, std::min(nWidth, (int)rcWork.Width()),
                     std::min(nHeight, (int)rcWork.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    LayoutControls();
    return 0;
}

// Makes the view on first need and reuses it for later notices. A pointer whose window is gone is
// dropped and a new view made; NULL means that failed.
CKqHtmlManView* CDlgPrompt::EnsureWebView()
{
    if (m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL)
        return m_pWebView;
    m_pWebView = NULL;
    CKqHtmlManView* pView = (CKqHtmlManView*)RUNTIME_CLASS(CKqHtmlManView)->CreateObject();
    CRect rc;
    GetClientRect(&rc);
    if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, rc, this, IDC_NOTICE_WEB_VIEW, NULL))
        return NULL;   // a view whose window fails deletes itself
    pView->SendMessage(WM_INITIALUPDATE);
    m_pWebView = pView;
    return m_pWebView;
}

void CDlgPrompt::ShowInTextBox(const CString& strText)
{
    if (m_textBox.GetSafeHwnd() == NULL)
        return;
    m_textBox.SetWindowText("");
    m_textBox.SetReadOnly(TRUE);
    CFont* pFont = DisplayFontMember(FONT_MEMBER_FLOAT_TEXT);
    if (pFont != NULL)
        m_textBox.SetFont(pFont, FALSE);
    m_textBox.SetBackgroundColor(FALSE, RGB(255, 255, 255));
    CHARFORMAT format = {};
    format.cbSize = sizeof(format);
    // The mask names only the colour, so the font set above is kept. The format has to be in place
    // before the text is inserted.
    format.dwMask = CFM_COLOR;
    format.crTextColor = RGB(0, 0, 0);
    m_textBox.SetDefaultCharFormat(format);
    m_textBox.SetSel(0, 0);
    m_textBox.ReplaceSel(strText);
    // Puts the caret back at the start, so a long text is shown from its top. Focus then goes to
    // the close button.
    m_textBox.SetSel(0, 0);
    if (CWnd* pClose = GetDlgItem(IDOK))
        pClose->SetFocus();
}

// Fits the window to the text before showing it. An empty text leaves the size alone.
void CDlgPrompt::ShowPlainText(const CString& strText)
{
    CStringArray arrLines;
    const int nLines = strText.IsEmpty() ? 0 : SplitString(strText, "\r\n", arrLines);
    if (nLines > 0 && m_textBox.GetSafeHwnd() != NULL)
    {
        CClientDC dc(&m_textBox);
        // The same font as in ShowInTextBox, otherwise the measured widths would not match what is
        // shown.
        CFont* pFont = DisplayFontMember(FONT_MEMBER_FLOAT_TEXT);
        CFont* pOld = pFont != NULL ? dc.SelectObject(pFont) : NULL;
        // GetTextExtent ignores line breaks, so measuring the whole text still gives the height of
        // a single line.
        const int nLineHeight = dc.GetTextExtent(strText).cy;
        int nWidest = 0;
        for (int i = 0; i < nLines; ++i)
            nWidest = std::max(nWidest, (int)dc.GetTextExtent(arrLines[i]).cx);
        if (pOld != NULL)
            dc.SelectObject(pOld);
        const CSize sizeMain = MainWindowSize();
        // The limit from the main window comes after the minimum and wins over it: with a main
        // window 220 wide the notice gets 180, not 200.
        int cx = std::max(nWidest + 20, (int)MIN_WIDTH);
        if (sizeMain.cx > 0)
            cx = std::min(cx, (int)(sizeMain.cx - MAIN_MARGIN));
        // Five lines of height 16 give 23 * 6 + 40 = 178; one line gives 86 and is raised to 100.
        int cy = std::max((nLineHeight + 7) * (nLines + 1) + 40, (int)MIN_HEIGHT);
        if (sizeMain.cy > 0)
            cy = std::min(cy, (int)(sizeMain.cy - MAIN_MARGIN));
        SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CenterWindow();
    }
    SetWindowText("信息提示");
    ShowInTextBox(strText);
}

BOOL CDlgPrompt::ShowWindow(int nCmdShow)
{
    // SW_SHOW is refused while there is neither a notice nor text in the box; other commands pass.
    // The result says whether the command was carried out, not whether the window was visible
    // before, as the Win32 call does.
    if (nCmdShow == SW_SHOW && m_strNotice.IsEmpty() &&
        (m_textBox.GetSafeHwnd() == NULL || m_textBox.GetWindowTextLength() == 0))
        return FALSE;
    CPimBaseDialog::ShowWindow(nCmdShow);
    return TRUE;
}

void CDlgPrompt::LayoutControls()
{
    // Tests the view's own style bit. IsWindowVisible would also ask the parent, which is still
    // hidden when the first notice is laid out during Create.
    if (m_pWebView != NULL && m_pWebView->GetSafeHwnd() != NULL && (m_pWebView->GetStyle() & WS_VISIBLE))
    {
        CRect rcClient;
        GetClientRect(&rcClient);
        m_pWebView->MoveWindow(&rcClient);
        return;
    }
    if (m_textBox.GetSafeHwnd() == NULL)
        return;
    CRect rcClient, rcButton;
    GetClientRect(&rcClient);
    m_btnSaveAs.GetWindowRect(&rcButton);
    const int nButtonHeight = rcButton.Height();
    // The 10 pixels are the gap above and below the buttons. In a client area of 300 by 200 with
    // buttons 24 high, the box gets 166, the buttons start at 171 and end at 195. A close button
    // 60 wide then sits at x 235.
    const int nTextHeight = std::max(0, rcClient.Height() - nButtonHeight - 10);
    m_textBox.MoveWindow(0, 0, rcClient.Width(), nTextHeight);
    CWnd* pClose = GetDlgItem(IDOK);
    if (pClose == NULL)
        return;
    CRect rcClose;
    pClose->GetWindowRect(&rcClose);
    const int xClose = rcClient.Width() - BUTTON_GAP - rcClose.Width();
    const int yButtons = nTextHeight + BUTTON_GAP;
    pClose->MoveWindow(xClose, yButtons, rcClose.Width(), rcClose.Height());
    m_btnSaveAs.MoveWindow(xClose - BUTTON_GAP - rcButton.Width(), yButtons, rcButton.Width(), nButtonHeight);
    pClose->SetFocus();
}

void CDlgPrompt::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    LayoutControls();
}

LRESULT CDlgPrompt::OnTitleChange(WPARAM, LPARAM lParam)
{
    const CString* pTitle = (const CString*)lParam;
    if (pTitle == NULL)
        return 0;
    CString strBuiltIn;
    CWinApp* pApp = AfxGetApp();
    strBuiltIn.Format("res://%s.exe/%d", pApp != NULL && pApp->m_pszExeName != NULL ? pApp->m_pszExeName : "",
                      (int)BUILT_IN_PAGE);
    // These three names are the notice file's path, its bare name and a page inside the program
    // itself. They would mean nothing to a reader as a caption, so the present one stays.
    if (pTitle->CompareNoCase(GetNoticeFilePath()) == 0 || pTitle->CompareNoCase(NOTICE_FILE) == 0 ||
        pTitle->CompareNoCase(strBuiltIn) == 0)
        return 0;
    SetWindowText(*pTitle);
    return 0;
}

void CDlgPrompt::OnOK()
{
    // With an owner reference the window is destroyed, otherwise the base class closes it. The
    // base call is qualified because the virtual OnCancel leads back here and would recurse
    // without end.
    if (m_ppOwnerRef != NULL)
        DestroyWindow();
    else
        CPimBaseDialog::OnCancel();
}

void CDlgPrompt::OnCancel()
{
    OnOK();
}

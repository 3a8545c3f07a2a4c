// The chat rich edit box.
#include "controls/ChatRichEd.h"
#include "base/DateTimeHelpers.h"

#include <shellapi.h>

IMPLEMENT_DYNAMIC(CChatRichEd, CRichEditCtrl)

BEGIN_MESSAGE_MAP(CChatRichEd, CRichEditCtrl)
    ON_WM_SIZE()
    ON_NOTIFY_REFLECT(EN_LINK, OnLink)
END_MESSAGE_MAP()

namespace {

void ShellOpen(LPCTSTR lpszLink)
{
    ::ShellExecuteA(NULL, "open", lpszLink, NULL, NULL, SW_SHOWNORMAL);
}

// One opener shared by all the chat boxes; SetLinkOpener keeps it from becoming null, so OnLink
// calls it without a test.
CChatRichEd::LinkOpener s_pfnOpener = ShellOpen;

} // namespace

CChatRichEd::CChatRichEd() : m_pending(10), m_bPaused(FALSE), m_bTimeStamp(1)
{
    m_nReserved[0] = m_nReserved[1] = 0;
    memset(&m_cf, 0, sizeof(m_cf));
    m_cf.cbSize = sizeof(m_cf);
    m_cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_SIZE | CFM_COLOR |
                  CFM_FACE | CFM_OFFSET | CFM_CHARSET;
    m_cf.dwEffects = 0;
    // In twips, 20 to a point: 200 is 10 points.
    m_cf.yHeight = 200;
    m_cf.yOffset = 0;
    m_cf.crTextColor = RGB(0, 0, 0);
    m_cf.bCharSet = GB2312_CHARSET;
    m_cf.bPitchAndFamily = 0x31;
    lstrcpynA(m_cf.szFaceName, "宋体", LF_FACESIZE);
    // Loads the library that registers the RichEdit20A class; without it a window of that class
    // cannot be created.
    AfxInitRichEdit2();
}

CChatRichEd::~CChatRichEd()
{
    m_pending.RemoveAll();
}

BOOL CChatRichEd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitRichEdit2())
        return FALSE;
    if (!CWnd::Create("RichEdit20A", NULL, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    SetUp();   // the control answers its messages only once created
    return TRUE;
}

// Taken from a dialog (or being created): room for the trimmed length,
// links detected and reported.
void CChatRichEd::PreSubclassWindow()
{
    CRichEditCtrl::PreSubclassWindow();
    SetUp();
}

void CChatRichEd::SetUp()
{
    LimitText(CHAT_TRIM_START * 4);
    SetAutoURLDetect(TRUE);
    // Added to the present mask so that other notifications stay on; without ENM_LINK the control
    // sends no EN_LINK and OnLink does not run.
    SetEventMask(GetEventMask() | ENM_LINK);
}

// Returns the previous opener so that the caller can put it back; null selects ShellOpen again.
CChatRichEd::LinkOpener CChatRichEd::SetLinkOpener(LinkOpener pfnOpener)
{
    LinkOpener pfnOld = s_pfnOpener;
    s_pfnOpener = pfnOpener != NULL ? pfnOpener : ShellOpen;
    return pfnOld;
}

BOOL CChatRichEd::IsOpenableLink(LPCTSTR lpszLink)
{
    if (lpszLink == NULL)
        return FALSE;
    static const char* const s_schemes[] = {"http://", "https://", "mailto:"};
    for (const char* pszScheme : s_schemes)
    {
        const int n = lstrlenA(pszScheme);
        if (_strnicmp(lpszLink, pszScheme, n) == 0 && lpszLink[n] != '\0')
            return TRUE;
    }
    return FALSE;
}

long CChatRichEd::GetCharCount() const
{
    // Counts characters, not bytes, so a double-byte Chinese character is 1, as in the positions
    // SetSel takes.
    GETTEXTLENGTHEX gtl = {GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    return (long)::SendMessage(m_hWnd, EM_GETTEXTLENGTHEX, (WPARAM)&gtl, 0);
}

void CChatRichEd::AddText(LPCTSTR lpszText, COLORREF crText)
{
    if (lpszText == NULL)
        return;
    // The queue holds text only: a line added during a pause loses its colour, and Resume appends
    // it in black.
    if (m_bPaused)
        m_pending.AddTail(lpszText);
    else
        AppendText(lpszText, crText);
}

void CChatRichEd::Clear()
{
    SetSel(0, -1);
    ReplaceSel("");
}

void CChatRichEd::Pause()
{
    m_bPaused = TRUE;
    SetBackgroundColor(FALSE, RGB(64, 64, 64));
}

void CChatRichEd::Resume()
{
    // AppendText does not look at m_bPaused, so the queue empties, oldest line first, while the
    // flag is still set. The time stamp is made there too, so held lines show the time of
    // resuming.
    while (!m_pending.IsEmpty())
    {
        const CString strLine = m_pending.RemoveHead();
        AppendText(strLine, RGB(0, 0, 0));
    }
    m_bPaused = FALSE;
    SetBackgroundColor(TRUE, 0);
}

void CChatRichEd::AppendText(LPCTSTR lpszText, COLORREF crText)
{
    if (m_hWnd == NULL)
        return;
    CString strLine;
    if (m_bTimeStamp)
    {
        const long nNow = GetNowTimeNumber();
        // The time is a number in the form HHMMSS: 93005 gives 9, 930 % 100 = 30 and 5, shown as
        // 09:30:05.
        strLine.Format("%02d:%02d:%02d %s", (int)(nNow / 10000), (int)(nNow / 100 % 100), (int)(nNow % 100),
                       lpszText);
    }
    else
        strLine = lpszText;

    HWND hFocus = ::GetFocus();
    const long nInsert = GetCharCount();
    // Drawn once when the line is in (painting each step costs ten times
    // the append itself).
    SetRedraw(FALSE);
    HideSelection(TRUE, FALSE);
    SetSel(nInsert, nInsert);
    CHARFORMAT cf = m_cf;
    // Only the colour is applied; the font and size in m_cf are masked out. CFE_AUTOCOLOR must be
    // off, or the control would ignore crTextColor.
    cf.dwMask = CFM_COLOR;
    cf.dwEffects &= ~CFE_AUTOCOLOR;
    cf.crTextColor = crText;
    SetSelectionCharFormat(cf);
    ReplaceSel(strLine);
    SetSel(-1, -1);
    // The test uses the length before this line, so the text can pass CHAT_TRIM_START by one line
    // before the next append cuts CHAT_TRIM_COUNT characters from the top.
    if (nInsert > CHAT_TRIM_START)
    {
        SetSel(0, CHAT_TRIM_COUNT);
        ReplaceSel("");
        SetSel(nInsert, nInsert);
    }
    HideSelection(FALSE, FALSE);
    SendMessage(EM_SCROLLCARET);
    SetRedraw(TRUE);
    Invalidate(FALSE);
    // Focus is given back only if it moved during the append and its old window still exists.
    if (hFocus != NULL && ::GetFocus() != hFocus && ::IsWindow(hFocus))
        ::SetFocus(hFocus);
}

void CChatRichEd::OnSize(UINT nType, int cx, int cy)
{
    CRichEditCtrl::OnSize(nType, cx, cy);
}

void CChatRichEd::OnLink(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const ENLINK* pLink = (const ENLINK*)pNMHDR;
    // The press has already opened the link; the nonzero result keeps the control from handling
    // the release.
    if (pLink->msg == WM_LBUTTONUP)
    {
        *pResult = 1;
        return;
    }
    if (pLink->msg != WM_LBUTTONDOWN)
        return;
    const long nLength = pLink->chrg.cpMax - pLink->chrg.cpMin;
    CString strLink;
    // A range that is empty or has 4096 characters or more leaves strLink empty, which
    // IsOpenableLink refuses.
    if (nLength > 0 && nLength < 4096)
    {
        TEXTRANGEA range;
        range.chrg = pLink->chrg;
        // A character may take two bytes in the ANSI text: 100 characters need up to 200 plus the
        // terminator, and 202 are reserved.
        range.lpstrText = strLink.GetBuffer(nLength * 2 + 2);
        const LRESULT nGot = SendMessage(EM_GETTEXTRANGE, 0, (LPARAM)&range);
        strLink.ReleaseBuffer(nGot > 0 ? (int)nGot : 0);
    }
    m_strLastLink = strLink;
    // ShellExecute's "open" also starts programs and files, so the scheme must be checked before
    // the opener gets the text.
    if (IsOpenableLink(strLink))
    {
        HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
        s_pfnOpener(strLink);
        ::SetCursor(hOld);
    }
    *pResult = 1;
}

// CInfoTextCtrl: the information page's text pane.
//
// Information answers come from a server: an answer is taken only whole,
// for the request index of the time, and only when its stated length stays
// inside the bytes that came.
#include "info/advanced/InfoTextCtrl.h"
#include "info/trees/ViewInfo.h"
#include "base/AddressField.h"
#include "base/PublicData.h"
#include "base/CommEventRecord.h"
#include "base/SysOptionItem.h"
#include "base/SysPath.h"
#include "base/InfoIndexAnswer.h"
#include "base/RegisteredMessages.h"
#include "controls/DisplayColors.h"
#include "controls/KqDataTip.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "fw/WinApp.h"
#include <richedit.h>
#include <shellapi.h>
#include <string.h>

namespace {

// Runs a rich-edit view as a display surface: server answers pass from OnCommData through
// GetAnswerText to the owner page or straight to SetInfoText, which replaces the text and forgets
// its links. AppendLink adds to the text then present, so it has to follow SetInfoText.
// ApplyF10TextColor sets font and colour and also fills the shared character format with which
// GetPageLines and IsScrollLimit measure. A timer scrolls the text until one of its ends is
// reached, and many keys are sent on to the parent or the page frame.
enum
{
    MARGIN_BYTES = 16,
    // The margins are in twips, 1440 to the inch, so the default left margin of 612 is 0.425 inch.
    DEFAULT_LEFT = 612,
    DEFAULT_TOP = 1440,
    DEFAULT_RIGHT = 1179,
    DEFAULT_BOTTOM = 1440,
    TEXT_LEFT = 10,
    TEXT_TOP = 5,
    DEFAULT_PAGE_LINES = 10,
    LINE_INTERVAL_MS = 1000,
    ANSWER_INDEX = 0x0502,
    ANSWER_TEXT = 0x0503,
    ANSWER_USER_ITEM = 0x0504,
};

// The default character format last applied by a text pane: its height
// and offset give the line height of the scroll tests.
CHARFORMATA g_InfoTextCharFormat = {};

// The whole text in bytes (the control's own length counts characters).
CString PaneText(CWnd* pWnd)
{
    // The size is asked for in bytes and exactly, because the buffer below is allocated from it;
    // double-byte text has more bytes than characters.
    GETTEXTLENGTHEX length = {GTL_NUMBYTES | GTL_PRECISE, CP_ACP};
    const LRESULT nBytes = pWnd->SendMessage(EM_GETTEXTLENGTHEX, (WPARAM)&length, 0);
    if (nBytes <= 0)
        return CString();
    CString strText;
    char* pBuffer = strText.GetBuffer((int)nBytes + 1);
    GETTEXTEX get = {(DWORD)nBytes + 1, GT_DEFAULT, CP_ACP, NULL, NULL};
    const LRESULT nGot = pWnd->SendMessage(EM_GETTEXTEX, (WPARAM)&get, (LPARAM)pBuffer);
    // The buffer must be released even when nothing came; a length of 0 then leaves an empty
    // string.
    strText.ReleaseBuffer(nGot > 0 ? (int)nGot : 0);
    return strText;
}

bool IsCtrlDown()
{
    return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

bool IsSelectOrCopyKey(WPARAM wKey)
{
    return wKey == 0x41 || wKey == 0x43 || wKey == 0x61 || wKey == 0x63;
}

} // namespace

IMPLEMENT_DYNCREATE(CInfoTextCtrl, CRichEditView)

BEGIN_MESSAGE_MAP(CInfoTextCtrl, CRichEditView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_DROPFILES()
    ON_WM_MOUSEACTIVATE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_PASTE, OnPaste)
    ON_NOTIFY_REFLECT(EN_LINK, OnLink)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_MESSAGE(INFOTEXT_TITLE_MESSAGE, OnTitleMessage)
    ON_MESSAGE(WM_USER + 10002, OnQuietMessage)
    ON_COMMAND_RANGE(INFOTEXT_CMD_SCROLL_STOP, INFOTEXT_CMD_SCROLL_DOWN_PAGE, OnScrollCommand)
    ON_COMMAND(INFOTEXT_CMD_BACK, OnBackCommand)
    ON_COMMAND(INFOTEXT_CMD_COPY, OnCopyCommand)
    ON_COMMAND(INFOTEXT_CMD_SELECT_ALL, OnSelectAllCommand)
    ON_COMMAND(INFOTEXT_CMD_TEXT_COLOR, OnTextColorCommand)
    ON_COMMAND(INFOTEXT_CMD_BACK_COLOR, OnBackColorCommand)
    ON_COMMAND(INFOTEXT_CMD_FULL_SCREEN, OnFullScreenCommand)
    ON_COMMAND(INFOTEXT_CMD_MEMO, OnMemoCommand)
    ON_WM_LBUTTONDBLCLK()
    ON_UPDATE_COMMAND_UI(INFOTEXT_CMD_COPY, OnUpdateCopy)
    ON_UPDATE_COMMAND_UI(INFOTEXT_CMD_SCROLL_UP_LINE, OnUpdateScrollUp)
    ON_UPDATE_COMMAND_UI(INFOTEXT_CMD_SCROLL_UP_PAGE, OnUpdateScrollUp)
    ON_UPDATE_COMMAND_UI(INFOTEXT_CMD_SCROLL_DOWN_LINE, OnUpdateScrollDown)
    ON_UPDATE_COMMAND_UI(INFOTEXT_CMD_SCROLL_DOWN_PAGE, OnUpdateScrollDown)
    ON_UPDATE_COMMAND_UI(INFOTEXT_CMD_MEMO, OnUpdateMemo)
END_MESSAGE_MAP()

CInfoTextCtrl::CInfoTextCtrl() : m_nAutoScrollLines(0), m_bMenuShown(FALSE)
{
    // The margins are read once here and written back by the destructor, so the pane keeps its own
    // copy in between.
    m_rectMargin = ReadMargins();
}

CInfoTextCtrl::~CInfoTextCtrl()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
    {
        // The order left, top, right, bottom is the one ReadMargins expects, and the four longs
        // make up the 16 bytes it checks for.
        long margins[4] = {m_rectMargin.left, m_rectMargin.top, m_rectMargin.right, m_rectMargin.bottom};
        pApp->WriteProfileBinary(INFOTEXT_SETTINGS_SECTION, INFOTEXT_MARGIN_KEY, (LPBYTE)margins, sizeof(margins));
    }
}

CRect CInfoTextCtrl::ReadMargins()
{
    const CRect rcDefault(DEFAULT_LEFT, DEFAULT_TOP, DEFAULT_RIGHT, DEFAULT_BOTTOM);
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return rcDefault;
    const CString strText = pApp->GetProfileString(INFOTEXT_SETTINGS_SECTION, INFOTEXT_MARGIN_KEY, "");
    // In a profile file MFC stores binary data as two letters per byte, so 16 bytes are 32
    // letters. An odd length cannot be such an entry and is turned away before GetProfileBinary
    // decodes it.
    if (strText.IsEmpty() || strText.GetLength() % 2 != 0)
        return rcDefault;
    BYTE* pData = NULL;
    UINT nBytes = 0;
    CRect rc = rcDefault;
    if (pApp->GetProfileBinary(INFOTEXT_SETTINGS_SECTION, INFOTEXT_MARGIN_KEY, &pData, &nBytes) && nBytes == MARGIN_BYTES)
    {
        long margins[4];
        memcpy(margins, pData, sizeof(margins));
        rc.SetRect(margins[0], margins[1], margins[2], margins[3]);
    }
    // GetProfileBinary allocates the data and leaves it to the caller, so it is freed for an entry
    // of the wrong size too; a pointer still NULL does no harm.
    delete[] pData;
    return rc;
}

BOOL CInfoTextCtrl::CreatePane(CWnd* pOwner)
{
    // The pane starts with an empty rectangle and has no visible area until it is given a size.
    return Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pOwner, INFOTEXT_ID, NULL);
}

BOOL CInfoTextCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CRichEditView::PreCreateWindow(cs))
        return FALSE;
    // The style is added after the base class has filled in its own, so that it is not
    // overwritten.
    cs.style |= ES_SELECTIONBAR;
    return TRUE;
}

int CInfoTextCtrl::OnCreate(LPCREATESTRUCT lpcs)
{
    // The window has to exist before the steps below: the colour methods return at once without a
    // handle, which is why they are called here and not in the constructor.
    if (CRichEditView::OnCreate(lpcs) == -1)
        return -1;
    DragAcceptFiles(TRUE);
    SendMessage(EM_SETREADONLY, TRUE, 0);
    ModifyStyle(0, WS_BORDER);
    // The remove mask covers all bits, so every extended style set before is dropped and only the
    // client edge remains.
    ModifyStyleEx(~0u, WS_EX_CLIENTEDGE);
    ApplyF10BackColor(FALSE);
    ApplyF10TextColor(FALSE);
    return 0;
}

void CInfoTextCtrl::OnSize(UINT nType, int cx, int cy)
{
    CRichEditView::OnSize(nType, cx, cy);
    // The control's formatting rectangle is set again on each resize to keep the inset of the
    // text. A client area of 400 by 300 gives a rectangle 390 wide and 295 high, and GetPageLines
    // measures this height.
    CRect rc(TEXT_LEFT, TEXT_TOP, cx, cy);
    SendMessage(EM_SETRECT, 0, (LPARAM)&rc);
}

void CInfoTextCtrl::OnDestroy()
{
    CRichEditView::OnDestroy();
    // Stops the timer whose id is this object's address, so no tick is left for a pane that is
    // going away.
    StartAutoScroll(0);
}

void CInfoTextCtrl::SetInfoText(const CString& strText)
{
    if (m_hWnd == NULL)
        return;
    // One repaint for the whole text, not one as each part is laid out.
    SetRedraw(FALSE);
    // The stored ranges are character positions in the old text and would mark wrong places in the
    // new one.
    m_linkTargets.RemoveAll();
    m_linkRanges.RemoveAll();
    SetWindowText(strText);
    SendMessage(EM_SETSEL, 0, 0);
    SetRedraw(TRUE);
    // Painting was off while the text changed, so the window has to be marked for repainting
    // explicitly.
    Invalidate();
}

void CInfoTextCtrl::AppendLink(const CString& strText, const CString& strTarget)
{
    if (m_hWnd == NULL)
        return;
    // The control sends EN_LINK only when ENM_LINK is in its event mask; the other bits are kept
    // by reading the mask first.
    SendMessage(EM_SETEVENTMASK, 0, SendMessage(EM_GETEVENTMASK, 0, 0) | ENM_LINK);
    // The line break stays plain text; the text after it is the link (its
    // range in characters, as the control counts them).
    SendMessage(EM_SETSEL, (WPARAM)-1, (LPARAM)-1);
    SendMessage(EM_REPLACESEL, FALSE, (LPARAM)"\r\n");
    CHARRANGE link = {};
    SendMessage(EM_EXGETSEL, 0, (LPARAM)&link);
    SendMessage(EM_REPLACESEL, FALSE, (LPARAM)(LPCSTR)strText);
    CHARRANGE after = {};
    SendMessage(EM_EXGETSEL, 0, (LPARAM)&after);
    // The link runs from the caret position after the line break to the one after the text: 101
    // and 106 for a text of five characters inserted at 101.
    link.cpMax = after.cpMax;
    SendMessage(EM_EXSETSEL, 0, (LPARAM)&link);
    CHARFORMAT2A cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_LINK | CFM_UNDERLINE;
    cf.dwEffects = CFE_LINK | CFE_UNDERLINE;
    SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
    SendMessage(EM_SETSEL, 0, 0);
    // Target and range are added together, so one index serves both arrays; OnLink relies on this.
    m_linkTargets.Add(strTarget);
    m_linkRanges.Add(link);
}

CHARRANGE CInfoTextCtrl::GetLinkRange(int nLink) const
{
    CHARRANGE none = {-1, -1};
    return nLink >= 0 && nLink < m_linkRanges.GetSize() ? m_linkRanges[nLink] : none;
}

void CInfoTextCtrl::OnLink(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const ENLINK* pLink = (const ENLINK*)pNMHDR;
    // EN_LINK comes for several mouse messages over a link, and only the release of the left
    // button counts as choosing it.
    if (pLink->msg != WM_LBUTTONUP)
        return;
    for (INT_PTR i = 0; i < m_linkRanges.GetSize(); ++i)
    {
        const CHARRANGE& range = m_linkRanges[i];
        // Two half-open ranges overlap when each starts before the other ends. Overlap is enough,
        // so a notified range of 103 to 106 still finds the link at 101 to 106, while one starting
        // at 106 does not.
        if (pLink->chrg.cpMin < range.cpMax && pLink->chrg.cpMax > range.cpMin)
        {
            CWnd* pOwner = GetParent();
            // The target is passed as a pointer into the stored string. SendMessage returns only
            // after the owner has handled it, so the pointer is valid during the call.
            if (pOwner != NULL)
                pOwner->SendMessage(g_nMsgHtmlClickUrl, 0, (LPARAM)(LPCSTR)m_linkTargets[i]);
            *pResult = 1;
            return;
        }
    }
}

void CInfoTextCtrl::ApplyF10TextColor(BOOL bPrint)
{
    if (m_hWnd == NULL)
        return;
    // The font is set before the default format is read, so that the format read below carries the
    // height of the new font.
    if (CFont* pFont = DisplayFontMember(KIT_FONT_INFO_BROWSING))
        SendMessage(WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), TRUE);
    CHARFORMATA cf = {};
    cf.cbSize = sizeof(cf);
    SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
    // This copy is shared by all text panes, so the scroll tests of each pane use the format
    // applied last, whichever pane applied it.
    g_InfoTextCharFormat = cf;
    // Clearing the effects turns bold off and also removes the automatic colour, which would
    // otherwise override crTextColor.
    cf.dwEffects = 0;
    cf.crTextColor = bPrint ? RGB(0, 0, 0)
                            : ReadF10Color(INFOTEXT_COLOR_SECTION, INFOTEXT_TEXT_COLOR_KEY,
                                           DisplayColorMember(KIT_COLOR_INFO_TEXT));
    cf.dwMask = CFM_COLOR | CFM_BOLD;
    SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
    // The text is read out and set again so that it takes on the new default format.
    const CString strText = PaneText(this);
    SetWindowText(strText);
}

void CInfoTextCtrl::ApplyF10BackColor(BOOL bPrint)
{
    if (m_hWnd == NULL)
        return;
    SendMessage(EM_SETBKGNDCOLOR, 0,
                bPrint ? RGB(255, 255, 255)
                       : ReadF10Color(INFOTEXT_COLOR_SECTION, INFOTEXT_BACK_COLOR_KEY,
                                      DisplayColorMember(KIT_COLOR_INFO_BACKGROUND)));
}

COLORREF CInfoTextCtrl::ReadF10Color(LPCSTR lpszSection, LPCSTR lpszKey, COLORREF crFallback) const
{
    CKqChildFrame* pFrame = dynamic_cast<CKqChildFrame*>(GetParentFrame());
    CWinApp* pApp = AfxGetApp();
    // A pane whose parent frame is not a CKqChildFrame, or whose frame shows another page type,
    // keeps the colour of the display settings.
    if (pFrame == NULL || pFrame->GetPageType() != INFOTEXT_STOCK_PROFILE_PAGE || pApp == NULL)
        return crFallback;
    return ParseF10Color(pApp->GetProfileString(lpszSection, lpszKey, ""), crFallback);
}

COLORREF CInfoTextCtrl::ParseF10Color(const CString& strText, COLORREF crFallback)
{
    if (strText.IsEmpty())
        return crFallback;
    CStringArray parts;
    SplitString(strText, ",", parts);
    // Parts start at 0 and keep only their low byte: "255,300" gives red 255, green 300 - 256 = 44
    // and blue 0.
    BYTE rgb[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.GetSize(); i++)
        rgb[i] = (BYTE)(atol(parts[i]) & 0xFF);
    return RGB(rgb[0], rgb[1], rgb[2]);
}

// ---- automatic scrolling ----------------------------------------------------

void CInfoTextCtrl::StartAutoScroll(int nLines)
{
    // The count is stored even without a window, so GetAutoScrollLines reports the last request
    // while no timer runs.
    m_nAutoScrollLines = nLines;
    if (m_hWnd == NULL)
        return;
    UINT nInterval = LINE_INTERVAL_MS;
    // A single-line step runs at a fixed one second; other counts take the user's page interval in
    // seconds, so an option of "3" gives 3000 ms.
    if (nLines != 1 && nLines != -1)
    {
        CPublicData* pData = GetDisplaySettings();
        SysOptionItem* pOption = pData != NULL ? pData->GetSysOption(OPTION_AUTO_PAGE_TURN) : NULL;
        const long lMs = pOption != NULL ? atol(pOption->m_strText) * LINE_INTERVAL_MS : 0;
        if (lMs < 1)
        {
            // A missing or zero interval is repaired to one second.
            if (pOption != NULL)
                pOption->m_strText = "1";
        }
        else
        {
            nInterval = (UINT)lMs;
        }
    }
    const UINT_PTR nId = (UINT_PTR)this;
    // The old timer is removed first, so a new count replaces the running scroll, and a count of 0
    // just ends it.
    KillTimer(nId);
    if (nLines != 0)
        SetTimer(nId, nInterval, NULL);
}

int CInfoTextCtrl::GetPageLines()
{
    const long lLine = (g_InfoTextCharFormat.yHeight + g_InfoTextCharFormat.yOffset) / 10;
    if (lLine <= 0)
        return DEFAULT_PAGE_LINES;
    CRect rc;
    SendMessage(EM_GETRECT, 0, (LPARAM)&rc);
    const int k = rc.Height() / (int)lLine;
    // With a line height of 18 and a rectangle 400 high, k is 22 and the step 23. One fitting line
    // already gives 2, so a page step is not mistaken in StartAutoScroll for the one-line step
    // with its fixed interval.
    return k == 0 ? DEFAULT_PAGE_LINES : k + 1;
}

BOOL CInfoTextCtrl::IsScrollLimit(BOOL bTop)
{
    const int nFirst = (int)SendMessage(EM_GETFIRSTVISIBLELINE);
    if (bTop)
        return nFirst == 0;
    const int nLines = (int)SendMessage(EM_GETLINECOUNT);
    CRect rc;
    GetClientRect(&rc);
    const long long lRest = (long long)(g_InfoTextCharFormat.yHeight + g_InfoTextCharFormat.yOffset) *
                            (nLines - nFirst) / 16;
    return lRest < rc.Height();
}

void CInfoTextCtrl::OnTimer(UINT_PTR nIDEvent)
{
    // Timers with another id belong to the base class and must reach it.
    if (nIDEvent != (UINT_PTR)this)
    {
        CRichEditView::OnTimer(nIDEvent);
        return;
    }
    // A hidden pane skips the tick but keeps its timer, so scrolling goes on when it is shown
    // again.
    if (!IsWindowVisible())
        return;
    SendMessage(EM_LINESCROLL, 0, m_nAutoScrollLines);
    // The position is tested after the scroll, so the timer ends on the tick that reaches either
    // end. A downward scroll on text that cannot move also stops here, since its first line is
    // still 0.
    if (SendMessage(EM_GETFIRSTVISIBLELINE) == 0 || IsScrollLimit(FALSE))
        StartAutoScroll(0);
}

void CInfoTextCtrl::OnScrollCommand(UINT nID)
{
    switch (nID)
    {
    case INFOTEXT_CMD_SCROLL_UP_LINE: StartAutoScroll(-1); break;
    case INFOTEXT_CMD_SCROLL_DOWN_LINE: StartAutoScroll(1); break;
    case INFOTEXT_CMD_SCROLL_UP_PAGE: StartAutoScroll(-GetPageLines()); break;
    case INFOTEXT_CMD_SCROLL_DOWN_PAGE: StartAutoScroll(GetPageLines()); break;
    case INFOTEXT_CMD_SCROLL_STOP: StartAutoScroll(0); break;
    default: break;
    }
}

// ---- keys and mouse ---------------------------------------------------------

CViewCutPage* CInfoTextCtrl::GetOwnerPage() const
{
    CWnd* pParent = GetParent();
    // Gives NULL when the parent is of another class, so callers have to test the result.
    return pParent != NULL ? dynamic_cast<CViewCutPage*>(pParent) : NULL;
}

BOOL CInfoTextCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        if (IsCtrlDown() && IsSelectOrCopyKey(pMsg->wParam))
        {
            // The key goes straight to the control, ahead of the accelerators the base class would
            // try. Returning TRUE also keeps it from being translated into a WM_CHAR, which OnChar
            // would pass on to the page frame.
            SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE && pMsg->message == WM_KEYDOWN)
        {
            OnBack();
            return TRUE;
        }
    }
    return CRichEditView::PreTranslateMessage(pMsg);
}

void CInfoTextCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // PreTranslateMessage takes Escape out of the message loop; this branch serves a key message
    // sent directly to the window.
    if (nChar == VK_ESCAPE)
    {
        OnBack();
        return;
    }
    if (nChar == VK_RETURN)
    {
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_KEYDOWN, VK_RETURN, MAKELPARAM(nRepCnt, nFlags));
        // Return ends here even without a parent, so it never reaches the control.
        return;
    }
    if (nChar == VK_F1 || nChar == VK_F2 || nChar == VK_F3 || nChar == VK_F4 || nChar == VK_F5 || nChar == VK_F6)
    {
        OnFunctionKey(nChar, nRepCnt, nFlags);
        return;
    }
    if (nChar == VK_F12)
    {
        // The command goes to the active page frame; without one the key is dropped.
        if (CKqChildFrame* pFrame = GetActiveChildFrame())
            ((CWnd*)pFrame)->SendMessage(WM_COMMAND, 28912, 0);
        return;
    }
    CRichEditView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInfoTextCtrl::OnChar(UINT nChar, UINT, UINT)
{
    // The text never takes typed characters: they start the keyboard
    // wizard of the page frame.
    if (nChar == '\t')
    {
        // A tab goes to the owner page first and then, like the other characters, to the page
        // frame below.
        if (CViewCutPage* pOwner = GetOwnerPage())
            pOwner->SendMessage(WM_CHAR, '\t', INFOTEXT_CHAR_FLAGS);
    }
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
        ((CWnd*)pFrame)->SendMessage(WM_CHAR, nChar, INFOTEXT_CHAR_FLAGS);
}

void CInfoTextCtrl::OnBack()
{
    CWnd* pParent = GetParent();
    if (pParent == NULL)
        return;
    CWnd* pGrand = pParent->GetParent();
    // The grandparent is closed only if it does not answer the query with INFOTEXT_ESCAPE_OWN, is
    // not a child window and is a dialog. In all other cases, and when there is no grandparent,
    // Escape goes to the parent as a key.
    if (pGrand != NULL && pGrand->SendMessage(INFOTEXT_ESCAPE_QUERY, INFOTEXT_ESCAPE_OWN, 0) != INFOTEXT_ESCAPE_OWN &&
        (pGrand->GetStyle() & WS_CHILD) == 0 && pGrand->IsKindOf(RUNTIME_CLASS(CDialog)))
    {
        pGrand->SendMessage(WM_CLOSE);
        return;
    }
    pParent->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
}

void CInfoTextCtrl::OnDropFiles(HDROP hDrop)
{
    // Dropped files are read and set aside: nothing is opened.
    const UINT nFiles = ::DragQueryFileA(hDrop, 0xFFFFFFFF, NULL, 0);
    // The names are read into this one buffer, each overwriting the one before; DragFinish then
    // frees the memory of the drop.
    char szName[512];
    for (UINT i = 0; i < nFiles; i++)
        ::DragQueryFileA(hDrop, i, szName, sizeof(szName));
    ::DragFinish(hDrop);
}

LRESULT CInfoTextCtrl::OnPaste(WPARAM, LPARAM)
{
    // The base class is not called, so a WM_PASTE message leaves the text as it is.
    return 0;
}

int CInfoTextCtrl::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // With a view as the desktop window the base class decides; otherwise the window is activated
    // and the click is still delivered.
    if (pDesktopWnd != NULL && pDesktopWnd->IsKindOf(RUNTIME_CLASS(CView)))
        return CRichEditView::OnMouseActivate(pDesktopWnd, nHitTest, message);
    return MA_ACTIVATE;
}

namespace {

bool InHelpMode()
{
    return (GetDisplaySettings()->GetDisplayOptions() & CONTEXT_HELP_SWITCH) != 0;
}

} // namespace

void CInfoTextCtrl::OnMouseMove(UINT nFlags, CPoint pt)
{
    // The base handler runs first, so the cursor set below is the one that stays.
    CRichEditView::OnMouseMove(nFlags, pt);
    // The text never shows the I-beam.
    ::SetCursor(::LoadCursor(NULL, InHelpMode() ? IDC_HELP : IDC_ARROW));
}

void CInfoTextCtrl::OnLButtonDown(UINT nFlags, CPoint pt)
{
    if (InHelpMode())
        return;   // the release shows the help
    // The owner page is made the active view before the control handles the press; the base
    // handler runs in either case, so selecting text works without a page frame too.
    CViewCutPage* pOwner = GetOwnerPage();
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
        if (pOwner != NULL)
            pFrame->ActivatePageView(pOwner);
    CRichEditView::OnLButtonDown(nFlags, pt);
}

void CInfoTextCtrl::OnLButtonUp(UINT nFlags, CPoint pt)
{
    if (!InHelpMode())
    {
        CRichEditView::OnLButtonUp(nFlags, pt);
        return;
    }
    CString strText;
    GetDisplaySettings()->GetHelpText(strText, "[个股资料]");
    if (!strText.IsEmpty())
    {
        POINT ptScreen = pt;
        // The tip is placed in screen coordinates, while the mouse message gives client ones.
        ClientToScreen(&ptScreen);
        ShowDataTipText(ptScreen.x, ptScreen.y, CString(), strText, DATATIP_SHOW_NOW, this, FALSE);
    }
    // The switch is cleared even when no help text was found, so one click uses up the help mode.
    GetDisplaySettings()->ClearOptionBits(CONTEXT_HELP_SWITCH, 0);
}

// ---- answers and the page's messages ----------------------------------------

BOOL CInfoTextCtrl::GetAnswerText(const CommEventRecord* pEvent, CString& strText)
{
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL)
        return FALSE;
    // The smaller of the received and the announced size is the limit. With the data at offset
    // 420, an answer of 500 bytes can hold at most 80 bytes of text, and a stated length of 81 is
    // refused.
    const long lBytes = pEvent->lReceived < pEvent->lTotal ? pEvent->lReceived : pEvent->lTotal;
    if (lBytes < INFO_ANSWER_DATA_OFFSET)
        return FALSE;
    long lLength = 0;
    // The length is copied out bytewise, since its place in the packet need not be aligned for a
    // long.
    memcpy(&lLength, pEvent->pPacket + INFO_ANSWER_LENGTH_OFFSET, sizeof(lLength));
    if (lLength < 0 || lLength > lBytes - INFO_ANSWER_DATA_OFFSET)
        return FALSE;
    const char* pText = (const char*)pEvent->pPacket + INFO_ANSWER_DATA_OFFSET;
    // The text ends at the first zero byte or at the stated length, so it needs no terminator in
    // the packet.
    strText = CString(pText, (int)strnlen(pText, (size_t)lLength));
    return TRUE;
}

LRESULT CInfoTextCtrl::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // The header is copied below, so at least its size must have arrived.
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL ||
        pEvent->lReceived < (long)sizeof(PacketHead))
        return 0;
    PacketHead head;
    memcpy(&head, pEvent->pPacket, sizeof(head));
    // An answer to an earlier request is dropped here, so it cannot replace the text of a newer
    // one.
    if (head.cRequestIndex != AdvanceRequestIndex(0))
        return 0;
    CViewInfo* pOwner = dynamic_cast<CViewInfo*>(GetParent());
    CString strText;
    switch (head.wType)
    {
    case ANSWER_INDEX:
        // An index answer whose requester field repeats the type code carries plain text; any
        // other is an index and goes whole to the owner page, and without an owner it is ignored.
        if (head.lRequester == ANSWER_INDEX)
        {
            if (!GetAnswerText(pEvent, strText))
                return 0;
            if (pOwner != NULL)
                pOwner->ShowContent(strText, -1, "");
            else
                SetInfoText(strText);
        }
        else if (pOwner != NULL)
        {
            pOwner->OnIndexAnswer(INFO_KIND_F10, pEvent);
        }
        break;
    case ANSWER_TEXT:
        // A text is taken only if its requester field matches the owner page's address in 32-bit
        // form, so panes of other pages let it pass.
        if ((DWORD)head.lRequester != AddressToField32(pOwner) || !GetAnswerText(pEvent, strText))
            return 0;
        if (pOwner != NULL)
            pOwner->ShowContent(strText, -1, "");
        else
            SetInfoText(strText);
        break;
    case ANSWER_USER_ITEM:
        // A user item goes directly into the pane, not through the owner's ShowContent.
        if (GetAnswerText(pEvent, strText))
            SetInfoText(strText);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CInfoTextCtrl::OnTitleMessage(WPARAM wParam, LPARAM lParam)
{
    // The clear request is tested before lParam, because it needs none; the title branch below
    // requires a pointer.
    if (wParam == INFOTEXT_CLEAR)
    {
        SetInfoText("");
        return 0;
    }
    if (lParam == 0 || wParam == INFOTEXT_STOCK_KEY)
        return 0;
    // The title is copied into the member, so the sender's buffer need not outlive the message.
    // The result 1 tells the sender that it was taken.
    m_strTitle = (LPCSTR)lParam;
    return 1;
}

CString CInfoTextCtrl::GetInfoText()
{
    if (GetSafeHwnd() == NULL)
        return CString();
    // As the window's text has it: lines end in CR LF.
    GETTEXTLENGTHEX length = {GTL_NUMBYTES | GTL_PRECISE | GTL_USECRLF, CP_ACP};
    const LRESULT nBytes = SendMessage(EM_GETTEXTLENGTHEX, (WPARAM)&length, 0);
    if (nBytes <= 0)
        return CString();
    CString strText;
    char* pBuffer = strText.GetBuffer((int)nBytes + 1);
    // The line-end flag has to match the one used for the length above: each CR LF takes two
    // bytes, and a size counted without them would cut off the end of the text.
    GETTEXTEX get = {(DWORD)nBytes + 1, GT_USECRLF, CP_ACP, NULL, NULL};
    const LRESULT nGot = SendMessage(EM_GETTEXTEX, (WPARAM)&get, (LPARAM)pBuffer);
    // A count outside the measured size is treated as a failed read and gives an empty string.
    strText.ReleaseBuffer(nGot > 0 && nGot <= nBytes ? (int)nGot : 0);
    return strText;
}

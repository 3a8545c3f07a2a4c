/*
 * Shows a menu resource one level at a time as a list below a title, and runs the entry picked
 * from it. ShowLevel rebuilds the page from m_hLevelMenu: it reads the header at position 0,
 * destroys the old list and fills a new one. RunSelectedEntry goes down into a submenu or
 * dispatches the entry, and GoUp finds the level above again from the positions kept in m_path.
 * m_path and m_hLevelMenu have to be changed together, before ShowLevel is called. Since position
 * 0 is the header, list index n stands for menu position n + 1 throughout.
 */
#include "chart/menupage/ViewMenuPage.h"
#include "base/FontStyleItem.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "chart/menupage/PageCommandText.h"
#include "chart/objects/DrawList.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageFrames.h"
#include <stdlib.h>

IMPLEMENT_DYNCREATE(CViewMenuPage, CKqBaseView)

BEGIN_MESSAGE_MAP(CViewMenuPage, CKqBaseView)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {

// Display-settings places of the page's fonts and colours.
enum
{
    MENU_FONT_BODY = 0,      // "栎原菜单体文本"
    MENU_FONT_TITLE = 6,     // "栎原菜单标题文本"
    MENU_COLOR_TEXT = 9,     // "栎原菜单文本"
    MENU_COLOR_TITLE = 10,   // "栎原菜单标题文本"
};

struct FlagWord
{
    const char* pszWord;
    DWORD dwBit;
};

// The words must be in upper case, because FlagsToStyle raises the header field to upper case
// before it looks for them.
const FlagWord s_aFlagWords[] = {
    { "CUR", DRAWLIST_CURRENT_ICON }, { "INV", DRAWLIST_CHECKERBOARD }, { "CDF", DRAWLIST_FIXED_WIDTH },
    { "MUL", DRAWLIST_MULTIPLE },     { "COL", DRAWLIST_COLUMN_MAJOR }, { "CEN", DRAWLIST_CENTRE },
    { "VCE", DRAWLIST_VCENTRE },      { "RHF", DRAWLIST_ROOMY_ROWS },
};

// NULL when the settings have no such item or the item has no font; the callers then keep the font
// already selected in the DC.
HFONT FontOf(int nPlace)
{
    FontStyleItem* pItem = GetDisplaySettings()->GetFontMember(nPlace);
    CFont* pFont = pItem != NULL ? pItem->GetFont() : NULL;
    return pFont != NULL ? (HFONT)*pFont : NULL;
}

// Gives the address of the colour inside the settings, not a copy. A missing item gives the
// address of a static yellow, so callers may dereference the result without a test.
COLORREF* ColorOf(int nPlace)
{
    static COLORREF s_crFallback = RGB(255, 255, 0);
    LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(nPlace);
    return pItem != NULL ? &pItem->m_crColor : &s_crFallback;
}

// The buffer holds 127 bytes and the final zero, so longer captions are cut. It starts empty, so a
// failed call yields an empty string.
CString MenuText(HMENU hMenu, int nPosition)
{
    char sz[128] = "";
    ::GetMenuStringA(hMenu, (UINT)nPosition, sz, sizeof(sz), MF_BYPOSITION);
    return sz;
}

// The caption of an entry: the text before its last "?"; the command text
// is the rest.
void SplitEntry(const CString& strText, CString& strCaption, CString& strCommand)
{
    // The last mark counts, so a caption may itself contain one: "A?B?272;74" gives the caption
    // "A?B" and the command "272;74".
    const int nMark = strText.ReverseFind('?');
    if (nMark < 0)
    {
        strCaption = strText;
        strCommand.Empty();
        return;
    }
    strCaption = strText.Left(nMark);
    strCommand = strText.Mid(nMark + 1);
}

// Empty fields are kept, since the position of a field gives its meaning: "a;;b" gives three
// fields, and an empty text gives one empty field.
void SplitFields(const CString& strText, CStringArray& fields)
{
    int nStart = 0;
    for (;;)
    {
        const int nEnd = strText.Find(';', nStart);
        if (nEnd < 0)
        {
            fields.Add(strText.Mid(nStart));
            return;
        }
        fields.Add(strText.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
}

} // namespace

void CViewMenuPage::InstallHooks()
{
    // The frame's fixed command texts (27331: "272;74") run as the menu
    // page's entries do.
    g_frameWindowHooks.pfnOpenMenuPageItem = [](CWnd*, LPCSTR lpszItem) { RunPageCommandText(lpszItem); };
    // Answers 1 just for a menu page that has entered a submenu; a null view or a view of another
    // class fails the downcast and answers 0.
    g_pageCommandHooks.pfnIsMenuBelowRoot = [](CWnd* pView) -> int {
        CViewMenuPage* pMenu = DYNAMIC_DOWNCAST(CViewMenuPage, pView);
        return pMenu != NULL && !pMenu->IsAtRootLevel() ? 1 : 0;
    };
}

CViewMenuPage::CViewMenuPage() : m_hRootMenu(NULL), m_hLevelMenu(NULL), m_nLastHit(0), m_sizeScroll(0, 0)
{
}

// DestroyMenu also destroys the submenus, and m_hLevelMenu is the root or one of them, so it is
// cleared and not destroyed separately.
CViewMenuPage::~CViewMenuPage()
{
    m_path.RemoveAll();
    DestroyObjects();
    if (m_hRootMenu != NULL)
        ::DestroyMenu(m_hRootMenu);
    m_hRootMenu = NULL;
    m_hLevelMenu = NULL;
}

// Words are found anywhere in the field, with or without separators and in either case: "cur,col"
// sets DRAWLIST_CURRENT_ICON and DRAWLIST_COLUMN_MAJOR. Unknown words are ignored.
DWORD CViewMenuPage::FlagsToStyle(const CString& strFlags)
{
    CString strUpper = strFlags;
    strUpper.MakeUpper();
    DWORD dwStyle = 0;
    for (const FlagWord& word : s_aFlagWords)
        if (strUpper.Find(word.pszWord) >= 0)
            dwStyle |= word.dwBit;
    return dwStyle;
}

// atoi turns a missing or non-numeric count into 0, which is passed on as it is. "3;10;COL" gives
// 3 columns, 10 rows, the column-major bit and the blank title; "3;10;" still has a third, empty
// field and so returns TRUE with style 0.
BOOL CViewMenuPage::ReadLevelHeader(const CString& strHeader, int& nColumns, int& nRows, DWORD& dwStyle,
                                    CString& strTitle)
{
    CStringArray fields;
    SplitFields(strHeader, fields);
    nColumns = fields.GetSize() > 0 ? atoi(fields[0]) : 0;
    nRows = fields.GetSize() > 1 ? atoi(fields[1]) : 0;
    dwStyle = 0;
    if (fields.GetSize() <= 2)
        return FALSE;
    dwStyle = FlagsToStyle(fields[2]);
    strTitle = fields.GetSize() > 3 ? fields[3] : CString("   ");
    return TRUE;
}

// Relies on the list being the sole figure of the page, as ShowLevel leaves it; with none, several
// or another kind of figure the answer is null, which callers must test.
CDrawList* CViewMenuPage::GetList() const
{
    if (m_figures.GetCount() != 1)
        return NULL;
    CKqBase* pObject = (CKqBase*)m_figures.GetHead();
    return DYNAMIC_DOWNCAST(CDrawList, pObject);
}

CString CViewMenuPage::GetPageTitle()
{
    return m_record.GetName();
}

// The name goes into the record even without a frame window, because GetPageTitle answers from
// there.
void CViewMenuPage::SetMenuPageTitle()
{
    m_record.SetName(MENU_PAGE_TITLE);
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
    {
        pFrame->SetTitle(MENU_PAGE_TITLE);
        pFrame->SetWindowText(MENU_PAGE_TITLE);
    }
}

void CViewMenuPage::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // Calls CView directly and so passes over the CKqBaseView step; MM_TEXT then matches the empty
    // point and rectangle conversions of this class, which take pixels as logical units.
    CView::OnPrepareDC(pDC, pInfo);
    if (pDC != NULL)
        pDC->SetMapMode(MM_TEXT);
}

void CViewMenuPage::GetChartRect(RECT* pRect)
{
    if (pRect == NULL)
        return;
    if (m_hWnd != NULL)
        ::GetClientRect(m_hWnd, pRect);
    else
        ::SetRectEmpty(pRect);
}

// Just records the size; no scroll bar is touched and the last argument is ignored.
void CViewMenuPage::SetScrollSize(int cx, int cy, int)
{
    m_sizeScroll = CSize(cx, cy);
}

void CViewMenuPage::OnInitialUpdate()
{
    SetScrollSize(0, 0, 0);
    SetMenuPageTitle();
    // The menu is loaded once and kept until the destructor, so a repeated initial update returns
    // to the root without loading a second copy.
    if (m_hRootMenu == NULL)
        m_hRootMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDM_MENU_PAGE));
    m_hLevelMenu = NULL;
    m_path.RemoveAll();
    ShowLevel(0);
}

// The objects are destroyed through m_figures, while m_figures2 is merely emptied. GetNext moves
// the position on before the object is destroyed. A CDrawList pointer taken earlier is invalid
// after this.
void CViewMenuPage::DestroyObjects()
{
    m_figures2.RemoveAll();
    for (POSITION pos = m_figures.GetHeadPosition(); pos != NULL;)
        CKqBase::Destroy((CKqBase*)m_figures.GetNext(pos));
    m_figures.RemoveAll();
}

// Measures on a temporary DC of the window, whose old font has to be selected again before the
// release. ShowLevel and DrawBeforeObjects both use this height, which keeps the list clear of the
// title. The metrics are zeroed first, so a failed query gives 0.
int CViewMenuPage::TitleLineHeight()
{
    HDC hDC = ::GetDC(m_hWnd);
    HFONT hFont = FontOf(MENU_FONT_TITLE);
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    TEXTMETRICA metric;
    memset(&metric, 0, sizeof(metric));
    ::GetTextMetricsA(hDC, &metric);
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    return (int)(metric.tmHeight + metric.tmExternalLeading);
}

void CViewMenuPage::ShowLevel(int nSelect)
{
    // A null level means the root; OnInitialUpdate clears the handle to get this.
    if (m_hLevelMenu == NULL)
        m_hLevelMenu = m_hRootMenu;
    if (m_hLevelMenu == NULL || m_hWnd == NULL)
        return;
    int nColumns = 0, nRows = 0;
    DWORD dwStyle = 0;
    // The answer is ignored on purpose of layout: a header without a flags field leaves m_strTitle
    // alone, so the title of the previous level stays on display.
    ReadLevelHeader(MenuText(m_hLevelMenu, 0), nColumns, nRows, dwStyle, m_strTitle);
    DestroyObjects();
    CRect rcClient;
    GetClientRect(&rcClient);
    SetScrollSize(rcClient.Width(), rcClient.Height(), 0);
    InvalidateRect(NULL, FALSE);
    SetViewRect(rcClient);
    CRect rcList = rcClient;
    // The title band starts 10 pixels down and is one line high. With a line of 24 it covers 10 to
    // 34, and the list begins at 34.
    rcList.top += TitleLineHeight() + 10;
    FontStyleItem* pFont = GetDisplaySettings()->GetFontMember(MENU_FONT_BODY);
    // The list takes keys and clicks from the page; it is never picked as
    // a drawn object.
    CDrawList* pList =
        new CDrawList(&rcList, nColumns, nRows, pFont, ColorOf(MENU_COLOR_TEXT), dwStyle | KQSTYLE_NO_HITTEST);
    pList->SetView(this);
    AddFigure(pList);
    CStringArray captions;
    const int nCount = ::GetMenuItemCount(m_hLevelMenu);
    // Starts behind the header. A failed count is -1, which leaves the list empty.
    for (int i = 1; i < nCount; i++)
    {
        CString strCaption, strCommand;
        SplitEntry(MenuText(m_hLevelMenu, i), strCaption, strCommand);
        captions.Add(strCaption);
    }
    pList->SetItems(captions, this);
    // The selection follows SetItems because the index refers to the new captions.
    pList->Select(nSelect, this);
}

// Paints the title into the band that ShowLevel left free above the list. Font, background mode
// and text colour are put back afterwards, since the DC belongs to the caller.
void CViewMenuPage::DrawBeforeObjects(CDC* pDC)
{
    if (pDC == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcTitle = rcClient;
    rcTitle.top += 10;
    rcTitle.bottom = rcTitle.top + TitleLineHeight();
    HDC hDC = pDC->m_hDC;
    HFONT hFont = FontOf(MENU_FONT_TITLE);
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOld = ::SetTextColor(hDC, *ColorOf(MENU_COLOR_TITLE));
    ::DrawTextA(hDC, m_strTitle, m_strTitle.GetLength(), &rcTitle, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SetTextColor(hDC, crOld);
    ::SetBkMode(hDC, nOldMode);
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
}

// --- running entries ------------------------------------------------------------------

void CViewMenuPage::HandToQuotePage(UINT nCommand)
{
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    if (pFrame == NULL)
        return;
    // SendMessage returns after the command has been handled, so the window handle is looked at
    // again before the focus is moved.
    pFrame->SendMessage(WM_COMMAND, nCommand, 0);
    if (pFrame->m_hWnd == NULL)
        return;
    CView* pView = pFrame->GetActivePageView();
    if (pView != NULL && pView->m_hWnd != NULL)
        pView->SetFocus();
}

// The order of the tests decides what an entry does: submenu, frame command, command text, exit,
// then the quote page. An id from 28795 to 28825 therefore goes to the frame even if its caption
// carries a command text, while the exit id with a text runs the text.
void CViewMenuPage::RunSelectedEntry()
{
    CDrawList* pList = GetList();
    if (pList == NULL || m_hLevelMenu == NULL)
        return;
    const int nSelected = pList->GetCurrentIndex();
    if (nSelected < 0)
        return;
    const int nPosition = nSelected + 1;
    HMENU hSubMenu = ::GetSubMenu(m_hLevelMenu, nPosition);
    if (hSubMenu != NULL)
    {
        // Records the way down for GoUp: list index 2 is stored as position 3.
        m_path.Add((DWORD)nPosition);
        m_hLevelMenu = hSubMenu;
        ShowLevel(0);
        return;
    }
    const UINT nCommand = ::GetMenuItemID(m_hLevelMenu, nPosition);
    // Separators have id 0, and -1 is the answer for a position without a command id.
    if (nCommand == 0 || nCommand == (UINT)-1)
        return;
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    if (nCommand >= MENU_PAGE_FRAME_FIRST && nCommand <= MENU_PAGE_FRAME_LAST)
    {
        if (pActive != NULL && pActive->m_hWnd != NULL)
            pActive->SendMessage(WM_COMMAND, nCommand, 0);
        return;
    }
    CString strCaption, strCommand;
    SplitEntry(MenuText(m_hLevelMenu, nPosition), strCaption, strCommand);
    if (!strCommand.IsEmpty())
    {
        RunPageCommandText(strCommand);
        return;
    }
    if (nCommand == MENU_PAGE_EXIT)
    {
        if (pActive != NULL && pActive->m_hWnd != NULL)
            pActive->SendMessage(WM_COMMAND, nCommand, 0);
        return;
    }
    HandToQuotePage(nCommand);
}

// The level above is found by walking from the root along the shortened path. With the path 3, 5
// the 5 is removed, the submenu at position 3 is shown again and list index 4, the entry that was
// entered, is selected.
BOOL CViewMenuPage::GoUp()
{
    if (m_path.GetSize() == 0 || m_hRootMenu == NULL)
        return FALSE;
    const int nLeft = (int)m_path[m_path.GetSize() - 1];
    m_path.RemoveAt(m_path.GetSize() - 1);
    HMENU hLevel = m_hRootMenu;
    for (INT_PTR i = 0; i < m_path.GetSize() && hLevel != NULL; i++)
        hLevel = ::GetSubMenu(hLevel, (int)m_path[i]);
    m_hLevelMenu = hLevel != NULL ? hLevel : m_hRootMenu;
    ShowLevel(nLeft - 1);
    return TRUE;
}

// --- keys and mouse -------------------------------------------------------------------

int CViewMenuPage::HandleFigureKey(UINT nKey, UINT nRepeat, UINT nFlags)
{
    // The base class gets the key first, and a key it takes goes no further.
    const int nTaken = CKqBaseView::HandleFigureKey(nKey, nRepeat, nFlags);
    if (nTaken != 0)
        return nTaken;
    const BOOL bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    int nVertical = -1, nHorizontal = -1;
    switch (nKey)
    {
    case VK_RETURN:
    {
        CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
        // Enter counts as handled even when there is no frame to run the entry in.
        if (pFrame == NULL || pFrame->m_hWnd == NULL)
            return 1;
        RunSelectedEntry();
        return 1;
    }
    case VK_ESCAPE:
        // At the root Escape answers 0, leaving the key to the caller.
        return GoUp() ? 1 : 0;
    case VK_PRIOR: nVertical = SB_PAGEUP; nHorizontal = SB_LINELEFT; break;
    case VK_NEXT: nVertical = SB_PAGEDOWN; nHorizontal = SB_LINELEFT; break;
    case VK_END:
        nVertical = bCtrl ? SB_BOTTOM : SB_LINEUP;
        nHorizontal = bCtrl ? SB_LEFT : SB_RIGHT;
        break;
    case VK_HOME:
        nVertical = bCtrl ? SB_TOP : SB_LINEUP;
        nHorizontal = SB_LEFT;
        break;
    case VK_LEFT:
    case VK_UP: nVertical = SB_LINEUP; nHorizontal = SB_LINELEFT; break;
    case VK_RIGHT: nVertical = SB_LINEUP; nHorizontal = SB_LINERIGHT; break;
    case VK_DOWN: nVertical = SB_LINEDOWN; nHorizontal = SB_LINELEFT; break;
    default:
        return 0;
    }
    // Each key that gets here sends both messages, so Page Down also asks for one step to the
    // left.
    SendMessage(WM_VSCROLL, MAKEWPARAM(nVertical, 0), 0);
    SendMessage(WM_HSCROLL, MAKEWPARAM(nHorizontal, 0), 0);
    return 1;
}

void CViewMenuPage::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_F3 || nChar == VK_F4 || nChar == VK_F6)
    {
        CKqChildFrame* pQuote = CreatePageFrame(-1, 1, NULL, NULL, NULL);
        CView* pView = pQuote != NULL ? pQuote->GetActivePageView() : NULL;
        if (pView != NULL && pView->m_hWnd != NULL)
        {
            // Puts the message parameter together again, with the repeat count in the low word and
            // the flags in the high word. Without a quote view the key falls through to the base
            // class.
            pView->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
            return;
        }
    }
    else if (nChar == VK_F12)
    {
        CKqChildFrame* pActive = GetActiveChildFrame(NULL);
        if (pActive == NULL || pActive->m_hWnd == NULL)
            return;
        // After the command the key still goes on to the base class; without an active frame it is
        // dropped above.
        pActive->SendMessage(WM_COMMAND, MENU_PAGE_F12_COMMAND, 0);
    }
    CKqBaseView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CViewMenuPage::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The key codes can be compared with characters here because Enter and Escape have the same
    // values, 13 and 27, in both.
    if (nChar == VK_RETURN || nChar == VK_ESCAPE)
        return;
    CKqBaseView::OnChar(nChar, nRepCnt, nFlags);
}

void CViewMenuPage::OnLButtonDown(UINT nFlags, CPoint point)
{
    CKqBaseView::OnLButtonDown(nFlags, point);
    CDrawList* pList = GetList();
    if (pList == NULL)
        return;
    POINT pt = point;
    DeviceToLogicalPoint(&pt);
    // The list carries KQSTYLE_NO_HITTEST, so the page passes the click to it explicitly. It is
    // fetched after the base call, and without a list m_nLastHit keeps its old value.
    m_nLastHit = pList->ClickAt(pt.x, pt.y, this, 1);
}

BOOL CViewMenuPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the command id; the notification code in the high word is not looked at.
    const UINT nCommand = LOWORD(wParam);
    if (nCommand >= MENU_PAGE_FIRST_COMMAND && nCommand <= MENU_PAGE_LAST_COMMAND)
    {
        HandToQuotePage(nCommand);
        return TRUE;
    }
    return CKqBaseView::OnCommand(wParam, lParam);
}

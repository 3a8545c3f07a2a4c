// CMainFrmTopTitle.
#include "app/MainFrmTopTitle.h"
#include "pages/TabManagerWnd.h"
#include "info/webview/HtmlInfoDlg.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "app/CaptionPaint.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "controls/KqDataTip.h"
#include "fw/PaintDC.h"
#include "fw/ClientDC.h"
#include "html/HtmlWnd.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/PimCoolTab.h"
#include "toolbars/DlgToolBarBase.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include <shellapi.h>
#include <algorithm>

namespace {

// The order matches GROUP_LEFT, GROUP_MIDDLE and GROUP_RIGHT, because OnCreate uses one index for
// both the section and the group.
const char* const SECTIONS[3] = {"Left", "Middle", "Right"};
const WPARAM DRAG_CODE_PERIOD = 4114;
const WPARAM DRAG_CODE_INFO_PAGE = 4115;
// The ACTION values are compared with the number in a record's text1; the GROUP values index
// m_groups.
enum
{
    ACTION_PERIOD = -104,
    ACTION_INFO_PAGE = 100,
    ACTION_BROWSER = 101,
    GROUP_LEFT = 0,
    GROUP_MIDDLE = 1,
    GROUP_RIGHT = 2,
};

void OpenWithShell(LPCSTR lpszUrl)
{
    ::ShellExecuteA(NULL, "open", lpszUrl, NULL, NULL, SW_SHOWNORMAL);
}

// Detach passes the handle to the caller, who must delete it; otherwise the local CBitmap would
// destroy it on return. NULL means the file could not be read.
HBITMAP LoadBmpFile(const CString& strPath)
{
    CBitmap bitmap;
    if (!ReadBmpFileToBitmap(&bitmap, strPath, NULL))
        return NULL;
    return (HBITMAP)bitmap.Detach();
}

// A null or invalid handle gives 0 x 0, so callers need no check of their own.
CSize BitmapSize(HBITMAP hBitmap)
{
    BITMAP bm = {};
    if (hBitmap == NULL || ::GetObject(hBitmap, sizeof(bm), &bm) == 0)
        return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

// "%username%" and "%password%" of the logged-in user.
CString WithLogin(CString strText)
{
    CString strUser, strPassword;
    GetLoginUserId(&strUser, NULL);
    GetLoginPassword(&strPassword, NULL);
    strText.Replace("%username%", strUser);
    strText.Replace("%password%", strPassword);
    return strText;
}

// Hands the text to the active page frame; without a frame window it is dropped. SendMessage
// returns only after the frame has handled it, so the parameter can live on the stack.
void SendDragText(WPARAM wCode, const CString& strText)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return;
    DragDataParam param;
    param.SetText(strText);
    pFrame->SendMessage(g_nMsgCompileDragData, wCode, (LPARAM)&param);
}

} // namespace

void (*CMainFrmTopTitle::s_pfnOpenInBrowser)(LPCSTR lpszUrl) = &OpenWithShell;
int CMainFrmTopTitle::s_nCurrentCommand = 0;
// Points at a button owned by a group and is shared by all bars; the group's destructor clears it
// before deleting that button.
TitleButton* CMainFrmTopTitle::s_pClicked = NULL;
int CMainFrmTopTitle::s_nClickedGroup = -1;

// The button owns both pictures, which is why copying is disabled: two copies would delete the
// same handles.
TitleButton::~TitleButton()
{
    if (hFace != NULL)
        ::DeleteObject(hFace);
    if (hHotFace != NULL)
        ::DeleteObject(hHotFace);
}

TitleButtonGroup::~TitleButtonGroup()
{
    for (INT_PTR i = 0; i < buttons.GetSize(); i++)
    {
        if (CMainFrmTopTitle::s_pClicked == At(i))
            CMainFrmTopTitle::s_pClicked = NULL;
        delete At(i);
    }
    buttons.RemoveAll();
}

// Finds the first button under a client point. Buttons with a command of 0 or less are never hit,
// whatever their kind, and neither are those whose rectangle is empty because they did not fit or
// were not placed yet.
TitleButton* TitleButtonGroup::HitTest(CPoint pt) const
{
    for (INT_PTR i = 0; i < buttons.GetSize(); i++)
    {
        TitleButton* pButton = At(i);
        if (pButton->command > 0 && !pButton->rect.IsRectEmpty() && pButton->rect.PtInRect(pt))
            return pButton;
    }
    return NULL;
}

IMPLEMENT_DYNAMIC(CMainFrmTopTitle, CDialogBarBase)

BEGIN_MESSAGE_MAP(CMainFrmTopTitle, CDialogBarBase)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_LBUTTONDOWN()
    ON_REGISTERED_MESSAGE(g_nMsgHtmlClickUrl, OnClickUrl)
END_MESSAGE_MAP()

CMainFrmTopTitle::CMainFrmTopTitle(int nMode, LPCSTR lpszText)
    : m_nMode(nMode), m_strText(lpszText != NULL ? lpszText : ""), m_pPanel(NULL), m_bTracking(FALSE)
{
}

// The panel was given the address of m_pPanel, so it has to go while that member still exists.
CMainFrmTopTitle::~CMainFrmTopTitle()
{
    if (m_pPanel != NULL && m_pPanel->m_hWnd != NULL)
        m_pPanel->DestroyWindow();   // it deletes itself and clears m_pPanel
}

void CMainFrmTopTitle::CreatePanel()
{
    if (m_pPanel != NULL || m_hWnd == NULL)
        return;
    m_pPanel = new CHtmlInfoDlg(this, &m_pPanel, "");
    // The constructor is expected to have made the window. Without one, no window destruction will
    // delete the object, so it is deleted by hand.
    if (m_pPanel->GetSafeHwnd() == NULL)
    {
        delete m_pPanel;
        m_pPanel = NULL;
        return;
    }
    m_pPanel->SetDlgCtrlID(TOPTITLE_PANEL_ID);
}

// Brings the panel to m_rcPanel. Its present place is converted to client coordinates first, since
// m_rcPanel uses those, and an unchanged place is skipped because each paint in title mode calls
// this.
void CMainFrmTopTitle::MovePanel()
{
    if (m_pPanel == NULL || m_pPanel->m_hWnd == NULL)
        return;
    CRect rcNow;
    m_pPanel->GetWindowRect(&rcNow);
    ScreenToClient(&rcNow);
    if (rcNow != m_rcPanel)
        m_pPanel->MoveWindow(&m_rcPanel);
}

CString CMainFrmTopTitle::GetConfigFile()
{
    return GetSysPath(SYSPATH_SETTING) + "TopTitleButton.cfg";
}

// Left empty so the base class's command update does not run for this bar.
void CMainFrmTopTitle::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
}

int CMainFrmTopTitle::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialogBarBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The bar's background never covers its web panel.
    ModifyStyle(0, WS_CLIPCHILDREN);
    if (m_nMode == TOPTITLE_MODE_TITLE)
    {
        for (int g = 0; g < 3; g++)
            ReadButtonSection(SECTIONS[g], m_groups[g]);
        // The panel is optional: without the file or its Url value the address stays empty, no
        // panel is made and PlaceButtons reserves no room for one.
        if (::GetFileAttributesA(GetConfigFile()) != INVALID_FILE_ATTRIBUTES)
            m_strPanelUrl = GetIniString("WebButton", "Url", "", GetConfigFile());
        if (!m_strPanelUrl.IsEmpty())
            CreatePanel();
    }
    else
    {
        // Strip mode takes its address from the constructor. The panel must exist and have its
        // place before ShowWebPage can open the page in it.
        m_strPanelUrl = m_strText;
        // The panel exists in this mode even before it has an address.
        CreatePanel();
        PlacePanel();
        ShowWebPage(m_strText);
    }
    return 0;
}

// Adds one button for each usable key of the section. A value is split at its commas into picture,
// flags, command, text1, text2, tip and text4; the first three are required. There is no quoting,
// so a text cannot contain a comma. For example "a.bmp,3,100,abc" gives flags 2, command 100 and
// text1 "abc".
void CMainFrmTopTitle::ReadButtonSection(LPCSTR lpszSection, TitleButtonGroup& group)
{
    const CString strFile = GetConfigFile();
    if (::GetFileAttributesA(strFile) == INVALID_FILE_ATTRIBUTES)
        return;
    CStringArray keys;
    ReadIniSectionKeys(lpszSection, keys, strFile);
    for (INT_PTR k = 0; k < keys.GetSize(); k++)
    {
        CString strValue = GetIniString(lpszSection, keys[k], "", strFile);
        CStringArray fields;
        int nStart = 0;
        for (;;)
        {
            int nComma = strValue.Find(',', nStart);
            if (nComma < 0)
            {
                // The rest after the last comma is a field too, even when empty: "a,1," yields
                // three fields.
                fields.Add(strValue.Mid(nStart));
                break;
            }
            fields.Add(strValue.Mid(nStart, nComma - nStart));
            nStart = nComma + 1;
        }
        if (fields.GetSize() < 3)
            continue;
        const CString strPicture = GetFaceImagePath(fields[0], TOPTITLE_FACE);
        HBITMAP hFace = LoadBmpFile(strPicture);
        // Checked before the button is allocated, so an entry without a readable picture is
        // skipped with nothing to free.
        if (hFace == NULL)
            continue;
        TitleButton* pButton = new TitleButton;
        pButton->hFace = hFace;
        // The hot picture's name is the full picture path with a second extension: "a.bmp" looks
        // for "a.bmp.bmp". It may be missing, and DrawButton then draws a frame instead.
        pButton->hHotFace = LoadBmpFile(strPicture + ".bmp");
        // The highlight bit is run-time state, so a configured value cannot set it: 3 becomes 2.
        pButton->flags = (short)(atoi(fields[1]) & ~TOPTITLE_BUTTON_HIGHLIGHT);
        pButton->command = atoi(fields[2]);
        if (fields.GetSize() > 3)
            pButton->text1 = fields[3];
        if (fields.GetSize() > 4)
            pButton->text2 = fields[4];
        if (fields.GetSize() > 5)
            pButton->tip = fields[5];
        if (fields.GetSize() > 6)
            pButton->text4 = fields[6];
        const CSize size = BitmapSize(hFace);
        // The largest picture sets the cell width of the whole group and the height used for
        // centring.
        group.cxMax = std::max(group.cxMax, (int)size.cx);
        group.cyMax = std::max(group.cyMax, (int)size.cy);
        // From here on the group owns the button and deletes it in its destructor.
        group.buttons.Add(pButton);
    }
}

void CMainFrmTopTitle::ShowWebPage(LPCSTR lpszUrl)
{
    // In title mode a bar without a configured panel address ignores the request; strip mode
    // accepts it in any case.
    if (m_nMode != TOPTITLE_MODE_STRIP && m_strPanelUrl.IsEmpty())
        return;
    // The address is remembered even when there is no panel or it is empty, but an empty one opens
    // nothing.
    m_strShownUrl = lpszUrl != NULL ? lpszUrl : "";
    if (m_pPanel != NULL && !m_strShownUrl.IsEmpty())
        m_pPanel->OpenUrl(m_strShownUrl);
}

void CMainFrmTopTitle::SetCurrentTitleCommand(int nCommand)
{
    TitleButtonGroup& middle = m_groups[GROUP_MIDDLE];
    // The device context is optional: before the window exists only the flags change, and the next
    // paint shows them.
    CClientDC* pDC = m_hWnd != NULL ? new CClientDC(this) : NULL;
    for (INT_PTR i = 0; i < middle.buttons.GetSize(); i++)
    {
        TitleButton* pButton = middle.At(i);
        const BOOL bWas = (pButton->flags & TOPTITLE_BUTTON_HIGHLIGHT) != 0;
        // The new command is tested first, so setting the same command again keeps its highlight.
        // Going from 5 to 7 lights button 7 and clears button 5; other buttons keep their state.
        if (pButton->command == nCommand)
            pButton->flags |= TOPTITLE_BUTTON_HIGHLIGHT;
        else if (pButton->command == s_nCurrentCommand)
            pButton->flags &= ~TOPTITLE_BUTTON_HIGHLIGHT;
        // Only buttons whose highlight really changed are redrawn.
        if (pDC != NULL && bWas != ((pButton->flags & TOPTITLE_BUTTON_HIGHLIGHT) != 0))
            DrawButton(pDC, pButton);
    }
    delete pDC;
    // Stored after the loop, which still needs the previous command to find the button to clear.
    s_nCurrentCommand = nCommand;
}

void CMainFrmTopTitle::PlacePanel()
{
    if (m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    // The panel is made larger than the client area on purpose: it starts 4 pixels above it and
    // ends one scroll bar width beyond its right edge, so those parts are clipped by the bar.
    rc.top -= 4;
    rc.right += ::GetSystemMetrics(SM_CXVSCROLL);
    m_rcPanel = rc;
    MovePanel();
}

void CMainFrmTopTitle::OnSize(UINT nType, int cx, int cy)
{
    CDialogBarBase::OnSize(nType, cx, cy);
    if (m_nMode == TOPTITLE_MODE_STRIP)
    {
        PlacePanel();
        return;
    }
    // Left and right each take half of the width for pointer tests. The middle rectangle depends
    // on where the left buttons end, so PlaceButtons sets it during painting.
    m_groups[GROUP_LEFT].rect.SetRect(0, 0, cx / 2, cy);
    m_groups[GROUP_RIGHT].rect.SetRect(cx / 2, 0, cx, cy);
    for (int g = 0; g < 3; g++)
        m_groups[g].nOffsetY = (cy - m_groups[g].cyMax) / 2;
    Invalidate();
}

// Lays out left and middle buttons from the left edge and right buttons from the right edge, then
// gives the panel the space between. It needs the rectangles and offsets from OnSize and runs in
// each title mode paint, so hit tests follow what was last drawn.
void CMainFrmTopTitle::PlaceButtons()
{
    CRect rcClient;
    GetClientRect(&rcClient);
    TitleButtonGroup& left = m_groups[GROUP_LEFT];
    TitleButtonGroup& middle = m_groups[GROUP_MIDDLE];
    TitleButtonGroup& right = m_groups[GROUP_RIGHT];
    int x = rcClient.left;
    for (INT_PTR i = 0; i < left.buttons.GetSize(); i++)
    {
        TitleButton* pButton = left.At(i);
        const int cxCell = left.cxMax + left.nGap;
        // A button without room gets an empty rectangle, which hides it from drawing and hit
        // tests. With cxMax 30 and gap 1 in a width of 100, buttons start at 0, 31 and 62; a
        // fourth would end at 124 and is left out.
        if (x + cxCell > rcClient.right)
        {
            pButton->rect.SetRectEmpty();
            continue;
        }
        const CSize size = BitmapSize(pButton->hFace);
        pButton->rect.SetRect(x, left.nOffsetY, x + size.cx, left.nOffsetY + size.cy);
        x += cxCell;
    }
    const int nLeftTop = left.buttons.GetSize() > 0 ? left.rect.top : rcClient.top;
    const int nLeftHeight = left.buttons.GetSize() > 0 ? left.rect.Height() : rcClient.Height();
    // The middle group continues at the x where the left group stopped.
    middle.rect.SetRect(x, nLeftTop, rcClient.right, nLeftTop + nLeftHeight);
    const int yMiddle = middle.rect.top + (middle.rect.Height() - middle.cyMax) / 2;
    for (INT_PTR i = 0; i < middle.buttons.GetSize(); i++)
    {
        TitleButton* pButton = middle.At(i);
        const int cxCell = middle.cxMax + middle.nGap;
        if (x + cxCell > rcClient.right)
        {
            pButton->rect.SetRectEmpty();
            continue;
        }
        const CSize size = BitmapSize(pButton->hFace);
        pButton->rect.SetRect(x, yMiddle, x + size.cx, yMiddle + size.cy);
        x += cxCell;
    }
    const int nMiddleEnd = x;
    int xRight = rcClient.right;
    // Runs backwards so the last button of the file stands rightmost. With cells of 31 in a width
    // of 100, three buttons start at 69, 38 and 7, the first one at 7.
    for (INT_PTR i = right.buttons.GetSize() - 1; i >= 0; i--)
    {
        TitleButton* pButton = right.At(i);
        const int cxCell = right.cxMax + right.nGap;
        if (xRight - cxCell < rcClient.left)
        {
            pButton->rect.SetRectEmpty();
            continue;
        }
        xRight -= cxCell;
        const CSize size = BitmapSize(pButton->hFace);
        pButton->rect.SetRect(xRight, right.nOffsetY, xRight + size.cx, right.nOffsetY + size.cy);
    }
    if (!m_strPanelUrl.IsEmpty())
        m_rcPanel.SetRect(nMiddleEnd, nLeftTop, xRight, nLeftTop + nLeftHeight);
}

// Copies the hot picture when the button is highlighted and has one, else the normal picture. It
// draws on the device context passed in, so painting and mouse handling share it.
void CMainFrmTopTitle::DrawButton(CDC* pDC, TitleButton* pButton)
{
    if (pButton->rect.IsRectEmpty())
        return;
    const BOOL bHot = (pButton->flags & TOPTITLE_BUTTON_HIGHLIGHT) != 0;
    HBITMAP hBitmap = bHot && pButton->hHotFace != NULL ? pButton->hHotFace : pButton->hFace;
    CDC dcMem;
    if (dcMem.CreateCompatibleDC(pDC))
    {
        // The old bitmap is selected back before dcMem is destroyed, so the button's picture is
        // free for the next drawing.
        HGDIOBJ hOld = ::SelectObject(dcMem.m_hDC, hBitmap);
        const CSize size = BitmapSize(hBitmap);
        pDC->BitBlt(pButton->rect.left, pButton->rect.top, size.cx, size.cy, &dcMem, 0, 0, SRCCOPY);
        ::SelectObject(dcMem.m_hDC, hOld);
    }
    // Without a hot picture a red frame marks the highlight. It lies inside the button's
    // rectangle, which has the size of the normal picture, so drawing that picture again removes
    // it.
    if (bHot && pButton->hHotFace == NULL)
    {
        CBrush brush(RGB(255, 0, 0));
        pDC->FrameRect(&pButton->rect, &brush);
    }
}

// Neither the base class nor the default handler is called, so no border is drawn.
void CMainFrmTopTitle::OnNcPaint()
{
}

void CMainFrmTopTitle::OnPaint()
{
    // Needed in strip mode too, although nothing is drawn there: it validates the update region,
    // without which WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_nMode == TOPTITLE_MODE_TITLE)
    {
        StretchFaceImage(&dc, 0, 0, rcClient.Width(), rcClient.Height(), "toolbar_back.bmp", TOPTITLE_FACE);
        // Must come before the drawing and before MovePanel, which use the rectangles it sets.
        PlaceButtons();
        for (int g = 0; g < 3; g++)
            for (INT_PTR i = 0; i < m_groups[g].buttons.GetSize(); i++)
                DrawButton(&dc, m_groups[g].At(i));
    }
    // The panel lies between the middle and the right group; it paints itself.
    if (m_nMode == TOPTITLE_MODE_TITLE)
        MovePanel();
}

// Moves the highlight to the button under the pointer and redraws at once just the buttons that
// change. It also sets the hand cursor and shows the button's tip if it has one.
void CMainFrmTopTitle::OnMouseMove(UINT nFlags, CPoint pt)
{
    if (m_nMode != TOPTITLE_MODE_TITLE)
        return;
    CClientDC dc(this);
    for (int g = 0; g < 3; g++)
    {
        TitleButtonGroup& group = m_groups[g];
        // The group rectangle is tested first, so a button counts as hovered only inside its
        // group's area.
        TitleButton* pOver = group.rect.PtInRect(pt) ? group.HitTest(pt) : NULL;
        for (INT_PTR i = 0; i < group.buttons.GetSize(); i++)
        {
            TitleButton* pButton = group.At(i);
            if (pButton == pOver)
            {
                ::SetCursor(::LoadCursor(NULL, IDC_HAND));
                if (!pButton->tip.IsEmpty())
                {
                    CPoint ptTip = pt;
                    ClientToScreen(&ptTip);
                    ShowDataTipText(ptTip.x, ptTip.y, "提示", pButton->tip, DATATIP_POSITIONED, this, FALSE);
                }
                if ((pButton->flags & TOPTITLE_BUTTON_HIGHLIGHT) == 0)
                {
                    pButton->flags |= TOPTITLE_BUTTON_HIGHLIGHT;
                    DrawButton(&dc, pButton);
                }
            }
            else if ((pButton->flags & TOPTITLE_BUTTON_HIGHLIGHT) != 0 && group.rect.PtInRect(pt))
            {
                pButton->flags &= ~TOPTITLE_BUTTON_HIGHLIGHT;
                DrawButton(&dc, pButton);
            }
        }
    }
    // Windows reports a leave once per request, so tracking is requested again on the first move
    // after OnMouseLeave has reset the flag.
    if (!m_bTracking)
    {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_bTracking = ::TrackMouseEvent(&tme);
    }
    CDialogBarBase::OnMouseMove(nFlags, pt);
}

// Replaces the hover state with the resting state: every highlight is cleared, then the last
// clicked button gets it back if it is in the left or middle group. If nothing has been clicked,
// the middle button of the current command gets it; command 0 means there is none.
LRESULT CMainFrmTopTitle::OnMouseLeave(WPARAM, LPARAM)
{
    m_bTracking = FALSE;
    for (int g = 0; g < 3; g++)
        for (INT_PTR i = 0; i < m_groups[g].buttons.GetSize(); i++)
            m_groups[g].At(i)->flags &= ~TOPTITLE_BUTTON_HIGHLIGHT;
    if (s_pClicked != NULL && (s_nClickedGroup == GROUP_LEFT || s_nClickedGroup == GROUP_MIDDLE))
        s_pClicked->flags |= TOPTITLE_BUTTON_HIGHLIGHT;
    if (s_pClicked == NULL)
    {
        TitleButtonGroup& middle = m_groups[GROUP_MIDDLE];
        for (INT_PTR i = 0; i < middle.buttons.GetSize(); i++)
            if (middle.At(i)->command == s_nCurrentCommand && s_nCurrentCommand != 0)
                middle.At(i)->flags |= TOPTITLE_BUTTON_HIGHLIGHT;
    }
    // No background erase is needed, because OnPaint stretches the background over the whole
    // client area.
    Invalidate(FALSE);
    return 0;
}

void CMainFrmTopTitle::OnLButtonDown(UINT nFlags, CPoint pt)
{
    if (m_nMode != TOPTITLE_MODE_TITLE)
    {
        CDialogBarBase::OnLButtonDown(nFlags, pt);
        return;
    }
    TitleButton* pButton = NULL;
    int nGroup = -1;
    // The groups are searched in the order left, middle, right, and the search stops at the first
    // hit.
    for (int g = 0; g < 3 && pButton == NULL; g++)
        if ((pButton = m_groups[g].HitTest(pt)) != NULL)
            nGroup = g;
    if (pButton == NULL)
        return;
    // The previous button loses its highlight here without a redraw; the new one is recorded so
    // that OnMouseLeave can restore it.
    if (s_pClicked != NULL && s_pClicked != pButton)
        s_pClicked->flags &= ~TOPTITLE_BUTTON_HIGHLIGHT;
    s_pClicked = pButton;
    s_nClickedGroup = nGroup;
    // The button's lower left corner in screen coordinates is where a market menu is placed.
    CPoint ptCorner(pButton->rect.left, pButton->rect.bottom);
    ClientToScreen(&ptCorner);
    RunButton(pButton, ptCorner);
}

// Runs one action for the button. Kind bits are tested in a fixed order and the first match
// decides, so a button with flags 0x82 is treated as an address and shows no menu.
void CMainFrmTopTitle::RunButton(TitleButton* pButton, CPoint ptScreen)
{
    if (pButton == NULL)
        return;
    if (pButton->flags & TOPTITLE_KIND_ADDRESS)
    {
        // The button itself serves as the address record, so this ends in OnClickUrl with text1 as
        // the action code.
        SendMessage(g_nMsgHtmlClickUrl, 0, (LPARAM)pButton);
        return;
    }
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    // Without a page frame the menu kind falls through to the tests below.
    if ((pButton->flags & TOPTITLE_KIND_MARKET_MENU) && pFrame != NULL)
    {
        CPimCoolTab::ShowMarketMenu(pFrame, ptScreen.x, ptScreen.y, pButton->command, 0, NULL);
        return;
    }
    // Information links need the page frame's information links, which
    // this program does not have yet.
    if (pButton->flags & TOPTITLE_KIND_INFO_LINK)
        return;
    // A workspace opens in the MDI tab bar when there is one (this program
    // makes none); its information-tree page is shown all the same.
    if (pButton->flags & TOPTITLE_KIND_WORKSPACE)
    {
        if (CTabManagerWnd* pBar = CTabManagerWnd::GetTabBar())
            pBar->OpenWorkspace(pButton->text1, TRUE);
        // The bit 0x10 is TOPTITLE_KIND_INFO_PAGE. text1 holds the workspace name here, so the
        // page key comes from text2; a plain information-tree button has its key in text1.
        if (pButton->command == TOPTITLE_COMMAND_INFO_TREE && (pButton->flags & 0x10) != 0)
            ShowInfoTreePage(atoi(pButton->text2));
        return;
    }
    if (pButton->command == TOPTITLE_COMMAND_INFO_TREE)
    {
        ShowInfoTreePage(atoi(pButton->text1));
        return;
    }
    if (pButton->command != 0 && pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(WM_COMMAND, (WPARAM)pButton->command, 0);
}

// Opens the information-tree bar and then selects the page. It does nothing if the main window is
// not a frame, is not a DockBarHost or yields no bar.
void CMainFrmTopTitle::ShowInfoTreePage(int nKey)
{
    CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    DockBarHost* pHost = dynamic_cast<DockBarHost*>(pMain);
    CControlBar* pBar =
        pHost != NULL ? GetOrCreateDockBar(pHost->GetDockBarMap(), pMain, NULL, DOCKBAR_KIND_INFO_TREE) : NULL;
    if (pBar == NULL)
        return;
    // Bars derived from CDlgToolBarBase are shown by their own method; other control bars go
    // through the main frame.
    if (pBar->IsKindOf(RUNTIME_CLASS(CDlgToolBarBase)))
        ((CDlgToolBarBase*)pBar)->ShowBar(DOCKBAR_SHOW_OPEN);
    else
        pMain->ShowControlBar(pBar, TRUE, FALSE);
    CDlgToolBarInfoTree* pInfoBar = DYNAMIC_DOWNCAST(CDlgToolBarInfoTree, pBar);
    if (pInfoBar != NULL)
        pInfoBar->ShowPage(nKey);
}

// Handles the click message for address records, both from RunButton and from other senders of the
// message. lParam must point at a TitleButton that stays valid during the call; a null one is
// ignored.
LRESULT CMainFrmTopTitle::OnClickUrl(WPARAM, LPARAM lParam)
{
    const TitleButton* pRecord = (const TitleButton*)lParam;
    if (pRecord == NULL)
        return 0;
    // Text that is not a number reads as 0, which matches no action and is ignored.
    switch (atoi(pRecord->text1))
    {
    case ACTION_PERIOD:
    {
        CString strText = pRecord->text2;
        // Dots become commas before sending: "1.5.20" goes out as "1,5,20".
        strText.Replace('.', ',');
        SendDragText(DRAG_CODE_PERIOD, strText);
        break;
    }
    case ACTION_INFO_PAGE:
        SendDragText(DRAG_CODE_INFO_PAGE, WithLogin(pRecord->text2));
        break;
    case ACTION_BROWSER:
        if (s_pfnOpenInBrowser != NULL)
            s_pfnOpenInBrowser(WithLogin(pRecord->text2));
        break;
    default:
        break;
    }
    return 0;
}

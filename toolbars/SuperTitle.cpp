// The page title strip: painting, data tips over its fields, keystrokes
// for the active page view and commands offered to the owner first.
#include "toolbars/SuperTitle.h"
#include "controls/KitPageLink.h"
#include "controls/KqDataTip.h"
#include "base/PublicData.h"
#include "base/LineStyleItem.h"
#include "base/FontStyleItem.h"
#include "base/StockEntry.h"
#include "market/StockOfKey.h"
#include "market/StockKeyHelpers.h"
#include "fw/CmdUI.h"
#include "fw/Menu.h"
#include "fw/PaintDC.h"
#include "fw/View.h"
#include <algorithm>
#include "fw/FrameWnd.h"
#include "fw/DataExchange.h"
#include "fw/MapPtrToPtr.h"
#include "controls/KqSplitterWnd.h"
#include "toolbars/PaneTitleBand.h"
#include "toolbars/SuperTitleButton.h"
#include "uilib/theme/ThemedPopupMenu.h"

IMPLEMENT_DYNAMIC(CSuperTitle, CPimBaseDialog)

BOOL (*g_pfnPopupRankingMenu)(int x, int y, CWnd* pOwner) = NULL;

BEGIN_MESSAGE_MAP(CSuperTitle, CPimBaseDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_COMMAND_RANGE(1200, 1210, OnButtonCommand)
END_MESSAGE_MAP()

namespace {

const short FONT_ITEM_NAME_TITLE = 2004;   // "名称标题文本"
const short COLOR_ITEM_NAME_TEXT = 6;      // "名称文本"
// Fields whose text OnMouseMove shows as a data tip. OnInitDialog copies the ids for plain strips
// only, so a hover title has none.
const UINT TIP_CONTROLS[] = { IDC_TITLE_RANGE_TEXT, IDC_TITLE_INFO_TEXT, IDC_TITLE_DATE_TEXT };

COLORREF NameTextColor()
{
    LineStyleItem* pItem = GetDisplaySettings()->FindColorItem(COLOR_ITEM_NAME_TEXT);
    return pItem != NULL ? pItem->m_crColor : RGB(255, 255, 0);
}

COLORREF BackgroundColor()
{
    LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(COLOR_MEMBER_BACKGROUND);
    return pItem != NULL ? pItem->m_crColor : RGB(0, 0, 0);
}

CFont* NameTitleFont()
{
    FontStyleItem* pItem = GetDisplaySettings()->FindFontItem(FONT_ITEM_NAME_TITLE);
    return pItem != NULL ? pItem->GetFont() : NULL;
}

// Hover mode, program-wide: the current title, the thread mouse hook and
// the titles by owner window.
CSuperTitle* s_pCurrentHover = NULL;
// Shared by the hover titles: the constructor installs the hook when there is none, and the
// destructor that brings s_nHoverTitles down to 0 removes it.
HHOOK s_hHoverHook = NULL;
int s_nHoverTitles = 0;

CMapPtrToPtr& HoverTitles()
{
    // Made at first use and kept until the program ends. It holds plain pointers, so a title has
    // to leave the map before it is deleted; OnDestroy sees to that.
    static CMapPtrToPtr* s_pMap = NULL;
    if (s_pMap == NULL)
    {
        s_pMap = new CMapPtrToPtr(10);
        // The number of buckets has to be set while the map is still empty.
        s_pMap->InitHashTable(17);
    }
    return *s_pMap;
}

BOOL HoverOptionOn()
{
    return (GetDisplaySettings()->GetDisplayOptions() & SUPERTITLE_HOVER_OPTION) != 0;
}

const int HOVER_HEIGHT = 22;
// The fixed part beside the toolbar, as LayoutHover places it: 35 at the right, three buttons of
// 42 with two gaps of 2, and 2 before the toolbar, so 35 + 126 + 4 + 2 = 167.
const int HOVER_EXTRA_WIDTH = 167;
// The rows at the top of a split view that call up its title: with the view's top at 100, y 100 to
// 103.
const int HOVER_TOUCH_BAND = 4;
const int HOVER_BOX_BAND = 18;
const int HOVER_BOX = 16;

// The popups of the hover toolbar's commands.
struct ToolbarPopup
{
    UINT nCommand;
    UINT nMenu;           // menu resource (its first popup), or 0
    UINT nItem;           // else a one-item menu: the item's command
    const char* pszItem;
};
const ToolbarPopup TOOLBAR_POPUPS[] = {
    { 33138, 0, 28826, "设置常用指标..." },
    { 33139, 24703, 0, NULL },
    { 33140, 24702, 0, NULL },
    { 33145, 26033, 0, NULL },
    { 33146, 0, 29883, "设置..." },
    { 33147, 24701, 0, NULL },
    { 33154, 0, 30048, "无" },
};

const UINT WINDOW_MENU = 26012;   // the pane operations
// Not in the table above, because its menu is opened through g_pfnPopupRankingMenu.
const UINT RANKING_COMMAND = 33155;

} // namespace

// The window is created inside the constructor, so OnInitDialog runs before construction has ended
// and virtual calls made then stop at this class. m_wStyle is set in the initializer list because
// the work during creation already depends on the mode.
CSuperTitle::CSuperTitle(CWnd* pParent, UINT nIDTemplate, WORD wStyle)
    : CPimBaseDialog(nIDTemplate, pParent), m_wStyle(wStyle), m_buttons(10), m_nToolbarResource(-1),
      m_pOwner(pParent), m_hOwnerWnd(pParent != NULL ? pParent->m_hWnd : NULL)
{
    if (m_wStyle & SUPERTITLE_HOVER)
    {
        // The floating caption: not shown until the pointer asks for it.
        ++s_nHoverTitles;
        UINT nTemplate = nIDTemplate;
        if (HoverOptionOn())
        {
            // With the hover option on, this template replaces the one the caller passed. The bar
            // class is registered before Create because a dialog whose template names an unknown
            // window class normally fails to open.
            nTemplate = IDD_SUPER_TITLE_HOVER;
            CUxControlBar::RegisterBarClass();   // the toolbar's window class
        }
        if (CPimBaseDialog::Create(nTemplate, pParent) && m_hWnd != NULL && IsWindowVisible())
            ShowWindow(SW_HIDE);   // an owner's template may be a visible one
        void* pKnown = NULL;
        // The first title of an owner keeps the entry; a second one for the same window is not
        // entered, so the hook does not find it.
        if (!HoverTitles().Lookup(m_hOwnerWnd, pKnown))
            HoverTitles().SetAt(m_hOwnerWnd, this);
        // Bound to this thread, so the hook sees the mouse messages of this thread's windows only.
        if (s_hHoverHook == NULL)
            s_hHoverHook = ::SetWindowsHookEx(WH_MOUSE, &CSuperTitle::HoverMouseHook, NULL, ::GetCurrentThreadId());
        return;
    }
    if (CPimBaseDialog::Create(nIDTemplate, pParent) && m_hWnd != NULL)
        CPimBaseDialog::ShowWindow(SW_SHOW);
}

CSuperTitle::~CSuperTitle()
{
    // Done while the members are still alive: WM_DESTROY reaches OnDestroy, which reads the owner
    // map and empties m_aTipControls. The button windows go with their parent, and their objects
    // are deleted below.
    if (m_hWnd != NULL)
        DestroyWindow();
    // The hook and SetToolbarResource follow this pointer without looking it up, so it must not
    // outlast the title.
    if (s_pCurrentHover == this)
        s_pCurrentHover = NULL;
    for (POSITION pos = m_buttons.GetStartPosition(); pos != NULL;)
    {
        WORD wId = 0;
        void* p = NULL;
        m_buttons.GetNextAssoc(pos, wId, p);
        delete (CSuperTitleButton*)p;
    }
    m_buttons.RemoveAll();
    if (m_wStyle & SUPERTITLE_HOVER)
    {
        // The hook goes with the last hover title, so that none outlives
        // the titles and the map it reads.
        if (--s_nHoverTitles <= 0)
        {
            s_nHoverTitles = 0;
            if (s_hHoverHook != NULL)
                ::UnhookWindowsHookEx(s_hHoverHook);
            s_hHoverHook = NULL;
        }
    }
}

void CSuperTitle::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    // Attaches the toolbar once: a later data exchange finds m_hWnd set and leaves it alone. The
    // control is looked for first because an owner's template may lack it, and DDX_Control fails
    // without its control.
    if (IsHover() && m_toolbar.m_hWnd == NULL && GetDlgItem(IDC_TITLE_TOOLBAR) != NULL)
        DDX_Control(pDX, IDC_TITLE_TOOLBAR, m_toolbar);
}

BOOL CSuperTitle::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (IsHover())
    {
        static const struct
        {
            UINT nID;
            const char* pszText;
        } buttons[] = { { IDC_TITLE_MENU_BUTTON, "菜单" }, { IDC_TITLE_CHART_BUTTON, "图表" },
                        { IDC_TITLE_WINDOW_BUTTON, "窗口" } };
        for (const auto& b : buttons)
        {
            void* pKnown = NULL;
            // An id that already has a button is skipped, so no second object replaces the first
            // in the map and leaks.
            if (m_buttons.Lookup((WORD)b.nID, pKnown))
                continue;
            CSuperTitleButton* pButton = new CSuperTitleButton;
            // Created without a size; LayoutHover gives the buttons their places. A button that
            // fails to open is left out of the map, and users of the map test for that.
            if (!pButton->Create(b.pszText, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 0, 0), this, b.nID))
            {
                delete pButton;
                continue;
            }
            m_buttons.SetAt((WORD)b.nID, pButton);
            pButton->SetSeparatedDropDown(TRUE);
        }
        // A hover title stops here: its height comes from LayoutHover, not from the font.
        return TRUE;
    }
    CClientDC dc(this);
    CFont* pOld = NULL;
    if (CFont* pFont = NameTitleFont())
        pOld = dc.SelectObject(pFont);
    const CSize size = dc.GetTextExtent("A", 1);
    if (pOld != NULL)
        dc.SelectObject(pOld);
    CRect rc;
    GetWindowRect(&rc);
    // The strip is two text lines high: a letter height of 12 gives 24. Width and position stay as
    // the template made them.
    SetWindowPos(NULL, 0, 0, rc.Width(), size.cy * 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (UINT nId : TIP_CONTROLS)
        m_aTipControls.Add(nId);
    return TRUE;
}

// --- Fields -------------------------------------------------------------------------

int CSuperTitle::GetTitleRect(RECT* pRect, SIZE* pTotal)
{
    CRect rc(0, 0, 0, 0);
    if (m_hWnd != NULL)
        GetClientRect(&rc);
    // A hover title floats over its owner and takes no room from the layout, so pTotal stays as it
    // is. A plain strip 24 high turns a total of 100 into 124.
    if (m_wStyle & SUPERTITLE_HOVER)
        rc.bottom = rc.top + 22;
    else if (pTotal != NULL)
        pTotal->cy += rc.Height();
    if (pRect != NULL)
        *pRect = rc;
    return 0;
}

void CSuperTitle::SetItemText(UINT nID, CString strText)
{
    CWnd* pItem = m_hWnd != NULL ? GetDlgItem(nID) : NULL;
    if (pItem != NULL)
        pItem->SetWindowText(strText);
}

void CSuperTitle::SetTitle(CString strText, const StockKey* pKey)
{
    StockEntry* pEntry = pKey != NULL ? FindStockByKeyOrCurrent(pKey, 1) : NULL;
    if (pEntry != NULL && !IsSameCode(pKey, &pEntry->m_key))
        pEntry = NULL;   // the default stock stands in for an unknown key
    if (pEntry != NULL)
    {
        CString strCode = pEntry->GetCode();
        // Trailing blanks of the code would otherwise stand inside the brackets: name "ABC", code
        // "600000" and text "Day" give "ABC[600000]-Day".
        strCode.TrimRight();
        m_strTitle.Format("%s[%s]-%s", (LPCSTR)pEntry->GetName(), (LPCSTR)strCode, (LPCSTR)strText);
    }
    else
        m_strTitle = strText;
    if (m_hWnd != NULL)
        Invalidate(TRUE);
}

int CSuperTitle::ShowItem(UINT nID, int nCmdShow)
{
    CWnd* pItem = m_hWnd != NULL ? GetDlgItem(nID) : NULL;
    if (pItem == NULL)
        return 0;
    // IsWindowVisible also asks the parents, so a field in a hidden strip counts as not visible. A
    // missing field gives 0 as well.
    const int bWasVisible = pItem->IsWindowVisible() ? 1 : 0;
    pItem->ShowWindow(nCmdShow);
    return bWasVisible;
}

void CSuperTitle::SetItemWidth(UINT nID, int cx, int)
{
    CWnd* pItem = m_hWnd != NULL ? GetDlgItem(nID) : NULL;
    if (pItem == NULL)
        return;
    CRect rc;
    pItem->GetWindowRect(&rc);
    // Only the width changes: SWP_NOMOVE makes the position arguments ignored, and the height is
    // the one just read.
    pItem->SetWindowPos(NULL, 0, 0, cx, rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- Painting -------------------------------------------------------------------------

BOOL CSuperTitle::OnEraseBkgnd(CDC*)
{
    // Reports the erase as done: OnPaint fills the whole client area of a plain strip, and erasing
    // before that would only flicker.
    return TRUE;
}

void CSuperTitle::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (IsHover())
    {
        // The style goes along because the band chooses its zoom-box picture by the bits in it.
        DrawPaneTitleBand(&dc, &rcClient, m_wStyle, CString(), CString());
        return;
    }
    dc.FillSolidRect(&rcClient, BackgroundColor());
    CRect rcText = rcClient;
    CWnd* pFrame = GetDlgItem(IDC_TITLE_TEXT_FRAME);
    // Chooses the span the title is centred in. With a client area of 0 to 500 and a frame control
    // of 100 to 300, the centre is 250 at full width, 300 when only the left edge is taken from
    // the frame, and 200 with SUPERTITLE_FRAME_SPAN. Without the frame control the full width is
    // used.
    if (!(m_wStyle & SUPERTITLE_FULL_WIDTH) && pFrame != NULL)
    {
        CRect rcFrame;
        pFrame->GetWindowRect(&rcFrame);
        ScreenToClient(&rcFrame);
        rcText.left = rcFrame.left;
        if (m_wStyle & SUPERTITLE_FRAME_SPAN)
            rcText.right = rcFrame.right;
    }
    if (m_strTitle.IsEmpty())
        return;
    CFont* pOld = NULL;
    if (CFont* pFont = NameTitleFont())
        pOld = dc.SelectObject(pFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(NameTextColor());
    dc.DrawText(m_strTitle, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The font must leave the device context before dc is destroyed; it belongs to the display
    // settings and is not deleted here.
    if (pOld != NULL)
        dc.SelectObject(pOld);
}

HBRUSH CSuperTitle::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC)
    {
        // The returned brush is used by the system after this handler ends, so it has to be one
        // that lives on; the settings object keeps it. Without a usable brush the base class
        // answers.
        CBrush* pBrush = GetDisplaySettings()->SetBrushColor(BackgroundColor());
        if (pBrush != NULL && pBrush->GetSafeHandle() != NULL)
        {
            pDC->SetTextColor(NameTextColor());
            pDC->SetBkColor(BackgroundColor());
            pDC->SetBkMode(TRANSPARENT);
            return (HBRUSH)pBrush->GetSafeHandle();
        }
    }
    return CPimBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// --- Mouse and keys -----------------------------------------------------------------------

void CSuperTitle::OnMouseMove(UINT nFlags, CPoint point)
{
    for (INT_PTR i = 0; i < m_aTipControls.GetSize(); ++i)
    {
        CWnd* pItem = GetDlgItem((int)m_aTipControls[i]);
        if (pItem == NULL)
            continue;
        CRect rc;
        pItem->GetWindowRect(&rc);
        // The control's rectangle comes in screen coordinates, the mouse point in client ones, so
        // it is converted before the test. The tip itself wants the screen point again.
        ScreenToClient(&rc);
        if (!rc.PtInRect(point))
            continue;
        CString strText;
        pItem->GetWindowText(strText);
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        ShowDataTipText(ptScreen.x, ptScreen.y, CString(), strText, 0, this, FALSE);
        // The first field under the pointer wins; overlapping ones after it show no tip.
        break;
    }
    CPimBaseDialog::OnMouseMove(nFlags, point);
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
}

BOOL CSuperTitle::ForwardKeyToActiveView(MSG* pMsg)
{
    // The message range takes in key down, key up, character and dead-character messages, with
    // their system-key forms. Everything else goes the dialog's normal way.
    if (pMsg == NULL || pMsg->message < WM_KEYDOWN || pMsg->message > WM_SYSDEADCHAR)
        return FALSE;
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink->GetActiveFrame();
    CWnd* pView = pFrame != NULL ? pLink->GetActivePageView(pFrame) : NULL;
    if (pView == NULL || !::IsWindow(pView->m_hWnd))
        return FALSE;
    // Only a CView can become the frame's active view; another kind of page window just gets the
    // focus and the message.
    if (pView->IsKindOf(RUNTIME_CLASS(CView)))
        pLink->SetActiveView(pFrame, (CView*)pView);
    pView->SetFocus();
    // Sent straight to the view. Returning TRUE then ends the message here: the loop neither
    // translates nor dispatches it, so the dialog's own key handling does not see it.
    pView->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    return TRUE;
}

BOOL CSuperTitle::PreTranslateMessage(MSG* pMsg)
{
    if (ForwardKeyToActiveView(pMsg))
        return TRUE;
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

// --- Commands -------------------------------------------------------------------------------

BOOL CSuperTitle::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Only commands are offered: an update query must not run the owner's
    // command.
    if (nCode == CN_COMMAND && pHandlerInfo == NULL)
    {
        CWnd* pParent = GetParent();
        // The parent gets the command id in wParam. A non-zero answer ends the routing; with 0 the
        // strip's own message map and the base class have their turn.
        if (pParent != NULL && pParent->m_hWnd != NULL
            && pParent->SendMessage(WM_SUPERTITLE_OFFER_COMMAND, nID, 0) != 0)
            return TRUE;
    }
    return CPimBaseDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CSuperTitle::OnButtonCommand(UINT nID)
{
    // The click put the focus on the button; the owner gets it back before any menu opens.
    if (m_pOwner != NULL && ::IsWindow(m_pOwner->m_hWnd))
        m_pOwner->SetFocus();
    void* p = NULL;
    // The message map lets 1200 to 1210 in, but only the ids of the title buttons that were really
    // created go on.
    if (nID < IDC_TITLE_MENU_BUTTON || nID > IDC_TITLE_WINDOW_BUTTON || !m_buttons.Lookup((WORD)nID, p) || p == NULL)
        return;
    CWnd* pButton = (CWnd*)p;
    CRect rc;
    pButton->GetWindowRect(&rc);
    const CPoint pt(rc.left, rc.bottom);
    CKitPageLink* pLink = GetKitPageLink();
    if (nID == IDC_TITLE_MENU_BUTTON)
    {
        // The pane's own context menu.
        if (m_pOwner != NULL)
            pLink->ShowSplitViewMenu(pLink->GetSplitViewPane(m_pOwner), 0, pt);
        return;
    }
    CMenu menu;
    if (nID == IDC_TITLE_CHART_BUTTON)
    {
        HMENU hMain = pLink->BuildMainMenuPopup();
        if (hMain != NULL)
        {
            // Once appended, the main popup belongs to menu and is destroyed with it. If menu
            // could not be created nobody owns hMain, so it is destroyed by hand, and
            // TrackForFrame returns at once for the empty menu.
            if (menu.CreatePopupMenu())
                menu.AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)hMain, "插入内容");
            else
                ::DestroyMenu(hMain);
            TrackForFrame(&menu, pt);
            return;
        }
    }
    // "窗口", and "图表" while there is no main menu yet: the pane
    // operations.
    if (menu.LoadMenu(WINDOW_MENU))
        TrackForFrame(menu.GetSubMenu(0), pt);
}

void CSuperTitle::TrackForFrame(CMenu* pMenu, CPoint pt)
{
    if (pMenu == NULL || pMenu->GetSafeHmenu() == NULL)
        return;
    CFrameWnd* pFrame = GetKitPageLink()->GetActiveFrame();
    // The chosen command goes to the active page frame, or to the owner window while there is no
    // such frame.
    CWnd* pTarget = pFrame != NULL ? (CWnd*)pFrame : m_pOwner;
    TrackThemedPopupMenu(pTarget, pMenu, pt.x, pt.y, THEMED_MENU_DELIVER);
}

void CSuperTitle::OnDestroy()
{
    void* pTitle = NULL;
    // The key is the owner handle saved at construction, so the entry is found even when the owner
    // object has lost its window. The comparison with this spares an entry that belongs to another
    // title of the same owner.
    if (HoverTitles().Lookup(m_hOwnerWnd, pTitle) && pTitle == this)
        HoverTitles().RemoveKey(m_hOwnerWnd);
    m_aTipControls.RemoveAll();
    CPimBaseDialog::OnDestroy();
}

// --- Hover mode -------------------------------------------------------------------------

CSuperTitle* CSuperTitle::GetCurrentHoverTitle()
{
    return s_pCurrentHover;
}

CSuperTitle* CSuperTitle::FindHoverTitle(HWND hOwner)
{
    void* p = NULL;
    return HoverTitles().Lookup(hOwner, p) ? (CSuperTitle*)p : NULL;
}

BOOL CSuperTitle::IsHoverHookInstalled()
{
    return s_hHoverHook != NULL;
}

CWnd* CSuperTitle::GetHoverButton(UINT nID)
{
    void* p = NULL;
    return m_buttons.Lookup((WORD)nID, p) ? (CWnd*)p : NULL;
}

void CSuperTitle::SetToolbarResource(int nIDResource)
{
    // At most one hover title is the current one, so the former is hidden before this title takes
    // its place. When this title already is the current one, it is hidden too.
    if (s_pCurrentHover != NULL && s_pCurrentHover->m_hWnd != NULL && s_pCurrentHover->IsWindowVisible())
        s_pCurrentHover->ShowWindow(SW_HIDE);
    s_pCurrentHover = this;
    if (m_toolbar.m_hWnd == NULL)
        return;
    // -1 stands for no toolbar. Storing it makes GetHoverToolbarWidth answer 0 and lets a later
    // call load the former resource again.
    if (nIDResource == -1)
    {
        m_toolbar.ShowWindow(SW_HIDE);
        m_nToolbarResource = -1;
        return;
    }
    // The same resource is not loaded twice, so repeated calls leave the buttons as they are.
    if (nIDResource != m_nToolbarResource)
    {
        m_toolbar.ShowWindow(SW_SHOW);
        m_toolbar.LoadToolBar((UINT)nIDResource);
        m_nToolbarResource = nIDResource;
    }
}

int CSuperTitle::GetHoverToolbarWidth()
{
    // With 0 here the title shrinks to HOVER_EXTRA_WIDTH and the toolbar gets no width.
    if (m_toolbar.m_hWnd == NULL || m_nToolbarResource == -1)
        return 0;
    // The width of the button layout, the trailing extra button included.
    return m_toolbar.CalcFixedLayout(FALSE, TRUE).cx;
}

void CSuperTitle::LayoutHover(const RECT* pOwnerRect, BOOL bShow)
{
    if (m_hWnd == NULL || !IsHover())
        return;
    if (!bShow)
    {
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        CRect rcTitle;
        GetWindowRect(&rcTitle);
        // A request to hide is refused while the cursor is over the title, so it does not vanish
        // under the user's hand; the layout is then simply done again.
        if (!rcTitle.PtInRect(ptCursor))
        {
            if (IsWindowVisible())
                ShowWindow(SW_HIDE);
            return;
        }
    }
    const int cxToolbar = GetHoverToolbarWidth();
    // With the hover option off the title keeps its own place and size, and only its children are
    // laid out.
    if (HoverOptionOn() && pOwnerRect != NULL)
    {
        const CRect rcOwner(*pOwnerRect);
        // A toolbar of 200 asks for 367 pixels. In an owner 300 wide that is cut to 300, and with
        // the owner's right edge at 800 the title starts at 500.
        const int cx = std::min(cxToolbar + HOVER_EXTRA_WIDTH, rcOwner.Width());
        SetWindowPos(NULL, rcOwner.right - cx, rcOwner.top, cx, HOVER_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
        // The second pass, without an owner rectangle, places the children. It must follow
        // SetWindowPos because it reads the new client size.
        LayoutHover(NULL, bShow);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(0, 1);
    const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    int nRight = rc.right - 35;
    int nLeftmost = rc.right;
    // Runs from right to left. In a client area 400 wide, with the three ids in a row, the buttons
    // start at 323, 279 and 235, and the toolbar ends at 233. A missing button leaves its gap, so
    // the others do not move.
    for (UINT nID = IDC_TITLE_WINDOW_BUTTON; nID >= IDC_TITLE_MENU_BUTTON; --nID)
    {
        CWnd* pButton = GetHoverButton(nID);
        if (pButton != NULL)
            pButton->SetWindowPos(NULL, nRight - 42, rc.top, 42, rc.Height(), nFlags);
        nLeftmost = nRight - 42;
        nRight -= 44;
    }
    if (m_toolbar.m_hWnd != NULL)
    {
        const int nEnd = nLeftmost - 2;
        // When the room is short the toolbar is cut at the right instead of starting left of the
        // title: an end of 133 and a width of 200 give a start of 0 and a width of 133.
        const int nStart = std::max(0, nEnd - cxToolbar);
        m_toolbar.SetWindowPos(NULL, nStart, rc.top + 1, std::max(0, nEnd - nStart), std::max(0, rc.Height() - 2),
                               nFlags);
    }
}

LRESULT CALLBACK CSuperTitle::HoverMouseHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && lParam != 0)
    {
        const POINT pt = ((const MOUSEHOOKSTRUCT*)lParam)->pt;
        CKitPageLink* pLink = GetKitPageLink();
        // The first split view from the window under the point up.
        HWND hView = NULL;
        // Climbs from the innermost window, so a point over a child control still finds its split
        // view. Windows without a permanent CWnd object are passed over.
        for (HWND h = ::WindowFromPoint(pt); h != NULL; h = ::GetParent(h))
        {
            CWnd* pWnd = CWnd::FromHandlePermanent(h);
            if (pWnd != NULL && pLink->IsSplitViewPage(pWnd))
            {
                hView = h;
                break;
            }
        }
        CSuperTitle* pTitle = hView != NULL ? FindHoverTitle(hView) : NULL;
        BOOL bShown = FALSE;
        if (pTitle != NULL && pTitle->m_hWnd != NULL)
        {
            s_pCurrentHover = pTitle;
            CRect rcView;
            ::GetWindowRect(hView, &rcView);
            CFrameWnd* pFrame = CWnd::FromHandle(hView)->GetParentFrame();
            // The title comes up only from the top rows of the view, only while it is hidden, and
            // only for a view in the active page frame, so a view in another frame does not react.
            if (pt.y >= rcView.top && pt.y < rcView.top + HOVER_TOUCH_BAND && !pTitle->IsWindowVisible()
                && pFrame != NULL && pFrame == pLink->GetActiveFrame())
            {
                pTitle->LayoutHover(&rcView, TRUE);
                // LayoutHover placed the title without touching the window order. This call raises
                // and shows it but does not activate it, so the focus stays where it was.
                pTitle->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
                bShown = TRUE;
            }
        }
        CSuperTitle* pCurrent = s_pCurrentHover;
        // A title shown by this very event is spared, since the touch point may lie left of it.
        // Later events with the pointer outside its rectangle hide it.
        if (!bShown && pCurrent != NULL && pCurrent->m_hWnd != NULL && pCurrent->IsWindowVisible())
        {
            CRect rcTitle;
            pCurrent->GetWindowRect(&rcTitle);
            if (!rcTitle.PtInRect(pt))
                pCurrent->ShowWindow(SW_HIDE);
        }
    }
    // Every event is passed on, whatever was done above, so the hook never keeps a mouse message
    // from its window.
    return ::CallNextHookEx(s_hHoverHook, nCode, wParam, lParam);
}

void CSuperTitle::ZoomOwner(BOOL bFromBox)
{
    if (m_pOwner == NULL || !::IsWindow(m_pOwner->m_hWnd))
        return;
    // SendMessage returns after the owner has handled the command, so the pane states read below
    // are those after the zoom.
    m_pOwner->SendMessage(WM_COMMAND, SUPERTITLE_ZOOM_COMMAND, 0);
    m_pOwner->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (!::IsWindow(m_pOwner->m_hWnd))
        return;
    // A parent of another class gives NULL here; the zoom bits then stay as they were.
    CKqSplitterWnd* pSplitter = DYNAMIC_DOWNCAST(CKqSplitterWnd, m_pOwner->GetParent());
    if (pSplitter == NULL || !pSplitter->HidesPanes())
        return;
    // Both bits are cleared first so that exactly one of them is set afterwards.
    m_wStyle &= ~(SUPERTITLE_ZOOM_NORMAL | SUPERTITLE_ZOOM_MAX);
    if (bFromBox)
    {
        // The box looks at both panes, the double click only at pane 1. With pane 0 hidden and
        // pane 1 visible, the box sets the maximum bit and the double click the normal one.
        const BOOL bNoneHidden = !pSplitter->IsPaneHidden(0) && !pSplitter->IsPaneHidden(1);
        m_wStyle |= bNoneHidden ? SUPERTITLE_ZOOM_NORMAL : SUPERTITLE_ZOOM_MAX;
        s_pCurrentHover = this;
    }
    else
        m_wStyle |= pSplitter->IsPaneHidden(1) ? SUPERTITLE_ZOOM_MAX : SUPERTITLE_ZOOM_NORMAL;
    if (m_hWnd != NULL)
        Invalidate();
}

void CSuperTitle::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!IsHover())
    {
        Default();
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    if (point.y >= rc.top && point.y < rc.top + HOVER_BOX_BAND)
    {
        // In a title 200 wide, x from 184 on hides it and 168 to 183 zooms, both only in the first
        // 18 rows. Clicks elsewhere go to the base class.
        if (point.x >= rc.right - HOVER_BOX)
        {
            ShowWindow(SW_HIDE);
            return;
        }
        if (point.x >= rc.right - 2 * HOVER_BOX)
        {
            // Cleared while the panes change; ZoomOwner makes this title the current one again
            // when the parent splitter hides panes.
            s_pCurrentHover = NULL;
            if (HoverOptionOn())
                ShowWindow(SW_HIDE);
            ZoomOwner(TRUE);
            return;
        }
    }
    CPimBaseDialog::OnLButtonDown(nFlags, point);
}

void CSuperTitle::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!IsHover())
    {
        Default();
        return;
    }
    if (GetKitPageLink()->GetActiveFrame() != NULL)
        ZoomOwner(FALSE);
    CPimBaseDialog::OnLButtonDblClk(nFlags, point);
}

BOOL CSuperTitle::OpenToolbarPopup(UINT nID)
{
    const ToolbarPopup* pEntry = NULL;
    for (const ToolbarPopup& entry : TOOLBAR_POPUPS)
        if (entry.nCommand == nID)
            pEntry = &entry;
    // FALSE means the command opens no popup and OnCommand goes on with it. From here on the
    // answer is TRUE, even when no menu can be shown, so the frame does not get the command as
    // well.
    if (pEntry == NULL && nID != RANKING_COMMAND)
        return FALSE;
    // At the bottom-left corner of the command's button, else at the
    // cursor.
    CPoint pt;
    ::GetCursorPos(&pt);
    // An unknown command gives a negative index and leaves the menu at the cursor. The button's
    // rectangle is relative to the toolbar, hence the conversion to screen coordinates.
    const int nIndex = m_toolbar.m_hWnd != NULL ? m_toolbar.CommandToIndex(nID) : -1;
    CUxBarButton* pButton = nIndex >= 0 ? m_toolbar.GetButton(nIndex) : NULL;
    if (pButton != NULL)
    {
        CRect rc;
        pButton->GetRect(&rc);
        pt = CPoint(rc.left, rc.bottom);
        m_toolbar.ClientToScreen(&pt);
    }
    CFrameWnd* pFrame = GetKitPageLink()->GetActiveFrame();
    if (pEntry == NULL)
    {
        // The ranking menu of the report layer, for the active page frame.
        if (pFrame != NULL && g_pfnPopupRankingMenu != NULL)
            g_pfnPopupRankingMenu(pt.x, pt.y, pFrame);
        return TRUE;
    }
    CMenu menu;
    CMenu* pPopup = NULL;
    if (pEntry->nMenu != 0)
    {
        // The popup belongs to menu, so it has to be tracked before menu goes out of scope.
        if (menu.LoadMenu(pEntry->nMenu))
            pPopup = menu.GetSubMenu(0);
    }
    else if (menu.CreatePopupMenu() && menu.AppendMenu(MF_STRING, pEntry->nItem, pEntry->pszItem))
    {
        pPopup = &menu;
        // Updates only the last item, which here is the single one just appended.
        UpdateMenuCmdUI(pPopup, pFrame, FALSE);
    }
    if (pPopup != NULL && pFrame != NULL)
        TrackThemedPopupMenu(pFrame, pPopup, pt.x, pt.y, THEMED_MENU_DELIVER);
    return TRUE;
}

BOOL CSuperTitle::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!IsHover())
        return CPimBaseDialog::OnCommand(wParam, lParam);
    const UINT nID = LOWORD(wParam);
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink->GetActiveFrame();
    if (pFrame != NULL)
    {
        // The title's own pane is made active before the frame gets the command, so that the
        // command acts on this pane and not on the one used before.
        if (m_pOwner != NULL)
            pLink->ActivatePane(pFrame, pLink->GetSplitViewPane(m_pOwner));
        ShowWindow(SW_HIDE);
    }
    // The title's own buttons take the normal way through the message map to OnButtonCommand.
    if (nID >= IDC_TITLE_MENU_BUTTON && nID <= IDC_TITLE_WINDOW_BUTTON)
        return CPimBaseDialog::OnCommand(wParam, lParam);
    if (OpenToolbarPopup(nID))
        return TRUE;
    // An answer of 0 means the frame did not handle the command; the base class then tries it.
    if (pFrame != NULL && pFrame->SendMessage(WM_COMMAND, wParam, lParam) != 0)
        return TRUE;
    return CPimBaseDialog::OnCommand(wParam, lParam);
}

// --- Menu update ------------------------------------------------------------------------------

void UpdateMenuCmdUI(CMenu* pMenu, CCmdTarget* pTarget, BOOL bAll)
{
    if (pTarget == NULL || pMenu == NULL || pMenu->GetSafeHmenu() == NULL)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    const UINT nCount = pMenu->GetMenuItemCount();
    // A count of -1 reports an error and is read as an empty menu.
    state.m_nIndexMax = nCount == (UINT)-1 ? 0 : nCount;
    if (!bAll)
    {
        // Without this test the index of the last item would wrap round below zero.
        if (state.m_nIndexMax == 0)
            return;
        state.m_nIndex = state.m_nIndexMax - 1;
        state.m_nID = pMenu->GetMenuItemID((int)state.m_nIndex);
        // FALSE leaves an item without a handler enabled instead of greying it.
        state.DoUpdate(pTarget, FALSE);
        return;
    }
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex)
    {
        state.m_nID = pMenu->GetMenuItemID((int)state.m_nIndex);
        // Separators have the id 0 and items that open a popup have -1; neither is a command.
        if (state.m_nID != 0 && state.m_nID != (UINT)-1)
            state.DoUpdate(pTarget, FALSE);
        // an update may have removed items
        const UINT nNow = pMenu->GetMenuItemCount();
        state.m_nIndexMax = nNow == (UINT)-1 ? 0 : nNow;
    }
    // Submenus follow once this level is done, with the count the updates left.
    for (int i = 0; i < (int)state.m_nIndexMax; ++i)
    {
        CMenu* pSub = pMenu->GetSubMenu(i);
        if (pSub != NULL)
            UpdateMenuCmdUI(pSub, pTarget, TRUE);
    }
}

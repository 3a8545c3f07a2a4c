// CDlgKqInfoDataBrowse: the window, its panes and toolbar, geometry, keys.
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoBrowseRes.h"
#include "info/browser/InfoPageFetch.h"
#include "info/search/DlgInfoSearch.h"
#include "info/trees/InfoNodeOperation.h"
#include "info/trees/InfoPageEnvelope.h"
#include "info/trees/ViewInfo.h"
#include "base/RegisteredMessages.h"
#include "market/InfoRequests.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "base/AddressField.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/CommDataListeners.h"
#include "pages/KeyboardWizard.h"
#include "pages/WizardNumbers.h"
#include "base/DragDataParam.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include "toolbars/InfoTreeNode.h"
#include "base/InfoFavorites.h"
#include "base/InfoSourceText.h"
#include "base/StockEntry.h"
#include <algorithm>

namespace {

// Profile section shared by GEOMETRY_KEYS for both the reading and the writing of the window's
// places and sizes.
const char GEOMETRY_SECTION[] = "信息地雷";
const char* const GEOMETRY_KEYS[8] = {"PosInfoMineTopLeftX", "PosInfoMineTopLeftY", "sizeInfoMineCX",
                                      "sizeInfoMineCY", "sizeTopCtrlCX", "sizeTopCtrlCY",
                                      "sizeBottomCtrlCX", "sizeBottomCtrlCY"};
// Keys, defaults and m_geometry are matched by position through the GEOMETRY_ indexes below, so an
// entry can only be inserted or moved in all of them together. Index 5, for example, is
// GEOMETRY_TOP_CY, "sizeTopCtrlCY" and 100.
const int GEOMETRY_DEFAULTS[8] = {135, 24, 500, 528, 500, 100, 500, 398};

enum
{
    GEOMETRY_X, GEOMETRY_Y, GEOMETRY_CX, GEOMETRY_CY, GEOMETRY_TOP_CX, GEOMETRY_TOP_CY,
    GEOMETRY_BOTTOM_CX, GEOMETRY_BOTTOM_CY,
    WIZARD_KEY_MARK = 4096,
    TRADING_ORDER_COMMAND = 28912,
    LIST_KIND_WITH_CONTENT = 21,
    LIST_KIND_ALONE = 22,
};

// The slot of the free-standing browser. It owns nothing: OnDestroy and the destructor set it back
// to NULL when its address was given to the constructor as ppClear.
CDlgKqInfoDataBrowse* s_pFreeStanding = NULL;

// Moves a child window to the rectangle (client coordinates of its
// parent) unless it is there already.
void PlaceChild(CWnd& child, const CRect& rc)
{
    CRect rcNow;
    child.GetWindowRect(&rcNow);
    // GetWindowRect answers in screen coordinates, while rc and MoveWindow use those of the
    // parent's client area, so the two can be compared only after this conversion.
    child.GetParent()->ScreenToClient(&rcNow);
    if (rcNow != rc)
        child.MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
}

void SetColumnWidthIfNew(CListCtrl& list, int nColumn, int nWidth)
{
    if (list.GetColumnWidth(nColumn) != nWidth)
        list.SetColumnWidth(nColumn, nWidth);
}

} // namespace

int CDlgKqInfoDataBrowse::s_nContentFileCounter = 0;

IMPLEMENT_DYNAMIC(CDlgKqInfoDataBrowse, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgKqInfoDataBrowse, CPimBaseDialog)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(PANESIZE_MOVED, OnPaneMoved)
    ON_MESSAGE(WM_LIST_NOTIFY, OnItemChosen)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_INFO_BROWSE_LIST, OnColumnClick)
    ON_NOTIFY(LVN_GETDISPINFOA, IDC_INFO_BROWSE_LIST, OnGetDispInfo)
    ON_NOTIFY(LVN_GETDISPINFOW, IDC_INFO_BROWSE_LIST, OnGetDispInfo)
    ON_COMMAND_RANGE(ID_INFO_ADD_FAVOURITE, ID_INFO_FIND, OnToolCommand)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_REGISTERED_MESSAGE(g_nMsgHtmlClickUrl, OnClickUrl)
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnWizardChoice)
    ON_MESSAGE(INFOBROWSE_WM_PAGE_TEXT, OnPageText)
END_MESSAGE_MAP()

CDlgKqInfoDataBrowse::CDlgKqInfoDataBrowse(CWnd* pParent, CDlgKqInfoDataBrowse** ppClear, const InfoItem* pInitial,
                                           UINT nTemplate)
    : CPimBaseDialog(nTemplate, pParent), m_pContent(NULL), m_pSelect(pInitial), m_pCurrent(NULL),
      m_bSelectedByProgram(0), m_nReadMarksSwitch(INFOBROWSE_READ_MARKS_ON), m_pStock(NULL),
      m_nTemplate(nTemplate), m_bUseStoredTop(0), m_bStarColumn(0), m_nContentShown(1), m_nListShown(1),
      m_nMode(INFOBROWSE_MODE_NORMAL), m_bFullList(0), m_nRequestedAttachment(-1), m_ppClear(ppClear),
      m_pOwnerView(NULL), m_hWndGone(NULL)
{
    for (int i = 0; i < 8; ++i)
        m_geometry[i] = -1;
    // Create runs OnInitDialog before it returns, that is, still inside this constructor. Each
    // member OnInitDialog reads must therefore be set above this line, and an override of it in a
    // derived class would not be reached. The page form gets its window later, from
    // CreatePageForm.
    if (nTemplate == IDD_INFO_BROWSE)
        Create(nTemplate, pParent);
    else
        AddCommDataListener(this, this);
}

CDlgKqInfoDataBrowse::~CDlgKqInfoDataBrowse()
{
    // The page form has been a listener since its constructor, with or without a window. Left in
    // the list, it would be called through a pointer to a freed object.
    if (IsPageForm())
        RemoveCommDataListener(this);
    ClearItems();
    FreeInfoAttachments(m_attachments);
    delete m_pCurrent;
    m_pCurrent = NULL;
    // The slot is cleared only while it still holds this object: OnDestroy may have emptied it
    // before, and a newer browser may have taken it since.
    if (m_ppClear != NULL && *m_ppClear == this)
        *m_ppClear = NULL;
}

// Second step for the page form: the constructor only registers it, and this makes the window as a
// child of the page view. It returns FALSE for the free-standing form and for a view that has no
// window yet.
BOOL CDlgKqInfoDataBrowse::CreatePageForm(CView* pOwnerView)
{
    if (!IsPageForm() || pOwnerView == NULL || pOwnerView->GetSafeHwnd() == NULL)
        return FALSE;
    m_pOwnerView = pOwnerView;
    return Create(m_nTemplate, pOwnerView);
}

// Makes the page view that hosts this form the active view of its frame. Without an owner view, as
// in the free-standing browser, or in a frame of another class it does nothing.
void CDlgKqInfoDataBrowse::ActivateOwnerView()
{
    if (m_pOwnerView == NULL || m_pOwnerView->GetSafeHwnd() == NULL)
        return;
    CKqChildFrame* pFrame = DYNAMIC_DOWNCAST(CKqChildFrame, m_pOwnerView->GetParentFrame());
    if (pFrame != NULL)
        pFrame->ActivatePageView(m_pOwnerView);
}

CDlgKqInfoDataBrowse* CDlgKqInfoDataBrowse::GetFreeStanding()
{
    return s_pFreeStanding;
}

// Gives the address of the pointer rather than its value, which is the form the constructor takes
// as ppClear; the window then empties the slot by itself when it goes.
CDlgKqInfoDataBrowse** CDlgKqInfoDataBrowse::GetFreeStandingSlot()
{
    return &s_pFreeStanding;
}

// Builds the panes in a fixed order: controls are subclassed, the geometry is loaded, then content
// view and toolbar are made, and only then is the layout calculated, since RecalcLayout returns at
// once while the list, the title or the content view has no window.
BOOL CDlgKqInfoDataBrowse::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (m_nTemplate == IDD_INFO_BROWSE)
        ModifyStyle(0, WS_POPUP | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    m_list.SubclassDlgItem(IDC_INFO_BROWSE_LIST, this);
    m_title.SubclassDlgItem(IDC_INFO_BROWSE_TITLE, this);
    if (m_nTemplate != IDD_INFO_BROWSE)
        m_list.ModifyStyle(LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER, LVS_SINGLESEL);
    LoadGeometry();
    m_bUseStoredTop = 1;
    // The size message sent from here reaches RecalcLayout while m_pContent is still NULL. It
    // returns before it uses up m_bUseStoredTop, so the stored list height is still waiting for
    // the call further down.
    if (m_nTemplate == IDD_INFO_BROWSE)
        SetWindowPos(NULL, m_geometry[GEOMETRY_X], m_geometry[GEOMETRY_Y], m_geometry[GEOMETRY_CX],
                     m_geometry[GEOMETRY_CY], SWP_NOZORDER | SWP_NOACTIVATE);
    m_list.SetListType(LIST_KIND_WITH_CONTENT);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.ModifyStyle(0, LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    m_pContent = new CViewInfo;
    if (!m_pContent->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, IDC_INFO_BROWSE_CONTENT,
                            NULL))
    {
        // A view deletes itself when its creation fails, so the pointer is only dropped; deleting
        // it here would free it twice.
        m_pContent = NULL;
    }
    else
    {
        // A frame normally makes this call for its views. This view is created by hand, without a
        // frame or a document, so it has to be made here.
        m_pContent->OnInitialUpdate();
    }
    if (m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP) &&
        m_toolBar.LoadToolBar(IDR_INFO_BROWSE_TOOLBAR))
    {
        // The grey state also blocks the command itself, because OnToolCommand asks the button
        // before it acts.
        m_toolBar.GetToolBarCtrl().EnableButton(ID_INFO_OPEN_BROWSER, FALSE);
    }
    m_tracker.m_pOwner = this;
    m_tracker.m_pFirst = &m_list;
    m_tracker.m_pSecond = m_pContent;
    m_tracker.m_dwFlags = 0;
    RecalcLayout();
    SetTimer(INFOBROWSE_TIMER, INFOBROWSE_TIMER_MS, NULL);
    if (m_nTemplate == IDD_INFO_BROWSE)
        ShowWindow(SW_SHOW);
    // FALSE tells the dialog manager not to put the focus on the first control.
    return FALSE;
}

void CDlgKqInfoDataBrowse::PostNcDestroy()
{
    // A text delivered while the window was going waits for nobody.
    DropInfoPageText(m_hWndGone);
    CPimBaseDialog::PostNcDestroy();
    // The free-standing browser goes with its window; one whose window was
    // never made is deleted by its maker, which finds it without a window.
    if (m_nTemplate == IDD_INFO_BROWSE && m_hWndGone != NULL)
        delete this;
}

// Left empty so that Enter does not end the dialog: the default handler would call EndDialog,
// which only hides a modeless window and does not destroy it.
void CDlgKqInfoDataBrowse::OnOK()
{
}

void CDlgKqInfoDataBrowse::OnCancel()
{
    if (m_nTemplate == IDD_INFO_BROWSE)
    {
        // DestroyWindow ends in PostNcDestroy, which deletes this object, so no member may be
        // touched after it.
        DestroyWindow();
        return;
    }
    // The page form's Escape is its page view's.
    CWnd* pOwner = m_pOwnerView != NULL && m_pOwnerView->GetSafeHwnd() != NULL ? m_pOwnerView : GetParent();
    if (pOwner != NULL)
        pOwner->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
}

// Width of "A" in the dialog's font, the unit for the column widths; 6 stands in when the
// measurement gives nothing. The old font goes back into the DC before the DC is released.
int CDlgKqInfoDataBrowse::CharWidth()
{
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(GetFont());
    const int nWidth = dc.GetTextExtent("A", 1).cx;
    dc.SelectObject(pOld);
    return nWidth > 0 ? nWidth : 6;
}

// Text height of the dialog's font plus 6, with 12 as the fallback height. A height of 12 gives
// 18, and RecalcLayout adds 3 more, so the title row is then 21 high.
int CDlgKqInfoDataBrowse::RowHeight()
{
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(GetFont());
    const int nHeight = dc.GetTextExtent("A", 1).cy;
    dc.SelectObject(pOld);
    return (nHeight > 0 ? nHeight : 12) + 6;
}

// Stacks the list, the title row with the toolbar at its right, and the content from top to
// bottom. With a client height of 500, a list height of 100 and a title row of 21, the list takes
// 0 to 100, the row 100 to 121 and the content 121 to 500.
void CDlgKqInfoDataBrowse::RecalcLayout()
{
    if (m_list.m_hWnd == NULL || m_title.m_hWnd == NULL || m_pContent == NULL || m_pContent->m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int W = rcClient.Width(), H = rcClient.Height();
    const int r = RowHeight();
    // At least one pane stays visible: hiding the list forces the content on, which then fills the
    // whole client area.
    if (!m_nListShown)
    {
        m_list.ShowWindow(SW_HIDE);
        m_title.ShowWindow(SW_HIDE);
        m_nContentShown = 1;
    }
    // A layout that changes nothing costs nothing: the list kind (which
    // rebuilds the row images), the windows' places and the column widths
    // are set only when they differ.
    const BYTE nKind = m_nContentShown ? LIST_KIND_WITH_CONTENT : LIST_KIND_ALONE;
    if (m_list.GetListType() != nKind)
        m_list.SetListType(nKind);
    if (m_nListShown)
        m_list.ShowWindow(SW_SHOW);
    m_pContent->ShowWindow(m_nContentShown ? SW_SHOW : SW_HIDE);
    int nTop;
    // The stored height is used once, for the first complete layout. Later layouts read the list's
    // present height instead, so a split the user has moved survives a change of the window's
    // size.
    if (m_bUseStoredTop)
    {
        nTop = m_geometry[GEOMETRY_TOP_CY];
        m_bUseStoredTop = 0;
    }
    else
    {
        CRect rcList;
        m_list.GetWindowRect(&rcList);
        nTop = rcList.Height();
    }
    if (!m_nContentShown)
        nTop = H;
    // A hidden list is placed with height 0, so when it is shown again there is no height to read
    // back and the one in the profile is used.
    if (nTop <= 0)
        nTop = (int)AfxGetApp()->GetProfileInt(GEOMETRY_SECTION, "sizeTopCtrlCY", 100);
    // Keeps the title row inside the window. With a height of 300 and a row of 21, a list height
    // of 400 is cut to 279 and the content gets no height; a window lower than the row gives the
    // list 0.
    if (m_nContentShown && nTop > H - (r + 3))
        nTop = H - (r + 3) > 0 ? H - (r + 3) : 0;
    const int nListHeight = m_nListShown ? nTop : 0;
    PlaceChild(m_list, CRect(0, 0, W, nListHeight));
    const int nRow = m_nListShown ? r + 3 : 0;
    PlaceChild(m_title, CRect(0, nListHeight, W - INFOBROWSE_TOOLBAR_WIDTH, nListHeight + nRow));
    if (m_toolBar.m_hWnd != NULL)
        PlaceChild(m_toolBar, CRect(W - INFOBROWSE_TOOLBAR_WIDTH, nListHeight, W, nListHeight + nRow));
    // std::max keeps the content from getting a negative height when the window is lower than the
    // title row.
    if (m_nListShown)
        PlaceChild(*m_pContent, CRect(0, nListHeight + nRow, W, std::max(H, nListHeight + nRow)));
    else
        PlaceChild(*m_pContent, CRect(0, 0, W, H));
    if (m_nListShown)
    {
        CHeaderCtrl* pHeader = m_list.GetHeaderCtrl();
        const int nColumns = pHeader != NULL ? pHeader->GetItemCount() : 0;
        if (nColumns < 2)
        {
            if (nColumns == 1)
                SetColumnWidthIfNew(m_list, 0, W - 30);
        }
        else
        {
            // Columns after the first are 12 characters wide and the first takes the rest, but
            // never less than they have. With a character width of 6 and four columns, c is 72: a
            // client width of 500 gives 500 - 30 - 216 = 254, while 300 would give 54 and is
            // raised to 72.
            const int c = 12 * CharWidth();
            for (int i = 1; i < nColumns; ++i)
                SetColumnWidthIfNew(m_list, i, c);
            const int nFirst = W - 30 - (nColumns - 1) * c;
            SetColumnWidthIfNew(m_list, 0, nFirst > c ? nFirst : c);
        }
    }
    m_title.ShowWindow(m_nListShown && m_nContentShown ? SW_SHOW : SW_HIDE);
    m_title.Invalidate();
}

BOOL CDlgKqInfoDataBrowse::OnEraseBkgnd(CDC* pDC)
{
    const BOOL bResult = CPimBaseDialog::OnEraseBkgnd(pDC);
    if (m_title.m_hWnd != NULL)
    {
        CRect rcTitle;
        m_title.GetWindowRect(&rcTitle);
        ScreenToClient(&rcTitle);
        // The title ends where the toolbar begins, so its right edge is the left edge of the strip
        // painted in the button colour behind the toolbar.
        pDC->FillSolidRect(rcTitle.right, rcTitle.top, INFOBROWSE_TOOLBAR_WIDTH, rcTitle.Height(),
                           ::GetSysColor(COLOR_BTNFACE));
    }
    return bResult;
}

void CDlgKqInfoDataBrowse::OnMouseMove(UINT nFlags, CPoint point)
{
    m_tracker.OnMouseMove(nFlags, point);
    CPimBaseDialog::OnMouseMove(nFlags, point);
}

void CDlgKqInfoDataBrowse::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsPageForm())
        ActivateOwnerView();
    m_tracker.OnLButtonDown(nFlags, point);
    CPimBaseDialog::OnLButtonDown(nFlags, point);
}

void CDlgKqInfoDataBrowse::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_tracker.OnLButtonUp(nFlags, point, this);
    CPimBaseDialog::OnLButtonUp(nFlags, point);
}

// Shifts the split by the signed distance in lParam, for all panes alike, without a new layout.
// The result is not stored in a member: the next RecalcLayout reads it back from the list's
// height.
LRESULT CDlgKqInfoDataBrowse::OnPaneMoved(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0 || m_list.m_hWnd == NULL)
        return 0;
    const int nDistance = (int)lParam;
    CPaneSizeTracker::MoveControl(&m_list, nDistance, 1, false);
    CPaneSizeTracker::MoveControl(&m_title, nDistance, 2, false);
    if (m_toolBar.m_hWnd != NULL)
        CPaneSizeTracker::MoveControl(&m_toolBar, nDistance, 2, false);
    if (m_pContent != NULL)
        CPaneSizeTracker::MoveControl(m_pContent, nDistance, 0, false);
    Invalidate();
    return 0;
}

void CDlgKqInfoDataBrowse::OnSize(UINT nType, int cx, int cy)
{
    CPimBaseDialog::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CDlgKqInfoDataBrowse::LoadGeometry()
{
    // GetProfileInt returns an unsigned number; the cast makes it signed again, as the window's
    // left and top may be negative on a desktop with several screens.
    for (int i = 0; i < 8; ++i)
        m_geometry[i] = (int)AfxGetApp()->GetProfileInt(GEOMETRY_SECTION, GEOMETRY_KEYS[i], GEOMETRY_DEFAULTS[i]);
}

void CDlgKqInfoDataBrowse::SaveGeometry()
{
    // The page form's size is set by its host and must not overwrite the browser's stored values.
    // A minimised window is skipped because its rectangle is not the one to restore.
    if (m_nTemplate != IDD_INFO_BROWSE || IsIconic())
        return;
    CRect rcWindow, rcList, rcContent;
    GetWindowRect(&rcWindow);
    m_list.GetWindowRect(&rcList);
    if (m_pContent != NULL && m_pContent->m_hWnd != NULL)
        m_pContent->GetWindowRect(&rcContent);
    const int values[8] = {rcWindow.left, rcWindow.top, rcWindow.Width(), rcWindow.Height(),
                           rcList.Width(), rcList.Height(), rcContent.Width(), rcContent.Height()};
    for (int i = 0; i < 8; ++i)
    {
        // With the content hidden the list fills the client area. Storing that height would lose
        // the split, so the earlier value stays in the profile.
        if (i == GEOMETRY_TOP_CY && !m_nContentShown)
            continue;
        AfxGetApp()->WriteProfileInt(GEOMETRY_SECTION, GEOMETRY_KEYS[i], values[i]);
    }
}

void CDlgKqInfoDataBrowse::OnDestroy()
{
    // By the time PostNcDestroy runs, m_hWnd is already NULL. The copy lets it drop a late page
    // text and tells it that a window once existed.
    m_hWndGone = m_hWnd;
    DropInfoPageText(m_hWnd);
    KillTimer(INFOBROWSE_TIMER);
    // Must run here: a parent gets WM_DESTROY before its children are destroyed, so the panes can
    // still be measured.
    SaveGeometry();
    CPimBaseDialog::OnDestroy();
    if (m_ppClear != NULL && *m_ppClear == this)
        *m_ppClear = NULL;
}

void CDlgKqInfoDataBrowse::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != INFOBROWSE_TIMER)
    {
        CPimBaseDialog::OnTimer(nIDEvent);
        return;
    }
    if (!IsIconic())
        RefreshFeatured();
}

// Asks again for the index this browser was filled from, at each timer tick while the window is
// not minimised. The request goes out through the active child frame; without one, this tick is
// skipped.
void CDlgKqInfoDataBrowse::RefreshFeatured()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return;
    // The tree file decides the request type: "secrettree.ini", in upper or lower case, gives
    // 0x0501 and any other name, an empty one included, 0x0502.
    const WORD wType = m_strTreeFile.CompareNoCase("secrettree.ini") == 0 ? 0x0501 : 0x0502;
    int nLength = 0;
    BYTE* pPacket = BuildInfoRequest(NULL, AdvanceRequestIndex(1), nLength, wType, "%s特色资讯路径",
                                     (long)AddressToField32(this), NULL, m_strSection, m_strEntry, m_strTreeFile);
    // The length is tested before nOption is written, so that the write stays inside the packet.
    if (pPacket != NULL && nLength >= (int)sizeof(PacketHead))
    {
        PacketHead* pHead = (PacketHead*)pPacket;
        pHead->nOption = 1;
        pFrame->SendPacket(pPacket, nLength, 5, 0);
    }
    // The packet remains this method's to free, sent or not; delete[] on NULL does nothing.
    delete[] pPacket;
}

BOOL CDlgKqInfoDataBrowse::PreTranslateMessage(MSG* pMsg)
{
    // Marked keys and F1 to F12 are used up here even when OnKeyDownKey finds no frame to pass
    // them to, so the dialog's own key handling does not see them.
    if (pMsg->message == WM_KEYDOWN &&
        (pMsg->lParam == WIZARD_KEY_MARK || (pMsg->wParam >= VK_F1 && pMsg->wParam <= VK_F12)))
    {
        OnKeyDownKey(pMsg);
        return TRUE;
    }
    // A code, a pinyin abbreviation or a number typed here opens the
    // keyboard wizard with this window as its target.
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && OpenKeyboardWizardForKey(this, pMsg) != NULL)
        return TRUE;
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

// Takes a choice from the keyboard wizard. A choice of kind DRAG_KIND_POSTED belongs to the
// receiver: it is deleted here, or goes on to the frame together with the message, which is why
// nothing is deleted on that path. For other kinds the object stays the sender's.
LRESULT CDlgKqInfoDataBrowse::OnWizardChoice(WPARAM wParam, LPARAM lParam)
{
    DragDataParam* pChoice = (DragDataParam*)lParam;
    if (pChoice == NULL)
        return 0;
    const bool bPosted = pChoice->lKind == DRAG_KIND_POSTED;
    if (wParam == WIZARD_KEY_MARK)
    {
        LastWizardChoice().CopyFrom(pChoice);
        if (bPosted)
            delete pChoice;
        // The Enter is not posted but handled at once by a direct call, so LastWizardChoice still
        // holds the text copied above when OnKeyDownKey reads it.
        MSG msg = {m_hWnd, WM_KEYDOWN, VK_RETURN, WIZARD_KEY_MARK, 0, {0, 0}};
        OnKeyDownKey(&msg);
        return 1;
    }
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame != NULL && pFrame->GetSafeHwnd() != NULL)
        return pFrame->SendMessage(g_nMsgCompileDragData, wParam, lParam);
    if (bPosted)
        delete pChoice;
    return 0;
}

void CDlgKqInfoDataBrowse::OnKeyDownKey(MSG* pMsg)
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return;
    WPARAM wKey = pMsg->wParam;
    // The keyboard wizard's choice reaches this window as an injected Enter;
    // its text "01" to "06" stands for F1 to F6, any other two-character
    // number is dropped, and the rest (a security) is the page view's Enter.
    if (pMsg->lParam == WIZARD_KEY_MARK && wKey == VK_RETURN)
    {
        const char* pszText = LastWizardChoice().szText;
        // "03" gives VK_F1 + 3 - 1, which is VK_F3; "07" is dropped, and so are two letters, for
        // which atoi gives 0. A six-digit code skips this block and stays an Enter.
        if (strlen(pszText) == 2)
        {
            const int nNumber = atoi(pszText);
            if (nNumber < 1 || nNumber > 6)
                return;
            wKey = VK_F1 + nNumber - 1;
        }
    }
    // F12 becomes a command to the frame itself, so unlike the other keys it works without an
    // active view.
    if (wKey == VK_F12)
    {
        pFrame->SendMessage(WM_COMMAND, TRADING_ORDER_COMMAND, 0);
        return;
    }
    CWnd* pView = pFrame->GetActiveView();
    if (pView == NULL || pView->GetSafeHwnd() == NULL)
        return;
    pView->SetActiveWindow();
    // lParam goes on unchanged, so the view receives the wizard's mark along with the key.
    pView->SendMessage(WM_KEYDOWN, wKey, pMsg->lParam);
}

void CDlgKqInfoDataBrowse::OnToolCommand(UINT nID)
{
    // A grey button does nothing.
    if (m_toolBar.m_hWnd == NULL || !m_toolBar.GetToolBarCtrl().IsButtonEnabled(nID))
        return;
    // Find: a new local search dialog over this browser.
    if (nID == ID_INFO_FIND)
    {
        CDlgInfoSearch::Open(this);
        return;
    }
    const int nMark = m_list.GetSelectionMark();
    // The commands below, clearing included, do nothing unless the list has a marked row with an
    // item behind it. Find is handled before this test because it needs no row.
    if (nMark < 0 || GetRowItem(nMark) == NULL)
        return;
    switch (nID)
    {
    case ID_INFO_ADD_FAVOURITE:
        AddSelectedToFavorites();
        break;
    case ID_INFO_SAVE_AS:
        if (IsPageForm())
            MessageBox("无权保存。", "提示", MB_ICONINFORMATION);
        else
            SaveRowAs(GetRowItem(nMark));
        break;
    case ID_INFO_CLEAR_DATA:
        ClearFavoriteRows();
        break;
    default:
        break;
    }
}

// Adds the selected rows to the favourites file and, if at least one is there afterwards, tells
// the trees that show it. If none is, it ends without a message.
void CDlgKqInfoDataBrowse::AddSelectedToFavorites()
{
    BOOL bAdded = FALSE;
    for (POSITION pos = m_list.GetFirstSelectedItemPosition(); pos != NULL;)
        bAdded |= AddRowToFavorites(m_list.GetNextSelectedItem(pos));
    if (!bAdded)
        return;
    MessageBox("成功加入资讯收藏夹!", "提示", MB_ICONINFORMATION);
    // The main frame's information tree offers the file under its
    // favourites branch (once).
    DockBarHost* pHost = dynamic_cast<DockBarHost*>(AfxGetMainWnd());
    CDlgToolBarInfoTree* pBar =
        pHost != NULL ? DYNAMIC_DOWNCAST(CDlgToolBarInfoTree, FindDockBar(pHost->GetDockBarMap(), DOCKBAR_KIND_INFO_TREE))
                      : NULL;
    const CString strFile = GetInfoFavoritesDir("") + INFO_RECENT_FAVORITES_FILE;
    if (pBar != NULL && pBar->GetSafeHwnd() != NULL)
        pBar->AddInfoItem(INFO_FAVORITES_BRANCH, INFO_RECENT_FAVORITES_NAME, INFONODE_FAVOURITES, strFile, FALSE);
    // The information trees of the information pages refresh their
    // favourites branch: each tree tab that exists adds the node.
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return;
    // A local object is enough although the envelopes carry its address: SendMessage returns only
    // after the receiver has finished with it.
    InfoNodeOperation operation;
    operation.strParent = INFO_FAVORITES_BRANCH;
    operation.strName = INFO_RECENT_FAVORITES_NAME;
    operation.nKind = INFONODE_FAVOURITES;
    operation.strSecond = strFile;
    for (int nTab : {INFO_TAB_SECRET_TREE, INFO_TAB_INFO_TREE, INFO_TAB_STOCK_TREE})
    {
        InfoPageEnvelope envelope = {m_hWnd, 0, nTab, INFO_ENVELOPE_NO_CREATE, g_nMsgInfoModuleOperate,
                                     INFO_NODE_OPERATION_MESSAGE, (LPARAM)&operation};
        pFrame->SendMessage(g_nMsgInfoModuleOperate, INFO_ENVELOPE_ROUTE, (LPARAM)&envelope);
    }
}

BOOL CDlgKqInfoDataBrowse::AddRowToFavorites(int nRow)
{
    const InfoItem* pItem = GetRowItem(nRow);
    if (pItem == NULL)
        return FALSE;
    const CString strFile = GetInfoFavoritesDir("") + INFO_RECENT_FAVORITES_FILE;
    const InfoIndexRecord record = pItem->ToRecord();
    // The image kind tells what the row really holds: only a favourites row may be cast to
    // InfoFavoriteRecord. Its source and security come from the record itself, since the browser's
    // own members describe the list shown, not where each favourite came from.
    if (GetRowImage(nRow) == INFOBROWSE_IMAGE_FAVOURITE)
    {
        const InfoFavoriteRecord* pFavorite = (const InfoFavoriteRecord*)pItem;
        CString strKey, strSection, strEntry, strTree;
        ParseInfoSourceField(pFavorite->szSource, sizeof(pFavorite->szSource), strKey, strSection, strEntry, strTree);
        // A market type of 0 means the record names no security, and NULL is passed in place of
        // its key.
        const bool bKey = pFavorite->key.wMarketType != 0;
        AddInfoToFavorites(&record, bKey ? &pFavorite->key : NULL, strKey, strSection, strEntry, strTree, strFile);
    }
    else
    {
        AddInfoToFavorites(&record, m_pStock != NULL ? &m_pStock->m_key : NULL, m_strSourceKey, m_strSection,
                           m_strEntry, m_strTreeFile, strFile);
    }
    // Already there counts as added: the user finds it in the file.
    return IsInfoInFavorites(&record, strFile);
}

void CDlgKqInfoDataBrowse::StartPageFetch(const CString& strAddress)
{
    // A fetch already running keeps its address; this one is ignored.
    if (!BeginInfoPageFetch(strAddress))
        return;
    // BeginInfoPageFetch has marked a fetch as running, and normally the thread ends it. If no
    // thread starts, it must be ended here, or later fetches would all be refused.
    if (AfxBeginThread(&CDlgKqInfoDataBrowse::FetchPageThread, (LPVOID)m_hWnd) == NULL)
        EndInfoPageFetch();
}

UINT AFX_CDECL CDlgKqInfoDataBrowse::FetchPageThread(LPVOID pParam)
{
    // The thread gets the window handle and not the object, because the browser may be deleted
    // while the page is loading; it touches no member of the class.
    const HWND hBrowser = (HWND)pParam;
    CString strText;
    // The browser's UI thread takes the text; a browser gone meanwhile
    // leaves nothing waiting.
    if (FetchInfoPageText(GetInfoPageFetchAddress(), strText))
        DeliverInfoPageText(hBrowser, INFOBROWSE_WM_PAGE_TEXT, strText);
    // Reached after a failed fetch as well, so that the next StartPageFetch is let in again.
    EndInfoPageFetch();
    return 0;
}

LRESULT CDlgKqInfoDataBrowse::OnPageText(WPARAM, LPARAM)
{
    CString strText;
    // The message carries no text; it only says that one is waiting for this window. If it has
    // been dropped or taken already, there is nothing to show and the answer is 0.
    if (!TakeInfoPageText(m_hWnd, strText))
        return 0;
    ShowNewsTexts(strText);
    return 1;
}

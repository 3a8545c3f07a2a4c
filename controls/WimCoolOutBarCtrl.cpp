// CWimCoolOutBarCtrl: folders, geometry, painting, the mouse and the menu.
#include "controls/WimCoolOutBarCtrl.h"
#include "controls/TreeSelectionColors.h"
#include "controls/ControlsRes.h"
#include "fw/Bitmap.h"
#include "fw/ClientDC.h"
#include "fw/PaintDC.h"

namespace {

// Stacks folder bars in a window and fills the space below the selected one with that folder's
// child window or its list of icons. Folders own their items, while child windows and image lists
// are not deleted here. Positions are computed anew from m_nSelFolder, m_bAllBars and
// m_nFirstItem, and painting and HitTest share them, so what is drawn is what is hit. Painting
// also sets the flags and rectangles of the scroll arrows, which the mouse code reads later. Bar
// and item presses run in a capture loop, and results reach the owner as OUTBAR_NOTIFY messages.
enum
{
    TIMER_HOVER = 1,
    TIMER_SCROLL = 2,
    HOVER_INTERVAL = 100,
    SCROLL_INTERVAL = 300,
    SMALL_ICON = 16,
    LARGE_ICON = 32,
    BOX_SIZE = 14,
};

// TransparentBlt leaves out only pixels of exactly this colour, so it has to match the background
// of the two box bitmaps.
const COLORREF BOX_MASK = RGB(214, 211, 206);

// The 14 x 14 box at the right end of a folder bar.
CRect FolderBox(const RECT& rcFolder)
{
    // For a bar from x 0 to 200 with its top at 44 the box spans 179 to 193 across and 49 to 63
    // down. Drawing and HitTest both take it from here.
    return CRect(rcFolder.right - 21, rcFolder.top + 5, rcFolder.right - 7, rcFolder.top + 19);
}

// Draws the bitmap resource with the key colour left out; FALSE when it
// cannot be loaded.
BOOL DrawMaskedBitmap(CDC* pDC, UINT nID, int x, int y, COLORREF crMask)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(nID))
        return FALSE;
    BITMAP bm;
    bitmap.GetBitmap(&bm);
    CDC dcBitmap;
    dcBitmap.CreateCompatibleDC(pDC);
    CBitmap* pOld = dcBitmap.SelectObject(&bitmap);
    pDC->TransparentBlt(x, y, bm.bmWidth, bm.bmHeight, &dcBitmap, 0, 0, bm.bmWidth, bm.bmHeight, crMask);
    // The bitmap is taken out of the DC before both are destroyed; a bitmap still selected cannot
    // be deleted.
    dcBitmap.SelectObject(pOld);
    return TRUE;
}

} // namespace

IMPLEMENT_DYNCREATE(CWimCoolOutBarCtrl, CWnd)

BEGIN_MESSAGE_MAP(CWimCoolOutBarCtrl, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(OUTBAR_NOTIFY, OnLabelEditEnd)
    ON_COMMAND_RANGE(OUTBAR_CMD_OPEN, OUTBAR_CMD_LAST, OnMenuCommand)
    ON_UPDATE_COMMAND_UI_RANGE(OUTBAR_CMD_OPEN, OUTBAR_CMD_LAST, OnUpdateMenuCommand)
END_MESSAGE_MAP()

CWimCoolOutBarCtrl::Folder::~Folder()
{
    // The cast gives delete the real type, so the item's string is released too. The child window
    // is left alone.
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        delete (Item*)items[i];
}

// m_nSelFolder starts at 0 although there is no folder yet, so the first folder added is the
// selected one. The indexes that can mean "none" start at -1.
CWimCoolOutBarCtrl::CWimCoolOutBarCtrl()
    : m_crBackground(RGB(0, 0, 0)), m_crFolderLine(RGB(0, 0, 0)), m_crText(::GetSysColor(COLOR_WINDOW)),
      m_crFace(::GetSysColor(COLOR_BTNFACE)), m_crLight(::GetSysColor(COLOR_3DLIGHT)),
      m_crHighlight(::GetSysColor(COLOR_BTNHIGHLIGHT)), m_crShadow(::GetSysColor(COLOR_BTNSHADOW)),
      m_crDkShadow(::GetSysColor(COLOR_3DDKSHADOW)), m_nFolderHeight(22), m_nSmallIconTextGap(4),
      m_nLargeIconTextGap(3), m_nSmallItemGap(10), m_nLargeItemGap(8), m_nSmallLeftMargin(5),
      m_nSmallTopMargin(5), m_nAnimationDelay(5), m_bAllBars(TRUE), m_bUpArrow(0), m_bDownArrow(0),
      m_bUpPressed(0), m_bDownPressed(0), m_rcUpArrow(0, 0, 0, 0), m_rcDownArrow(0, 0, 0, 0), m_bTracking(0),
      m_nHitType(0), m_nHitIndex(0), m_nLastSelItem(-1), m_dwFlags(OUTBAR_DEFAULT_FLAGS),
      m_nHighlightFolder(-1), m_nFirstItem(0), m_nHighlightItem(-1), m_nSelFolder(0), m_pLargeImageList(NULL),
      m_pSmallImageList(NULL)
{
    m_hHandCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_HAND_CURSOR));
    m_pBlackPen = new CPen(PS_SOLID, 1, RGB(0, 0, 0));
}

CWimCoolOutBarCtrl::~CWimCoolOutBarCtrl()
{
    // Deleting a folder deletes its items through its own destructor. The image lists set from
    // outside are not touched, so whoever set them still has to free them.
    for (INT_PTR i = 0; i < m_folders.GetSize(); ++i)
        delete (Folder*)m_folders[i];
    m_folders.RemoveAll();
    delete m_pBlackPen;
}

BOOL CWimCoolOutBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID, DWORD dwFlags)
{
    // Stored before the window is made, because creation already sends messages to this object.
    m_dwFlags = dwFlags;
    // The class has no background brush: OnPaint covers the whole client area itself.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
    return CWnd::CreateEx(WS_EX_STATICEDGE, lpszClass, NULL, dwStyle | WS_CHILD, rect, pParent, nID);
}

// --- Folders and items ---------------------------------------------------------------------

CWimCoolOutBarCtrl::Folder* CWimCoolOutBarCtrl::FolderAt(int nFolder) const
{
    // Any negative index stands for the selected folder. In an empty bar m_nSelFolder is 0, which
    // is not below the size 0, so the answer is NULL and callers must test for it.
    if (nFolder < 0)
        nFolder = m_nSelFolder;
    return nFolder < m_folders.GetSize() ? (Folder*)m_folders[nFolder] : NULL;
}

// Item indexes count within the selected folder only; the item getters and setters all go through
// here and so cannot reach another folder's items.
CWimCoolOutBarCtrl::Item* CWimCoolOutBarCtrl::ItemAt(int nIndex) const
{
    Folder* pFolder = FolderAt(-1);
    if (pFolder == NULL || nIndex < 0 || nIndex >= pFolder->items.GetSize())
        return NULL;
    return (Item*)pFolder->items[nIndex];
}

int CWimCoolOutBarCtrl::AddFolder(LPCTSTR lpszName, DWORD dwData)
{
    Folder* pFolder = new Folder;
    pFolder->strName = lpszName != NULL ? lpszName : "";
    pFolder->dwData = dwData;
    pFolder->pLargeImages = pFolder->pSmallImages = NULL;
    pFolder->pChild = NULL;
    // Folders are added at the end, so the indexes of the existing ones stay valid.
    const int nIndex = (int)m_folders.Add(pFolder);
    if (m_hWnd != NULL)
        Invalidate();
    return nIndex;
}

int CWimCoolOutBarCtrl::AddFolderBar(LPCTSTR lpszName, CWnd* pChild, DWORD dwData, CWnd* pNewParent)
{
    const int nIndex = AddFolder(lpszName, dwData);
    Folder* pFolder = FolderAt(nIndex);
    pFolder->pChild = pChild;
    // The new parent is set before the child is placed, since SetWindowPos takes coordinates
    // relative to the parent.
    if (pChild != NULL && pNewParent != NULL && pChild->m_hWnd != NULL && pNewParent->m_hWnd != NULL)
        pChild->SetParent(pNewParent);
    if (pChild != NULL && pChild->m_hWnd != NULL)
    {
        // The first folder of an empty bar gets index 0, equal to m_nSelFolder, and its child
        // shows at once. While the bar has no window even that child is hidden; OnSize places and
        // shows it later.
        if (nIndex == m_nSelFolder && m_hWnd != NULL)
            PlaceSelectedChild();
        else
            pChild->ShowWindow(SW_HIDE);
    }
    return nIndex;
}

int CWimCoolOutBarCtrl::InsertItem(int nFolder, int nIndex, LPCTSTR lpszName, int nImage, DWORD dwData)
{
    // Negative indexes are refused here, although FolderAt would take them as the selected folder.
    if (nFolder < 0 || nFolder >= GetFolderCount())
        return -1;
    Folder* pFolder = FolderAt(nFolder);
    Item* pItem = new Item;
    pItem->nImage = nImage;
    pItem->strName = lpszName != NULL ? lpszName : "";
    pItem->dwData = dwData;
    // An index outside the list means "at the end": with 3 items, -1 and 7 both become 3. The
    // index really used is returned.
    if (nIndex < 0 || nIndex > pFolder->items.GetSize())
        nIndex = (int)pFolder->items.GetSize();
    pFolder->items.InsertAt(nIndex, pItem);
    if (m_hWnd != NULL && nFolder == m_nSelFolder)
        Invalidate();
    return nIndex;
}

void CWimCoolOutBarCtrl::RemoveFolder(int nFolder)
{
    if (nFolder < 0 || nFolder >= GetFolderCount())
        return;
    Folder* pFolder = FolderAt(nFolder);
    // The child is only hidden, not destroyed; it has to be done while the folder record still
    // exists.
    if (pFolder->pChild != NULL && pFolder->pChild->m_hWnd != NULL)
        pFolder->pChild->ShowWindow(SW_HIDE);
    delete pFolder;
    m_folders.RemoveAt(nFolder);
    // Keeps the selection on the same folder when an earlier one goes: with 2 selected, removing 1
    // gives 1. Removing the selected folder 2 selects the one before it, and removing a selected
    // folder 0 leaves 0, now the folder that followed.
    if (m_nSelFolder >= nFolder && m_nSelFolder > 0)
        m_nSelFolder--;
    // The selected folder may be another one now, so its scroll position and last clicked item
    // start afresh.
    m_nFirstItem = 0;
    m_nLastSelItem = -1;
    if (m_hWnd != NULL)
    {
        PlaceSelectedChild();
        Invalidate();
    }
}

void CWimCoolOutBarCtrl::RemoveItem(int nIndex)
{
    Folder* pFolder = FolderAt(-1);
    if (pFolder == NULL || nIndex < 0 || nIndex >= pFolder->items.GetSize())
        return;
    delete (Item*)pFolder->items[nIndex];
    pFolder->items.RemoveAt(nIndex);
    if (m_nLastSelItem == nIndex)
        m_nLastSelItem = -1;
    if (m_hWnd != NULL)
        Invalidate();
}

int CWimCoolOutBarCtrl::GetItemCount() const
{
    Folder* pFolder = FolderAt(-1);
    return pFolder != NULL ? (int)pFolder->items.GetSize() : 0;
}

CWnd* CWimCoolOutBarCtrl::GetFolderChild(int nFolder) const
{
    Folder* pFolder = FolderAt(nFolder);
    return pFolder != NULL ? pFolder->pChild : NULL;
}

DWORD CWimCoolOutBarCtrl::GetFolderData(int nFolder) const
{
    // 0 is also the answer for a folder that does not exist, so it cannot be told from stored data
    // of 0.
    Folder* pFolder = FolderAt(nFolder);
    return pFolder != NULL ? pFolder->dwData : 0;
}

CString CWimCoolOutBarCtrl::GetFolderText(int nFolder) const
{
    Folder* pFolder = FolderAt(nFolder);
    return pFolder != NULL ? pFolder->strName : CString();
}

void CWimCoolOutBarCtrl::SetFolderText(int nFolder, LPCTSTR lpszText)
{
    Folder* pFolder = FolderAt(nFolder);
    if (pFolder == NULL)
        return;
    pFolder->strName = lpszText != NULL ? lpszText : "";
    if (m_hWnd != NULL)
        Invalidate();
}

DWORD CWimCoolOutBarCtrl::GetItemData(int nIndex) const
{
    Item* pItem = ItemAt(nIndex);
    return pItem != NULL ? pItem->dwData : 0;
}

void CWimCoolOutBarCtrl::SetItemData(int nIndex, DWORD dwData)
{
    if (Item* pItem = ItemAt(nIndex))
        pItem->dwData = dwData;
}

int CWimCoolOutBarCtrl::GetItemImage(int nIndex) const
{
    Item* pItem = ItemAt(nIndex);
    // -1 for a missing item; DrawItem likewise draws no icon for a negative image number.
    return pItem != NULL ? pItem->nImage : -1;
}

void CWimCoolOutBarCtrl::SetItemImage(int nIndex, int nImage)
{
    if (Item* pItem = ItemAt(nIndex))
    {
        pItem->nImage = nImage;
        if (m_hWnd != NULL)
            Invalidate();
    }
}

CString CWimCoolOutBarCtrl::GetItemText(int nIndex) const
{
    Item* pItem = ItemAt(nIndex);
    return pItem != NULL ? pItem->strName : CString();
}

void CWimCoolOutBarCtrl::SetItemText(int nIndex, LPCTSTR lpszText)
{
    if (Item* pItem = ItemAt(nIndex))
    {
        pItem->strName = lpszText != NULL ? lpszText : "";
        if (m_hWnd != NULL)
            Invalidate();
    }
}

CImageList* CWimCoolOutBarCtrl::SetImageList(CImageList* pList, int nType)
{
    // Type 1 is the small list and 2 the large one; another type changes nothing and gives NULL.
    // The previous list is handed back, not deleted, and the bar is not repainted here.
    CImageList* pOld = NULL;
    if (nType == 1)
        pOld = m_pSmallImageList, m_pSmallImageList = pList;
    else if (nType == 2)
        pOld = m_pLargeImageList, m_pLargeImageList = pList;
    return pOld;
}

CImageList* CWimCoolOutBarCtrl::GetImageList(int nType) const
{
    return nType == 1 ? m_pSmallImageList : nType == 2 ? m_pLargeImageList : NULL;
}

CImageList* CWimCoolOutBarCtrl::ImagesOf(const Folder* pFolder) const
{
    // A folder's own list goes before the bar's common one, for each icon size separately. The
    // result can still be NULL, which DrawItem tests.
    if (IsSmallIconView())
        return pFolder != NULL && pFolder->pSmallImages != NULL ? pFolder->pSmallImages : m_pSmallImageList;
    return pFolder != NULL && pFolder->pLargeImages != NULL ? pFolder->pLargeImages : m_pLargeImageList;
}

void CWimCoolOutBarCtrl::SetSmallIconView(BOOL bSmall)
{
    if (bSmall)
        m_dwFlags |= OUTBAR_SMALL_ICONS;
    else
        m_dwFlags &= ~OUTBAR_SMALL_ICONS;
    // Item heights differ between the views, so the list starts again at its first item.
    m_nFirstItem = 0;
    if (m_hWnd != NULL)
    {
        // Only the content area depends on the icon size; the folder bars need no repaint.
        CRect rcInside;
        GetInsideRect(&rcInside);
        InvalidateRect(&rcInside);
    }
}

// --- Geometry ---------------------------------------------------------------------------------

BOOL CWimCoolOutBarCtrl::GetFolderRect(int nFolder, RECT* pRect) const
{
    const int nCount = GetFolderCount();
    if (nFolder < 0 || nFolder >= nCount || m_hWnd == NULL)
        return FALSE;
    CRect rcClient;
    GetClientRect(&rcClient);
    // With only one bar shown, it sits at the top, and the other folders have no rectangle. The
    // FALSE keeps them from being drawn, hit or highlighted.
    if (!m_bAllBars)
    {
        if (nFolder != m_nSelFolder)
            return FALSE;
        *pRect = CRect(rcClient.left, rcClient.top, rcClient.right, rcClient.top + m_nFolderHeight);
        return TRUE;
    }
    // Bars up to the selected one stack down from the top, the later ones up from the bottom. With
    // 5 folders, folder 1 selected, bars 22 high and a client height of 300, folder 1 spans 22 to
    // 44 and folder 3 spans 256 to 278.
    if (nFolder <= m_nSelFolder)
    {
        const int nTop = rcClient.top + nFolder * m_nFolderHeight;
        *pRect = CRect(rcClient.left, nTop, rcClient.right, nTop + m_nFolderHeight);
    }
    else
    {
        const int nBottom = rcClient.bottom - (nCount - nFolder - 1) * m_nFolderHeight;
        *pRect = CRect(rcClient.left, nBottom - m_nFolderHeight, rcClient.right, nBottom);
    }
    return TRUE;
}

void CWimCoolOutBarCtrl::GetInsideRect(RECT* pRect) const
{
    CRect rc(0, 0, 0, 0);
    if (m_hWnd != NULL)
        GetClientRect(&rc);
    const int nCount = GetFolderCount();
    if (nCount > 0)
    {
        // The space between the two stacks: in a client 300 high with 5 folders, bar height 22 and
        // folder 1 selected, it runs from 44 to 234. Without folders it is the whole client area.
        if (m_bAllBars)
        {
            rc.top += (m_nSelFolder + 1) * m_nFolderHeight;
            rc.bottom -= (nCount - m_nSelFolder - 1) * m_nFolderHeight;
        }
        else
            rc.top += m_nFolderHeight;
    }
    // A window too low for its bars gives an empty area instead of a reversed one: 4 bars with
    // folder 0 selected in a height of 50 give top 22 and bottom -16, which becomes 22.
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    *pRect = rc;
}

// The distance from one item to the next. With the constructor's gaps it is 16 + 10 = 26 for small
// icons and 32 + 3 + 16 + 8 = 59 for large ones, where 16 is the label's height.
int CWimCoolOutBarCtrl::ItemHeight() const
{
    if (IsSmallIconView())
        return SMALL_ICON + m_nSmallItemGap;
    return LARGE_ICON + m_nLargeIconTextGap + 16 + m_nLargeItemGap;
}

BOOL CWimCoolOutBarCtrl::GetItemRects(int nIndex, RECT* pIcon, RECT* pLabel) const
{
    // Items scrolled off above have no rectangles, and the outputs are left unset. Items below the
    // visible area still get theirs, so callers compare with the inside rectangle themselves.
    if (ItemAt(nIndex) == NULL || nIndex < m_nFirstItem)
        return FALSE;
    CRect rcInside;
    GetInsideRect(&rcInside);
    // Counted from the first visible item: with the area's top at 44, small icons and m_nFirstItem
    // 2, item 3 starts at 44 + 5 + 26 = 75. The same top margin serves both views.
    const int nTop = rcInside.top + m_nSmallTopMargin + (nIndex - m_nFirstItem) * ItemHeight();
    if (IsSmallIconView())
    {
        const int x = rcInside.left + m_nSmallLeftMargin;
        *pIcon = CRect(x, nTop, x + SMALL_ICON, nTop + SMALL_ICON);
        *pLabel = CRect(x + SMALL_ICON + m_nSmallIconTextGap, nTop, rcInside.right - 2, nTop + SMALL_ICON);
    }
    else
    {
        const int x = rcInside.left + (rcInside.Width() - LARGE_ICON) / 2;
        *pIcon = CRect(x, nTop, x + LARGE_ICON, nTop + LARGE_ICON);
        const int y = nTop + LARGE_ICON + m_nLargeIconTextGap;
        *pLabel = CRect(rcInside.left + 2, y, rcInside.right - 2, y + 16);
    }
    return TRUE;
}

int CWimCoolOutBarCtrl::HitTest(POINT pt, int* pIndex) const
{
    int nDummy = 0;
    if (pIndex == NULL)
        pIndex = &nDummy;
    *pIndex = -1;
    // The arrows lie over the items, so they are tested first. Their flags and rectangles are
    // those of the last paint; the index stays -1 for them.
    if (m_bUpArrow && m_rcUpArrow.PtInRect(pt))
        return OUTBAR_HIT_UP;
    if (m_bDownArrow && m_rcDownArrow.PtInRect(pt))
        return OUTBAR_HIT_DOWN;
    for (int i = 0; i < GetFolderCount(); ++i)
    {
        CRect rc;
        // A folder without a rectangle is skipped, which leaves just the selected bar when the
        // others are hidden.
        if (!GetFolderRect(i, &rc) || !rc.PtInRect(pt))
            continue;
        *pIndex = i;
        return FolderBox(rc).PtInRect(pt) ? OUTBAR_HIT_FOLDER_BOX : OUTBAR_HIT_FOLDER;
    }
    Folder* pFolder = FolderAt(-1);
    // A folder with a child window shows no items, so none can be hit, even if some were inserted.
    if (pFolder == NULL || pFolder->pChild != NULL)
        return OUTBAR_HIT_NONE;
    CRect rcInside;
    GetInsideRect(&rcInside);
    if (!rcInside.PtInRect(pt))
        return OUTBAR_HIT_NONE;
    for (int i = m_nFirstItem; i < (int)pFolder->items.GetSize(); ++i)
    {
        CRect rcIcon, rcLabel;
        GetItemRects(i, &rcIcon, &rcLabel);
        // Rows only go downwards, so no later item can be in view either.
        if (rcIcon.top > rcInside.bottom)
            break;
        // The gap between icon and label, and the gap between rows, belong to no item.
        if (rcIcon.PtInRect(pt) || rcLabel.PtInRect(pt))
        {
            *pIndex = i;
            return OUTBAR_HIT_ITEM;
        }
    }
    return OUTBAR_HIT_NONE;
}

void CWimCoolOutBarCtrl::PlaceSelectedChild()
{
    // Does nothing for a folder without a live child window, so it can be called after any change
    // of layout. Showing and resizing happen in the same call.
    CWnd* pChild = GetFolderChild(-1);
    if (pChild == NULL || pChild->m_hWnd == NULL || m_hWnd == NULL)
        return;
    CRect rcInside;
    GetInsideRect(&rcInside);
    pChild->SetWindowPos(NULL, rcInside.left, rcInside.top, rcInside.Width(), rcInside.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CWimCoolOutBarCtrl::Notify(WPARAM wCode, LPARAM lParam)
{
    // SendMessage waits for the owner's handler, which may call back into this bar; state has to
    // be up to date before the call.
    CWnd* pOwner = GetOwner();
    if (pOwner != NULL && pOwner->m_hWnd != NULL)
        pOwner->SendMessage(OUTBAR_NOTIFY, wCode, lParam);
}

// --- Selection and maximising -----------------------------------------------------------------

void CWimCoolOutBarCtrl::SetSelFolder(int nFolder)
{
    if (nFolder < 0 || nFolder >= GetFolderCount())
        return;
    // Looked up before m_nSelFolder changes, since -1 stands for the folder selected at this
    // moment. It is hidden before the animation draws over its place.
    CWnd* pOldChild = GetFolderChild(-1);
    if (pOldChild != NULL && pOldChild->m_hWnd != NULL && nFolder != m_nSelFolder)
        pOldChild->ShowWindow(SW_HIDE);
    // Animate needs the old selection as its start, so it runs before m_nSelFolder is set. Nothing
    // slides when only one bar is shown.
    if (nFolder != m_nSelFolder && (m_dwFlags & OUTBAR_ANIMATE) && m_nAnimationDelay >= 0 && m_hWnd != NULL &&
        IsWindowVisible() && m_bAllBars)
        Animate(m_nSelFolder, nFolder);
    m_nSelFolder = nFolder;
    m_nFirstItem = 0;
    m_nLastSelItem = -1;
    PlaceSelectedChild();
    // Sent after the child is in place, so the owner sees the finished change. It is sent also
    // when the folder was already selected.
    Notify(OUTBAR_FOLDER_CHANGED, nFolder);
    if (m_hWnd != NULL)
        Invalidate();
}

void CWimCoolOutBarCtrl::ToggleMaximize(int nFolder)
{
    // The box of another folder's bar first selects that folder, while all bars still count as
    // shown, so the change can be animated. Then the mode flips.
    if (m_bAllBars && nFolder >= 0 && nFolder < GetFolderCount() && nFolder != m_nSelFolder)
        SetSelFolder(nFolder);
    m_bAllBars = !m_bAllBars;
    PlaceSelectedChild();
    if (m_hWnd != NULL)
        Invalidate();
}

// The bars between the two folders slide one bar height per frame to
// their new places; the content area shows the face colour meanwhile.
void CWimCoolOutBarCtrl::Animate(int nFrom, int nTo)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nCount = GetFolderCount();
    const int h = m_nFolderHeight;
    // Only these bars change sides. Going from folder 1 to 3, bars 2 and 3 move up; going back,
    // the same two move down.
    const int nFirst = nFrom < nTo ? nFrom + 1 : nTo + 1;
    const int nLast = nFrom < nTo ? nTo : nFrom;
    // Start and end tops of the moving bars.
    auto topWhenSelected = [&](int nFolder, int nSel) {
        // The top of a bar for a given selection, by the same rule as GetFolderRect: bars up to
        // the selected one count from the top, the others from the bottom.
        return nFolder <= nSel ? rcClient.top + nFolder * h : rcClient.bottom - (nCount - nFolder) * h;
    };
    // All moving bars travel equally far, so the first one is enough to measure. With 4 bars of 22
    // in a height of 400 the distance is 400 - 88 = 312.
    const int nDistance = abs(topWhenSelected(nFirst, nFrom) - topWhenSelected(nFirst, nTo));
    CClientDC dc(this);
    CDC dcMem;
    dcMem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rcClient.Width(), rcClient.Height());
    CBitmap* pOld = dcMem.SelectObject(&bitmap);
    // Draws only the steps in between: for a distance of 312 and bars of 22 that is 14 frames, at
    // 22 to 308. The final place is left to the repaint that SetSelFolder asks for.
    for (int nMoved = h; nMoved < nDistance; nMoved += h)
    {
        dcMem.FillSolidRect(&rcClient, m_crFace);
        for (int i = 0; i < nCount; ++i)
        {
            int nTop = topWhenSelected(i, nFrom);
            if (i >= nFirst && i <= nLast)
                nTop += nFrom < nTo ? -nMoved : nMoved;
            DrawFolder(&dcMem, i, CRect(rcClient.left, nTop, rcClient.right, nTop + h), FALSE);
        }
        // Each frame is composed off screen and copied whole. GDI may batch its calls, so the
        // flush brings the frame to the screen before the pause begins.
        dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &dcMem, 0, 0, SRCCOPY);
        ::GdiFlush();
        ::Sleep((DWORD)m_nAnimationDelay);
    }
    dcMem.SelectObject(pOld);
}

// --- Painting ---------------------------------------------------------------------------------

BOOL CWimCoolOutBarCtrl::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, which avoids a flash before OnPaint copies its finished
    // picture.
    return TRUE;
}

void CWimCoolOutBarCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    // A bitmap of no size would be useless as a buffer, so an empty client area ends here; the
    // paint DC above has already validated the window.
    if (rcClient.IsRectEmpty())
        return;
    CDC dcMem;
    dcMem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rcClient.Width(), rcClient.Height());
    CBitmap* pOld = dcMem.SelectObject(&bitmap);
    dcMem.FillSolidRect(&rcClient, m_crFace);
    PaintAll(&dcMem);
    dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &dcMem, 0, 0, SRCCOPY);
    dcMem.SelectObject(pOld);
}

void CWimCoolOutBarCtrl::PaintAll(CDC* pDC)
{
    CRect rcInside;
    GetInsideRect(&rcInside);
    Folder* pSel = FolderAt(-1);
    // Behind a child window the area keeps the face colour that OnPaint filled in.
    if (pSel == NULL || pSel->pChild == NULL)
        pDC->FillSolidRect(&rcInside, m_crBackground);
    for (int i = 0; i < GetFolderCount(); ++i)
    {
        CRect rc;
        if (GetFolderRect(i, &rc))
            DrawFolder(pDC, i, rc, FALSE);
    }
    // Cleared before the items are drawn, because DrawItems sets them again only for a folder
    // without a child. Old values would leave HitTest finding arrows that are not on the screen.
    m_bUpArrow = m_bDownArrow = 0;
    if (pSel != NULL && pSel->pChild == NULL)
        DrawItems(pDC, rcInside);
}

void CWimCoolOutBarCtrl::DrawFolder(CDC* pDC, int nFolder, RECT rect, BOOL bPressed)
{
    Folder* pFolder = FolderAt(nFolder);
    if (pFolder == NULL)
        return;
    CRect rc(rect);
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_SCROLLBAR));
    CPen pen(PS_SOLID, 1, m_crFolderLine);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(rc.left, rc.top);
    pDC->LineTo(rc.right, rc.top);
    // The old pen goes back before the local one is destroyed at the end of the method.
    pDC->SelectObject(pOldPen);
    // The frame starts one row lower, so the separating line at the top stays visible.
    CRect rcFrame(rc.left, rc.top + 1, rc.right, rc.bottom);
    if (!bPressed)
        pDC->Draw3dRect(&rcFrame, m_crHighlight, m_crLight);
    else
    {
        pDC->Draw3dRect(&rcFrame, m_crDkShadow, m_crLight);
        rcFrame.DeflateRect(1, 1);
        pDC->Draw3dRect(&rcFrame, m_crHighlight, m_crFace);
    }
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CGdiObject* pOldFont = pDC->SelectStockObject(DEFAULT_GUI_FONT);
    const COLORREF crOld = pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    CRect rcText = rc;
    // Text moved by one pixel, together with the double frame, makes the bar look pushed in.
    if (bPressed)
        rcText.OffsetRect(1, 1);
    pDC->DrawText(pFolder->strName, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    pDC->SetTextColor(crOld);
    pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOldMode);
    const CRect rcBox = FolderBox(rc);
    // The picture tells what a click on the box would do: maximise while all bars are shown,
    // restore otherwise. If the bitmap cannot be loaded a plain edge marks the place.
    if (!DrawMaskedBitmap(pDC, m_bAllBars ? IDB_OUTBAR_MAXIMIZE : IDB_OUTBAR_RESTORE, rcBox.left, rcBox.top,
                          BOX_MASK))
        pDC->Draw3dRect(&rcBox, m_crShadow, m_crHighlight);
}

void CWimCoolOutBarCtrl::DrawItems(CDC* pDC, const RECT& rcInside)
{
    Folder* pFolder = FolderAt(-1);
    const int nCount = pFolder != NULL ? (int)pFolder->items.GetSize() : 0;
    // Saved so that the clip to the inside area can be undone; partly visible items must not spill
    // over the folder bars below.
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rcInside);
    // One before the first item, so the count is right even when not a single item fits.
    int nLastShown = m_nFirstItem - 1;
    for (int i = m_nFirstItem; i < nCount; ++i)
    {
        CRect rcIcon, rcLabel;
        GetItemRects(i, &rcIcon, &rcLabel);
        if (rcIcon.top >= rcInside.bottom)
            break;
        DrawItem(pDC, i);
        // An item counts as shown only when its label fits completely. With small icons in an area
        // 100 high, item 3 ends at 99 and counts, while item 4 would start at 109 and ends the
        // loop.
        if (rcLabel.bottom <= rcInside.bottom)
            nLastShown = i;
    }
    if ((m_dwFlags & OUTBAR_FRAME_LAST_ITEM) && m_nLastSelItem >= m_nFirstItem)
        DrawItemFrame(pDC, m_nLastSelItem, 2);
    pDC->RestoreDC(nSaved);
    // Scroll buttons when items are scrolled off or more follow.
    const int cx = ::GetSystemMetrics(SM_CXVSCROLL);
    // These flags and the rectangles below are also what HitTest, OnTimer and ScrollStep work with
    // until the next paint. With 5 items and item 3 the last one shown, 3 < 4 turns the down arrow
    // on.
    m_bUpArrow = m_nFirstItem > 0;
    m_bDownArrow = nLastShown < nCount - 1;
    m_rcUpArrow = CRect(rcInside.right - 5 - cx, rcInside.top + 5, rcInside.right - 5, rcInside.top + 5 + cx);
    m_rcDownArrow =
        CRect(rcInside.right - 5 - cx, rcInside.bottom - 5 - cx, rcInside.right - 5, rcInside.bottom - 5);
    if (m_bUpArrow)
        pDC->DrawFrameControl(&m_rcUpArrow, DFC_SCROLL, DFCS_SCROLLUP | (m_bUpPressed ? DFCS_PUSHED : 0));
    if (m_bDownArrow)
        pDC->DrawFrameControl(&m_rcDownArrow, DFC_SCROLL,
                              DFCS_SCROLLDOWN | (m_bDownPressed ? DFCS_PUSHED : 0));
}

void CWimCoolOutBarCtrl::DrawItem(CDC* pDC, int nIndex)
{
    Item* pItem = ItemAt(nIndex);
    CRect rcIcon, rcLabel;
    if (pItem == NULL || !GetItemRects(nIndex, &rcIcon, &rcLabel))
        return;
    CImageList* pImages = ImagesOf(FolderAt(-1));
    // An item without a usable image list or with a negative image number shows its label alone.
    if (pImages != NULL && pImages->m_hImageList != NULL && pItem->nImage >= 0)
        pImages->Draw(pDC, pItem->nImage, rcIcon.TopLeft(), ILD_TRANSPARENT);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CGdiObject* pOldFont = pDC->SelectStockObject(DEFAULT_GUI_FONT);
    const COLORREF crOld = pDC->SetTextColor(m_crText);
    // Small view has one line cut with an ellipsis; large view wraps within a label 16 high, and
    // DrawText clips what does not fit.
    pDC->DrawText(pItem->strName, &rcLabel,
                  IsSmallIconView() ? (DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS)
                                    : (DT_CENTER | DT_WORDBREAK));
    pDC->SetTextColor(crOld);
    pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOldMode);
}

// nKind 0 raised (hover), 1 pushed, 2 the last clicked item's sunken frame.
void CWimCoolOutBarCtrl::DrawItemFrame(CDC* pDC, int nIndex, int nKind)
{
    CRect rcIcon, rcLabel;
    if (!GetItemRects(nIndex, &rcIcon, &rcLabel))
        return;
    // The frame's line runs on the outermost pixel, so one pixel stays free between it and the
    // icon.
    rcIcon.InflateRect(2, 2);
    if (nKind == 0)
        pDC->Draw3dRect(&rcIcon, m_crFace, m_crDkShadow);
    else
        pDC->Draw3dRect(&rcIcon, m_crDkShadow, m_crFace);
}

void CWimCoolOutBarCtrl::DrawFolderHover(CDC* pDC, int nFolder, BOOL bOn)
{
    CRect rc;
    if (!GetFolderRect(nFolder, &rc))
        return;
    // Leaves the separating line in the bar's top row alone, as DrawFolder does with its frame.
    rc.top += 1;
    if (bOn)
        pDC->Draw3dRect(&rc, m_crHighlight, m_crShadow);
    else
        pDC->Draw3dRect(&rc, m_crFace, m_crFace);
}

// --- Mouse ------------------------------------------------------------------------------------

BOOL CWimCoolOutBarCtrl::FocusInChild() const
{
    HWND hFocus = ::GetFocus();
    // The bar's own focus does not count, only that of a window inside it.
    return hFocus != NULL && hFocus != m_hWnd && ::IsChild(m_hWnd, hFocus);
}

void CWimCoolOutBarCtrl::ClearHover()
{
    if (m_nHighlightFolder < 0 && m_nHighlightItem < 0)
        return;
    m_nHighlightFolder = m_nHighlightItem = -1;
    KillTimer(TIMER_HOVER);
    // No paint routine draws the hover frames, so a plain repaint removes them.
    Invalidate(FALSE);
}

void CWimCoolOutBarCtrl::OnMouseMove(UINT, CPoint pt)
{
    int nIndex = -1;
    const int nHit = HitTest(pt, &nIndex);
    // While a window inside the bar has the focus, nothing lights up under the mouse.
    if (FocusInChild())
        return;
    CClientDC dc(this);
    const int nFolder = (nHit == OUTBAR_HIT_FOLDER || nHit == OUTBAR_HIT_FOLDER_BOX) ? nIndex : -1;
    if (nFolder != m_nHighlightFolder)
    {
        // The old bar's frame is overdrawn before the index changes, since afterwards it would no
        // longer be known which bar was lit.
        if (m_nHighlightFolder >= 0)
            DrawFolderHover(&dc, m_nHighlightFolder, FALSE);
        m_nHighlightFolder = nFolder;
        if (nFolder >= 0)
            DrawFolderHover(&dc, nFolder, TRUE);
    }
    int nItem = nHit == OUTBAR_HIT_ITEM ? nIndex : -1;
    // The last clicked item already carries a lasting sunken frame, so it gets no hover frame on
    // top.
    if ((m_dwFlags & OUTBAR_FRAME_LAST_ITEM) && nItem == m_nLastSelItem)
        nItem = -1;
    if (nItem != m_nHighlightItem)
    {
        if (m_nHighlightItem >= 0)
            Invalidate(FALSE);
        m_nHighlightItem = nItem;
        if (nItem >= 0)
            DrawItemFrame(&dc, nItem, 0);
    }
    // No mouse moves arrive once the pointer has left the window, so a timer looks for it. Setting
    // the same id again restarts that timer instead of adding another.
    if (m_nHighlightFolder >= 0 || m_nHighlightItem >= 0)
        SetTimer(TIMER_HOVER, HOVER_INTERVAL, NULL);
}

void CWimCoolOutBarCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_HOVER)
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        CRect rcClient;
        GetClientRect(&rcClient);
        // Asked in client coordinates each 100 ms; the highlight stays as long as the pointer is
        // anywhere in the client area.
        if (!rcClient.PtInRect(pt))
            ClearHover();
        return;
    }
    if (nIDEvent == TIMER_SCROLL)
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        const BOOL bUp = m_bUpPressed != 0;
        const CRect& rcButton = bUp ? m_rcUpArrow : m_rcDownArrow;
        const BOOL bShown = bUp ? m_bUpArrow : m_bDownArrow;
        // The last step brought the end of the list into view, or the first item back, and the
        // paint switched the arrow off. Scrolling ends here even though the button is still held.
        if (!bShown)
        {
            KillTimer(TIMER_SCROLL);
            m_bUpPressed = m_bDownPressed = 0;
            return;
        }
        // Sliding off the arrow with the button down pauses the scrolling; coming back goes on
        // with it, since the timer keeps running.
        if (rcButton.PtInRect(pt))
            ScrollStep(bUp);
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

void CWimCoolOutBarCtrl::ScrollStep(BOOL bUp)
{
    // Going down relies on m_bDownArrow from the last paint, which is off once the last item fits,
    // so the list cannot run past its end.
    if (bUp && m_nFirstItem > 0)
        m_nFirstItem--;
    else if (!bUp && m_bDownArrow)
        m_nFirstItem++;
    Invalidate(FALSE);
    // Paints at once, so that DrawItems has set the arrow flags anew before the next step tests
    // them.
    UpdateWindow();
}

void CWimCoolOutBarCtrl::OnLButtonDown(UINT, CPoint pt)
{
    int nIndex = -1;
    const int nHit = HitTest(pt, &nIndex);
    switch (nHit)
    {
    case OUTBAR_HIT_FOLDER:
        TrackFolderPress(nIndex);
        break;
    case OUTBAR_HIT_FOLDER_BOX:
        ToggleMaximize(nIndex);
        break;
    case OUTBAR_HIT_ITEM:
        TrackItemPress(nIndex);
        break;
    case OUTBAR_HIT_UP:
    case OUTBAR_HIT_DOWN:
        // Exactly one of the two is set, and OnTimer takes the direction from m_bUpPressed alone.
        m_bUpPressed = nHit == OUTBAR_HIT_UP;
        m_bDownPressed = nHit == OUTBAR_HIT_DOWN;
        m_bTracking = 1;
        SetCapture();
        // The first step comes with the click itself; the timer adds the following ones every 300
        // ms while the button is held.
        ScrollStep(m_bUpPressed);
        SetTimer(TIMER_SCROLL, SCROLL_INTERVAL, NULL);
        break;
    default:
        break;
    }
}

void CWimCoolOutBarCtrl::OnLButtonUp(UINT, CPoint)
{
    // Only a press on a scroll arrow sets m_bTracking. The button-up of a bar or item press is
    // taken by TrackPress and does not come here.
    if (!m_bTracking)
        return;
    m_bTracking = 0;
    m_bUpPressed = m_bDownPressed = 0;
    KillTimer(TIMER_SCROLL);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Invalidate(FALSE);
}

// A private loop with the mouse captured: the bar is drawn pressed while
// the mouse is over it. The release point decides.
BOOL CWimCoolOutBarCtrl::TrackPress(CPoint* pptUp, const std::function<void(CPoint)>& onMove)
{
    SetCapture();
    BOOL bReleased = FALSE;
    MSG msg;
    // Losing the capture, for instance to another window, ends the loop without a release, and the
    // press then counts as cancelled.
    while (::GetCapture() == m_hWnd)
    {
        BOOL bGot = ::GetMessage(&msg, NULL, 0, 0);
        if (bGot <= 0)
        {
            // This loop has taken WM_QUIT from the queue, so it is posted again for the program's
            // main loop; otherwise the program would not end.
            if (bGot == 0)
                ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.hwnd == m_hWnd && msg.message == WM_MOUSEMOVE)
        {
            // With the capture held the pointer can be left of or above the window. The cast keeps
            // the sign: -5 arrives as 65531 and becomes -5 again.
            if (onMove)
                onMove(CPoint((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)));
            // Moves are not dispatched, so OnMouseMove draws no hover frames during a press.
            continue;
        }
        if (msg.hwnd == m_hWnd && msg.message == WM_LBUTTONUP)
        {
            *pptUp = CPoint((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            bReleased = TRUE;
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    return bReleased;
}

void CWimCoolOutBarCtrl::TrackFolderPress(int nFolder)
{
    CRect rcFolder;
    if (!GetFolderRect(nFolder, &rcFolder))
        return;
    {
        // The inner scope gives the DC back before the message loop starts.
        CClientDC dc(this);
        DrawFolder(&dc, nFolder, rcFolder, TRUE);
    }
    BOOL bPressed = TRUE;
    CPoint ptUp;
    const BOOL bReleased = TrackPress(&ptUp, [&](CPoint pt) {
        const BOOL bOver = rcFolder.PtInRect(pt);
        // Redrawn only when the pointer crosses the bar's edge, not at each move.
        if (bOver != bPressed)
        {
            bPressed = bOver;
            CClientDC dc(this);
            DrawFolder(&dc, nFolder, rcFolder, bPressed);
        }
    });
    // Messages dispatched in the loop can destroy the window, so the handle is tested before it is
    // used again.
    if (m_hWnd == NULL)
        return;
    Invalidate(FALSE);
    if (!bReleased)
        return;
    int nIndex = -1;
    const int nHit = HitTest(ptUp, &nIndex);
    // The bar under the release point is taken, not the one pressed: pressing bar 1 and releasing
    // over bar 3 selects folder 3. Releasing over the selected bar changes nothing.
    if ((nHit == OUTBAR_HIT_FOLDER || nHit == OUTBAR_HIT_FOLDER_BOX) && nIndex != m_nSelFolder)
        SetSelFolder(nIndex);
}

void CWimCoolOutBarCtrl::TrackItemPress(int nItem)
{
    {
        CClientDC dc(this);
        DrawItemFrame(&dc, nItem, 1);
    }
    CPoint ptUp;
    const BOOL bReleased = TrackPress(&ptUp, nullptr);
    if (m_hWnd == NULL)
        return;
    // Removes the pushed frame, which was drawn straight to the window, whatever the outcome of
    // the press.
    Invalidate(FALSE);
    int nIndex = -1;
    // Unlike a folder bar, an item counts only when it is pressed and released on the same item.
    if (!bReleased || HitTest(ptUp, &nIndex) != OUTBAR_HIT_ITEM || nIndex != nItem)
        return;
    // Set before the owner is told: if its handler removes this item, RemoveItem resets the index,
    // and a later assignment would undo that.
    m_nLastSelItem = nItem;
    Notify(OUTBAR_ITEM_CLICKED, nItem);
}

BOOL CWimCoolOutBarCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    int nIndex = -1;
    const int nHit = HitTest(pt, &nIndex);
    if (nHit == OUTBAR_HIT_FOLDER || nHit == OUTBAR_HIT_FOLDER_BOX)
        return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CWimCoolOutBarCtrl::OnSize(UINT nType, int cx, int cy)
{
    // The old arrow places no longer fit the new size; the next paint works them out again.
    m_bUpArrow = m_bDownArrow = m_bUpPressed = m_bDownPressed = 0;
    CWnd::OnSize(nType, cx, cy);
    // The child window does not follow the bar's size by itself, so it is fitted again here.
    PlaceSelectedChild();
}

// --- Menu and label edits ---------------------------------------------------------------------

void CWimCoolOutBarCtrl::OnRButtonDown(UINT, CPoint pt)
{
    // Kept in members because the chosen command comes back as a separate WM_COMMAND, which no
    // longer carries the point.
    m_nHitType = HitTest(pt, &m_nHitIndex);
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    BuildMenu(&menu);
    CPoint ptScreen = pt;
    ClientToScreen(&ptScreen);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
}

void CWimCoolOutBarCtrl::BuildMenu(CMenu* pMenu)
{
    const BOOL bOpenGrayed = m_nHitIndex == m_nSelFolder || !m_bAllBars;
    pMenu->AppendMenu(MF_STRING | (bOpenGrayed ? MF_GRAYED : 0), OUTBAR_CMD_OPEN, "打开");
    // The text names what ToggleMaximize would do next, depending on whether all bars are shown.
    pMenu->AppendMenu(MF_STRING, OUTBAR_CMD_MAXIMIZE, m_bAllBars ? "最大化" : "还原");
}

void CWimCoolOutBarCtrl::OnMenuCommand(UINT nID)
{
    if (nID == OUTBAR_CMD_OPEN)
    {
        // The stored index may also belong to an item, so it is taken as a folder only when a bar
        // or its box was hit.
        if ((m_nHitType == OUTBAR_HIT_FOLDER || m_nHitType == OUTBAR_HIT_FOLDER_BOX) && m_nHitIndex >= 0)
            SetSelFolder(m_nHitIndex);
        return;
    }
    if (nID == OUTBAR_CMD_MAXIMIZE)
    {
        const BOOL bOnFolder = m_nHitType == OUTBAR_HIT_FOLDER || m_nHitType == OUTBAR_HIT_FOLDER_BOX;
        // Away from the folder bars the command applies to the selected folder, so only the mode
        // flips.
        ToggleMaximize(bOnFolder ? m_nHitIndex : m_nSelFolder);
        return;
    }
    // The other ids of the mapped command range are passed on to the owner as if its own menu had
    // sent them.
    CWnd* pOwner = GetOwner();
    if (pOwner != NULL && pOwner->m_hWnd != NULL)
        pOwner->SendMessage(WM_COMMAND, nID, 0);
}

// Changes nothing: BuildMenu has already set the entries' states before the menu opens.
void CWimCoolOutBarCtrl::OnUpdateMenuCommand(CCmdUI*)
{
}

// The end of an in-place label edit (no edit is started by the bar
// itself): the owner accepts the text with a non-zero answer.
LRESULT CWimCoolOutBarCtrl::OnLabelEditEnd(WPARAM wParam, LPARAM lParam)
{
    const OutBarLabelEdit* pEdit = (const OutBarLabelEdit*)lParam;
    // Other notification codes are ignored, as is a missing edit record, since its text is read
    // below.
    if (pEdit == NULL || (wParam != OUTBAR_ITEM_LABEL_EDITED && wParam != OUTBAR_FOLDER_LABEL_EDITED))
        return 0;
    CWnd* pOwner = GetOwner();
    // The owner is asked before anything is stored. A zero answer, or no owner window, leaves the
    // old text and returns 0.
    if (pOwner == NULL || pOwner->m_hWnd == NULL || pOwner->SendMessage(OUTBAR_NOTIFY, wParam, lParam) == 0)
        return 0;
    // An item index refers to the selected folder, because SetItemText looks there only.
    if (wParam == OUTBAR_ITEM_LABEL_EDITED)
        SetItemText(pEdit->nIndex, pEdit->lpszText);
    else
        SetFolderText(pEdit->nIndex, pEdit->lpszText);
    return 1;
}

// Draws a sunken frame around the item's icon, shifted by dx and dy, straight to the window. It
// lasts until the next repaint, and nothing is drawn for an item scrolled off above.
void CWimCoolOutBarCtrl::DrawAnimItem(int dx, int dy, int nItem)
{
    CRect rcIcon, rcLabel;
    if (!GetItemRects(nItem, &rcIcon, &rcLabel))
        return;
    CClientDC dc(this);
    rcIcon.OffsetRect(dx, dy);
    rcIcon.InflateRect(1, 1);
    dc.Draw3dRect(&rcIcon, m_crDkShadow, m_crHighlight);
}

BOOL CWimCoolOutBarCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Tree notifications that reach the bar as parent are offered to the colour helper first. A
    // handled one must end here with its result in *pResult; the rest take the usual way.
    if (DrawTreeSelectionReadable((const NMHDR*)lParam, pResult))
        return TRUE;
    return CWnd::OnNotify(wParam, lParam, pResult);
}

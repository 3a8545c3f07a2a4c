// CDlgToolBarNavigation: creation, the caption band with its close box and
// tool tip, the folders and the filling of the trees.
#include "toolbars/DlgToolBarNavigation.h"
#include "toolbars/NavigationBarHooks.h"
#include "toolbars/NewsTreeHooks.h"
#include "controls/PimMenu.h"
#include "controls/WimCoolOutBarCtrl.h"
#include "base/FontStyleItem.h"
#include "base/LineStyleItem.h"
#include "base/PictureList.h"
#include "base/PublicData.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "fw/Bitmap.h"
#include "fw/PaintDC.h"

namespace {

// Runs the navigation bar: a caption band with grip and close box that the bar paints itself, and
// below it an outlook bar whose folders show trees or an adopted window. OnCreate makes the
// outlook bar and its three child trees, AddPage puts a window into a folder, and the fill methods
// load the trees. Market, system block and function items are first held in a menu, which
// AddMenuToTree copies with the command ids as item data. Colours and font come from the display
// settings. Parts can be missing after a failed creation, so pointers and window handles are
// tested before use.
enum
{
    COLOR_ITEM_INFO_BACKGROUND = 83,   // "资讯背景颜色"
    COLOR_ITEM_INFO_TEXT = 84,         // "资讯前景颜色"
    FONT_ITEM_INFO = 2009,             // "资讯浏览"
    CAPTION_BAND_HEIGHT = 128,
    CLOSE_BOX_RIGHT = 7,
    CLOSE_BOX_LEFT = 21,
    CLOSE_BOX_BOTTOM = 21,
    MIN_TRACK_SIZE = 120,
    BLOCK_MENU_COLUMN = 20,
};

// The colour that TransparentBlt leaves out when OnPaint draws the close picture.
const COLORREF CLOSE_BITMAP_MASK = RGB(214, 211, 206);
// TVS_SHOWSELALWAYS keeps the selected item visible while another window has the focus.
const DWORD TREE_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS;
// Serves twice: as the category that the system block menu leaves out and as the caption of the
// user's own root in the stock tree.
const char USER_BLOCKS[] = "自定义板块";

// The market classes of "系统分类", in order.
const int MARKET_CLASSES[] = {0x1100, 0x1200, 0x4000, 0x1140};

// Appends at the end, so items keep the order in which the caller adds them. The result is NULL
// when the insert fails, and callers that add children have to test it.
HTREEITEM AddTreeItem(CTreeCtrl* pTree, LPCTSTR lpszText, int nImage, int nSelected, DWORD_PTR dwData,
                      HTREEITEM hParent)
{
    HTREEITEM hItem = pTree->InsertItem(lpszText, nImage, nSelected, hParent, TVI_LAST);
    if (hItem != NULL)
        pTree->SetItemData(hItem, dwData);
    return hItem;
}

HTREEITEM AddCommandItem(CTreeCtrl* pTree, LPCTSTR lpszText, DWORD_PTR dwData, HTREEITEM hParent)
{
    return AddTreeItem(pTree, lpszText, NAVIMAGE_COMMAND, NAVIMAGE_COMMAND_SELECTED, dwData, hParent);
}

void DeleteChildren(CTreeCtrl* pTree, HTREEITEM hParent)
{
    HTREEITEM hChild = pTree->GetChildItem(hParent);
    while (hChild != NULL)
    {
        // Taken before the delete, after which hChild can no longer be asked for its sibling.
        HTREEITEM hNext = pTree->GetNextSiblingItem(hChild);
        pTree->DeleteItem(hChild);   // its own children go with it
        hChild = hNext;
    }
}

// The system blocks of block.def: every category but the user blocks'
// becomes a submenu of its blocks, numbered on from the base over all
// categories, a new column every 20; an empty category stays greyed.
void BuildSystemBlockMenu(CMenu* pMenu, UINT nBase)
{
    const CString strFile = GetBlockFolder() + BLOCKDEF_FILE;
    CStringArray categories;
    // With NULL as section the call lists the section names, which are the categories here.
    CPublicData::ReadSectionEntries(NULL, categories, strFile);
    UINT nCommand = nBase;
    for (INT_PTR i = 0; i < categories.GetSize(); ++i)
    {
        // A skipped category uses up no command numbers.
        if (categories[i].IsEmpty() || categories[i] == USER_BLOCKS)
            continue;
        CStringArray blocks;
        CPublicData::ReadSectionEntries(categories[i], blocks, strFile);
        HMENU hSub = ::CreatePopupMenu();
        if (hSub == NULL)
            break;
        // Numbers run on from one category to the next: with 3 blocks in the first and 2 in the
        // second, they get nBase to nBase + 2 and nBase + 3 to nBase + 4. Blocks 20, 40 and so on,
        // counted from 0, open a new column.
        for (INT_PTR j = 0; j < blocks.GetSize(); ++j)
            ::AppendMenuA(hSub, MF_STRING | (j > 0 && j % BLOCK_MENU_COLUMN == 0 ? MF_MENUBARBREAK : 0),
                          nCommand++, blocks[j]);
        // Once appended as a popup the submenu belongs to pMenu and is destroyed along with it, so
        // hSub is not freed here.
        UINT nFlags = MF_POPUP | MF_STRING;
        if (blocks.GetSize() == 0)
            nFlags |= MF_DISABLED | MF_GRAYED;
        ::AppendMenuA(pMenu->m_hMenu, nFlags, (UINT_PTR)hSub, categories[i]);
    }
}

COLORREF ItemColor(short nKind, COLORREF crDefault)
{
    // Both the settings and the single colour entry may be absent; the caller's default then
    // applies.
    CPublicData* pData = GetDisplaySettings();
    LineStyleItem* pItem = pData != NULL ? pData->FindColorItem(nKind) : NULL;
    return pItem != NULL ? pItem->m_crColor : crDefault;
}

BOOL IsTreeWindow(HWND hWnd)
{
    // Zeroed so that a failed class query leaves an empty name, which does not match the tree
    // class.
    char szClass[64] = {};
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    return lstrcmpiA(szClass, WC_TREEVIEWA) == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgToolBarNavigation, CDlgToolBarBase)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_GETMINMAXINFO()
    ON_WM_TIMER()
    ON_MESSAGE(OUTBAR_NOTIFY, OnOutBarNotify)
END_MESSAGE_MAP()

CDlgToolBarNavigation::CDlgToolBarNavigation()
    : m_pFunctionTree(NULL), m_pStockTree(NULL), m_pInfoTree(NULL), m_pOutBar(NULL), m_pToolTip(NULL),
      m_pFormulaWnd(NULL)
{
    m_sizeDefault = m_sizeSaved = CSize(NAVIGATION_BAR_WIDTH, NAVIGATION_BAR_HEIGHT);
}

CDlgToolBarNavigation::~CDlgToolBarNavigation()
{
    if (g_navigationBarHooks.pfnForgetBar != NULL)
        g_navigationBarHooks.pfnForgetBar(this);
    // Frees the information nodes and lets go of the formula window while the tree's window still
    // exists. In a destructor this call reaches the class's own version, not an override.
    OnBarDestroy();
    // The trees are child windows of the outlook bar, so they go before it.
    delete m_pInfoTree;
    delete m_pFunctionTree;
    delete m_pStockTree;
    delete m_pToolTip;
    delete m_pOutBar;
}

CString CDlgToolBarNavigation::GetCaption()
{
    return "Torqu 导航栏";
}

CString CDlgToolBarNavigation::GetFolderCaption(int nFolderId)
{
    CString strText;
    switch (nFolderId)
    {
    case NAVFOLDER_FUNCTIONS:
        return "功能";
    case NAVFOLDER_FORMULAS:
        return "公式";
    case NAVFOLDER_STOCKS:
        return "股票";
    case NAVFOLDER_FAVORITES:
        // The resource string wins; the built-in text stands in when the resource cannot be
        // loaded.
        if (!strText.LoadString(IDS_NAVIGATION_FAVORITES))
            strText = "我的收藏夹";
        return strText;
    case NAVFOLDER_INFORMATION:
        if (!strText.LoadString(IDS_NAVIGATION_INFORMATION))
            strText = "资讯";
        return strText;
    default:
        return strText;
    }
}

SIZE* CDlgToolBarNavigation::GetDefaultSize(SIZE* pSize)
{
    pSize->cx = NAVIGATION_BAR_WIDTH;
    pSize->cy = NAVIGATION_BAR_HEIGHT;
    return pSize;
}

int CDlgToolBarNavigation::RefreshColors()
{
    OnSettingsChanged(0, 0);
    return 1;
}

// --- Creation -------------------------------------------------------------------------------

CTreeCtrl* CDlgToolBarNavigation::MakeTree(CTreeCtrl*& pTree, UINT nID)
{
    // pTree is a reference to the bar's member: an earlier tree is deleted first, and on each
    // failure below the member ends up NULL, which the fill methods test for.
    delete pTree;
    pTree = g_newsTreeHooks.pfnNewTree != NULL ? g_newsTreeHooks.pfnNewTree(NEWSTREE_HOST_NAVIGATION) : NULL;
    if (pTree == NULL)
        return NULL;
    // The outlook bar is the parent window, so it has to exist before a tree is made. The tree
    // starts with an empty rectangle.
    if (!pTree->Create(TREE_STYLE, CRect(0, 0, 0, 0), m_pOutBar, nID))
    {
        delete pTree;
        pTree = NULL;
        return NULL;
    }
    CPictureList* pPictures = GetDisplaySettings() != NULL ? GetDisplaySettings()->GetPictureList() : NULL;
    // An image list without a handle is not attached; the tree then works without pictures.
    if (pPictures != NULL && pPictures->m_hImageList != NULL)
        pTree->SetImageList(pPictures, TVSIL_NORMAL);
    return pTree;
}

int CDlgToolBarNavigation::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Only a failure of the base class stops the creation; without tool tip or outlook bar the bar
    // still comes up.
    if (CDlgToolBarBase::OnCreate(lpCreateStruct) == -1)
        return -1;

    delete m_pToolTip;
    m_pToolTip = new CToolTipCtrl;
    if (m_pToolTip->Create(this, 0))
    {
        // The whole bar is one tool; OnMouseMove swaps its text when the mouse is over the close
        // box.
        m_pToolTip->AddTool(this, GetCaption());
        m_pToolTip->Activate(TRUE);
    }

    delete m_pOutBar;
    m_pOutBar = new CWimCoolOutBarCtrl;
    // Created without WS_VISIBLE and with an empty rectangle; RecalcLayout gives it its size and
    // shows it.
    if (!m_pOutBar->Create(WS_CHILD, CRect(0, 0, 0, 0), this, IDC_NAVIGATION_OUTBAR, OUTBAR_DEFAULT_FLAGS))
    {
        // With the pointer back at NULL, AddPage, FindPageWindow and RecalcLayout return early.
        delete m_pOutBar;
        m_pOutBar = NULL;
    }
    else
    {
        // The outlook bar's own notifications go to the main window.
        m_pOutBar->SetOwner(AfxGetMainWnd());
        CPictureList* pPictures = GetDisplaySettings() != NULL ? GetDisplaySettings()->GetPictureList() : NULL;
        m_pOutBar->SetImageList(pPictures, 2);
        m_pOutBar->SetImageList(pPictures, 1);
        m_pOutBar->SetSmallIconView(TRUE);
        MakeTree(m_pInfoTree, IDC_NAVIGATION_INFO_TREE);
        MakeTree(m_pFunctionTree, IDC_NAVIGATION_FUNCTION_TREE);
        MakeTree(m_pStockTree, IDC_NAVIGATION_STOCK_TREE);
    }
    SetBorders(0, 0, 0, 0);
    return 0;
}

void CDlgToolBarNavigation::OnBarDestroy()
{
    // The information items' nodes are this bar's own.
    if (m_pInfoTree != NULL && m_pInfoTree->m_hWnd != NULL)
    {
        // The nodes go before the items, because DeleteAllItems drops the item data without
        // freeing it.
        FreeInfoNodes(m_pInfoTree, m_pInfoTree->GetRootItem());
        m_pInfoTree->DeleteAllItems();
    }
    // The formula window belongs to its library: only our object goes.
    if (m_pFormulaWnd != NULL)
    {
        // Detach has to come first: deleting a CWnd that is still attached would destroy the
        // window itself.
        m_pFormulaWnd->Detach();
        delete m_pFormulaWnd;
        // Makes a second call harmless, which happens when the destructor runs after an earlier
        // teardown.
        m_pFormulaWnd = NULL;
    }
}

CWnd* CDlgToolBarNavigation::AdoptWindow(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return NULL;
    // A window that already has a permanent CWnd keeps it, since a handle can belong to one such
    // object only. That object is returned as it is and does not become the bar's own.
    CWnd* pKnown = CWnd::FromHandlePermanent(hWnd);
    if (pKnown != NULL)
        return pKnown;
    OnBarDestroy();
    m_pFormulaWnd = new CWnd;
    m_pFormulaWnd->Attach(hWnd);
    return m_pFormulaWnd;
}

// --- Folders --------------------------------------------------------------------------------

void CDlgToolBarNavigation::ApplyTreeLook(CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return;
    // Without an entry in the settings the normal window colours of the system apply.
    const COLORREF crBack = ItemColor(COLOR_ITEM_INFO_BACKGROUND, ::GetSysColor(COLOR_WINDOW));
    const COLORREF crText = ItemColor(COLOR_ITEM_INFO_TEXT, ::GetSysColor(COLOR_WINDOWTEXT));
    // The colour messages are meant for tree controls only; a window of another class gets just
    // the font.
    if (IsTreeWindow(pWnd->m_hWnd))
    {
        ::SendMessage(pWnd->m_hWnd, TVM_SETBKCOLOR, 0, (LPARAM)crBack);
        ::SendMessage(pWnd->m_hWnd, TVM_SETTEXTCOLOR, 0, (LPARAM)crText);
    }
    CPublicData* pData = GetDisplaySettings();
    FontStyleItem* pFont = pData != NULL ? pData->FindFontItem(FONT_ITEM_INFO) : NULL;
    CFont* pFontObject = pFont != NULL ? pFont->GetFont() : NULL;
    // WM_SETFONT passes a handle and no copy, so the font object must live as long as the window
    // uses it.
    if (pFontObject != NULL && pFontObject->m_hObject != NULL)
        pWnd->SendMessage(WM_SETFONT, (WPARAM)pFontObject->m_hObject, TRUE);
}

LRESULT CDlgToolBarNavigation::OnSettingsChanged(WPARAM, LPARAM)
{
    ApplyTreeLook(m_pInfoTree);
    ApplyTreeLook(m_pFunctionTree);
    ApplyTreeLook(m_pStockTree);
    CWnd* pFormulas = FindPageWindow(NAVFOLDER_FORMULAS);
    // FindPageWindow answers with the outlook bar itself for a folder without a window, and that
    // one must not get the tree look.
    if (pFormulas != NULL && pFormulas != m_pOutBar)
        ApplyTreeLook(pFormulas);
    return 0;
}

// Needs the outlook bar's window and gives -1 without it; otherwise the result is whatever the
// outlook bar returns for the new folder.
int CDlgToolBarNavigation::AddPage(CWnd* pWnd, int nFolderId)
{
    if (m_pOutBar == NULL || m_pOutBar->m_hWnd == NULL)
        return -1;
    const CString strCaption = GetFolderCaption(nFolderId);
    // The information folder's caption starts its file watch.
    if (nFolderId == NAVFOLDER_INFORMATION)
        SetTimer(GetInfoWatchTimer(), NAVIGATION_INFO_WATCH_MS, NULL);
    // Without a window the folder is a plain one of the outlook bar; with a window the look is
    // applied before the window is put into the folder.
    if (pWnd == NULL)
        return m_pOutBar->AddFolder(strCaption, (DWORD)nFolderId);
    ApplyTreeLook(pWnd);
    return m_pOutBar->AddFolderBar(strCaption, pWnd, (DWORD)nFolderId, m_pOutBar);
}

// Finds the page by the folder id that AddPage stored as folder data, not by position or caption.
// NULL means that no folder has the id.
CWnd* CDlgToolBarNavigation::FindPageWindow(int nFolderId)
{
    if (m_pOutBar == NULL || m_pOutBar->m_hWnd == NULL)
        return NULL;
    for (int i = 0; i < m_pOutBar->GetFolderCount(); ++i)
    {
        if (m_pOutBar->GetFolderData(i) != (DWORD)nFolderId)
            continue;
        CWnd* pChild = m_pOutBar->GetFolderChild(i);
        return pChild != NULL ? pChild : m_pOutBar;
    }
    return NULL;
}

// --- Trees ----------------------------------------------------------------------------------

void CDlgToolBarNavigation::AddMenuToTree(CMenu* pMenu, CTreeCtrl* pTree, HTREEITEM hParent)
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL || pTree == NULL || pTree->m_hWnd == NULL)
        return;
    const int nCount = pMenu->GetMenuItemCount();
    for (int i = 0; i < nCount; ++i)
    {
        // Windows gives 0 for a separator and -1 for an item that opens a submenu; any other value
        // is a command.
        const UINT nID = pMenu->GetMenuItemID(i);
        if (nID == 0)
            continue;   // a separator
        CString strText;
        pMenu->GetMenuString((UINT)i, strText, MF_BYPOSITION);
        if (nID == (UINT)-1)
        {
            // Folders at the top level get a different picture from nested ones.
            const int nImage = hParent == TVI_ROOT || hParent == NULL ? NAVIMAGE_ROOT_FOLDER : NAVIMAGE_FOLDER;
            HTREEITEM hFolder = AddTreeItem(pTree, strText, nImage, nImage, (DWORD_PTR)(INT_PTR)NAVDATA_SUBMENU,
                                            hParent);
            CMenu sub;
            HMENU hSub = ::GetSubMenu(pMenu->m_hMenu, i);
            if (hFolder != NULL && hSub != NULL)
            {
                // The submenu still belongs to pMenu. Detach is needed because the destructor of
                // CMenu would otherwise destroy the handle.
                sub.Attach(hSub);
                AddMenuToTree(&sub, pTree, hFolder);
                sub.Detach();
            }
            continue;
        }
        // The command id becomes the item data, so the tree item stands for the same command as
        // the menu item.
        AddCommandItem(pTree, strText, nID, hParent);
    }
}

void CDlgToolBarNavigation::FillFunctionTree(CTreeCtrl* pTree)
{
    if (pTree == NULL || pTree->m_hWnd == NULL)
        return;
    CPimMenu menu;
    // Items are appended and nothing is cleared first, so a second call on the same tree would add
    // them again.
    if (menu.LoadMenu(IDR_NAVIGATION_FUNCTIONS) && ::IsMenu(menu.m_hMenu))
        AddMenuToTree(&menu, pTree, TVI_ROOT);
    // Added even when the menu cannot be loaded, and always as the last root.
    AddCommandItem(pTree, "交易委托", NAVCMD_TRADING, TVI_ROOT);
}

void CDlgToolBarNavigation::FillStockTree()
{
    CTreeCtrl* pTree = m_pStockTree;
    // The tree is emptied before the roots are built anew; if that fails, the fill stops rather
    // than add the roots twice.
    if (pTree == NULL || pTree->m_hWnd == NULL || !pTree->DeleteAllItems())
        return;

    HTREEITEM hMarkets = AddTreeItem(pTree, "系统分类", NAVIMAGE_ROOT_FOLDER, NAVIMAGE_ROOT_FOLDER, 0, TVI_ROOT);
    CMenu menu;
    // The menu is just a carrier: the hook fills it, AddMenuToTree copies it, and it is destroyed.
    // The same CMenu can then be created again for the block root below.
    if (hMarkets != NULL && g_navigationBarHooks.pfnAppendMarketItems != NULL && menu.CreatePopupMenu())
    {
        for (int nClass : MARKET_CLASSES)
            g_navigationBarHooks.pfnAppendMarketItems(&menu, nClass);
        AddMenuToTree(&menu, pTree, hMarkets);
        menu.DestroyMenu();
    }

    HTREEITEM hBlocks = AddTreeItem(pTree, "系统板块", NAVIMAGE_ROOT_FOLDER, NAVIMAGE_ROOT_FOLDER, 0, TVI_ROOT);
    if (hBlocks != NULL && menu.CreatePopupMenu())
    {
        // Each category becomes a folder below this root; an empty one, greyed in the menu,
        // becomes a folder without children.
        BuildSystemBlockMenu(&menu, NAVCMD_FIRST_BLOCK);
        AddMenuToTree(&menu, pTree, hBlocks);
        menu.DestroyMenu();
    }

    HTREEITEM hUser = AddTreeItem(pTree, USER_BLOCKS, NAVIMAGE_ROOT_FOLDER, NAVIMAGE_ROOT_FOLDER,
                                  NAVDATA_USER_BLOCKS, TVI_ROOT);
    // Copes with a NULL hUser by doing nothing.
    FillUserBlockTree(pTree, NAVDATA_USER_BLOCKS, hUser);
}

// Refills hParent in one of two ways: the category mode reads the user's block file into sections
// with their entries, any other mode lists the user blocks of the display settings directly below
// hParent.
void CDlgToolBarNavigation::FillUserBlockTree(CTreeCtrl* pTree, int nMode, HTREEITEM hParent)
{
    if (pTree == NULL || pTree->m_hWnd == NULL || hParent == NULL)
        return;
    DeleteChildren(pTree, hParent);
    if (nMode == NAVDATA_USER_BLOCK_CATEGORIES)
    {
        const CString strFile = GetBlockFolder() + BLOCKDEF_USER_FILE;
        CStringArray sections;
        CPublicData::ReadSectionEntries(NULL, sections, strFile);
        // One counter runs through all sections, so no two entries share a number; a section
        // without entries gets neither item nor number.
        UINT nCommand = NAVCMD_FIRST_BLOCK;
        for (INT_PTR i = 0; i < sections.GetSize(); ++i)
        {
            CStringArray entries;
            CPublicData::ReadSectionEntries(sections[i], entries, strFile);
            if (entries.GetSize() == 0)
                continue;
            HTREEITEM hSection =
                AddTreeItem(pTree, sections[i], NAVIMAGE_COMMAND, NAVIMAGE_COMMAND, 0, hParent);
            for (INT_PTR j = 0; j < entries.GetSize(); ++j)
                AddCommandItem(pTree, entries[j], nCommand++, hSection);
        }
        return;
    }
    CStringArray names;
    // Without settings the list stays empty and hParent ends up without children.
    CPublicData* pData = GetDisplaySettings();
    if (pData != NULL)
        pData->GetBlockList(BLOCKLIST_USER, &names, NULL);
    DeleteChildren(pTree, hParent);
    // The number follows the position in the list: the third name gets NAVCMD_FIRST_USER_BLOCK +
    // 2.
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        AddCommandItem(pTree, names[i], (DWORD_PTR)(NAVCMD_FIRST_USER_BLOCK + i), hParent);
}

// --- Layout and painting --------------------------------------------------------------------

void CDlgToolBarNavigation::RecalcLayout()
{
    if (m_pOutBar == NULL || m_pOutBar->m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // The outlook bar takes the client area below the caption; the strip above it is left to
    // OnPaint.
    m_pOutBar->SetWindowPos(NULL, rcClient.left, NAVIGATION_CAPTION_HEIGHT, rcClient.Width(),
                            rcClient.Height() - NAVIGATION_CAPTION_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    // Grip and close box depend on the bar's width, so the caption is painted again after each
    // layout.
    CRect rcBand(rcClient.left, 0, rcClient.right, NAVIGATION_CAPTION_HEIGHT);
    InvalidateRect(&rcBand, TRUE);
    if (!m_pOutBar->IsWindowVisible())
        m_pOutBar->ShowWindow(SW_SHOW);
}

// Measured from the right edge: at a client width of 200 the box covers x from 179 to 192 and y
// from 0 to 20, since PtInRect leaves out the right and bottom edges.
CRect CDlgToolBarNavigation::GetCloseBox() const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    return CRect(rcClient.Width() - CLOSE_BOX_LEFT, rcClient.top, rcClient.Width() - CLOSE_BOX_RIGHT,
                 CLOSE_BOX_BOTTOM);
}

BOOL CDlgToolBarNavigation::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the band itself; erasing it beforehand would only add flicker.
    return TRUE;
}

void CDlgToolBarNavigation::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcBand = rcClient;
    // The fill is cut off at 128 pixels from the top, so a tall bar is not filled over its whole
    // height.
    if (rcBand.Height() > CAPTION_BAND_HEIGHT)
        rcBand.bottom = rcBand.top + CAPTION_BAND_HEIGHT;
    dc.FillSolidRect(&rcBand, ::GetSysColor(COLOR_SCROLLBAR));

    CBitmap bitmap;
    BOOL bDrawn = FALSE;
    if (bitmap.LoadBitmap(IDB_NAVIGATION_CLOSE))
    {
        BITMAP bm;
        CDC dcBitmap;
        if (bitmap.GetBitmap(&bm) && dcBitmap.CreateCompatibleDC(&dc))
        {
            CBitmap* pOld = dcBitmap.SelectObject(&bitmap);
            // Draws the picture flush with the right edge, one pixel down. A failed blit leaves
            // bDrawn FALSE and leads to the drawn "X" below.
            bDrawn = dc.TransparentBlt(rcClient.Width() - bm.bmWidth, 1, bm.bmWidth, bm.bmHeight, &dcBitmap, 0, 0,
                                       bm.bmWidth, bm.bmHeight, CLOSE_BITMAP_MASK);
            // The bitmap has to be out of the memory DC before both objects are destroyed at the
            // end of their blocks.
            dcBitmap.SelectObject(pOld);
        }
    }
    if (!bDrawn)
    {
        // Without the picture: a white "X" at the right end of the band.
        dc.FillSolidRect(&rcBand, ::GetSysColor(COLOR_SCROLLBAR));
        CRect rcX(rcClient.Width() - 15, rcBand.top + 2, rcClient.Width(), rcBand.bottom);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.DrawText("X", &rcX, DT_SINGLELINE);
    }

    // The grip: short vertical dashes every other pixel.
    const COLORREF crGrip = ::GetSysColor(COLOR_BTNSHADOW);
    // At a width of 200, i runs from 0 to 190, so the dashes stand at x = 4, 6 and so on up to
    // 194, each covering y from 4 to 7.
    for (int i = 0; i < rcClient.Width() - 8; i += 2)
        for (int y = 4; y <= 7; ++y)
            dc.SetPixel(4 + i, y, crGrip);
}

HBRUSH CDlgToolBarNavigation::OnCtlColor(CDC*, CWnd*, UINT)
{
    // A system colour brush belongs to Windows, so nobody has to delete it.
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

void CDlgToolBarNavigation::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    pInfo->ptMinTrackSize.x = MIN_TRACK_SIZE;
    pInfo->ptMinTrackSize.y = MIN_TRACK_SIZE;
    Default();
}

// --- Mouse and keys -------------------------------------------------------------------------

void CDlgToolBarNavigation::OnLButtonDown(UINT nFlags, CPoint pt)
{
    if (GetCloseBox().PtInRect(pt))
    {
        // A visible bar is asked to close, a hidden one to open.
        const int nShow = IsWindowVisible() ? DOCKBAR_SHOW_CLOSE : DOCKBAR_SHOW_OPEN;
        if (g_navigationBarHooks.pfnShowBar != NULL)
            g_navigationBarHooks.pfnShowBar(nShow);
        else
        {
            CWnd* pParent = GetParent();
            // Without the hook the parent frame toggles the bar itself, provided the parent is a
            // frame window.
            if (pParent != NULL && pParent->IsFrameWnd())
                ((CFrameWnd*)pParent)->ShowControlBar(this, nShow == DOCKBAR_SHOW_OPEN, FALSE);
        }
        // A click in the close box ends here and is not passed to the base class.
        return;
    }
    CDlgToolBarBase::OnLButtonDown(nFlags, pt);
}

void CDlgToolBarNavigation::OnMouseMove(UINT nFlags, CPoint pt)
{
    if (m_pToolTip != NULL && m_pToolTip->m_hWnd != NULL)
        m_pToolTip->UpdateTipText(GetCloseBox().PtInRect(pt) ? CString("关闭") : GetCaption(), this);
    CDlgToolBarBase::OnMouseMove(nFlags, pt);
}

BOOL CDlgToolBarNavigation::PreTranslateMessage(MSG* pMsg)
{
    // The tool tip learns of mouse moves through relayed messages; without this call it would not
    // appear.
    if (m_pToolTip != NULL && m_pToolTip->m_hWnd != NULL)
        m_pToolTip->RelayEvent(pMsg);
    // The dialog bar's own translation: keys stay in the bar's trees.
    return CDialogBarBase::PreTranslateMessage(pMsg);
}

// Label edits of the outlook bar are accepted; nothing else is answered.
LRESULT CDlgToolBarNavigation::OnOutBarNotify(WPARAM wParam, LPARAM)
{
    // 1 accepts the edited label of an item or folder; any other notification gets 0.
    return wParam == OUTBAR_ITEM_LABEL_EDITED || wParam == OUTBAR_FOLDER_LABEL_EDITED ? 1 : 0;
}

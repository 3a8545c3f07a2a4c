// CNewsTreeCtrl: items, nodes and window messages.
#include "info/trees/NewsTreeCtrl.h"
#include "toolbars/InfoTreeNode.h"
#include "base/RegisteredMessages.h"
#include "controls/DisplayColors.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "fw/Menu.h"

namespace {

enum
{
    ITEM_HEIGHT = 20,
    COPIED_TEXT_SIZE = 128,
};

const char USER_DATA_SECTION[] = "UserData";

} // namespace

IMPLEMENT_DYNAMIC(CNewsTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CNewsTreeCtrl, CTreeCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_COMMAND(NEWSTREE_CMD_EXPAND, OnExpandCommand)
    ON_COMMAND(NEWSTREE_CMD_COLLAPSE, OnCollapseCommand)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
    ON_NOTIFY_REFLECT(NM_CLICK, OnConsumedNotify)
    ON_NOTIFY_REFLECT(NM_RDBLCLK, OnConsumedNotify)
    ON_NOTIFY_REFLECT(TVN_KEYDOWN, OnConsumedNotify)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

CNewsTreeCtrl::CNewsTreeCtrl() : m_nHostKind(NEWSTREE_HOST_NONE), m_nTreeChecksum(0), m_strTreeFile("InfoTree.ini")
{
}

CNewsTreeCtrl::~CNewsTreeCtrl()
{
    // This frees nodes only if the window still exists; otherwise OnDestroy has done it. Being
    // called from a destructor, it runs this class's version even if a derived class overrides it.
    DeleteAllNodeData(NULL);
}

InfoTreeNode* CNewsTreeCtrl::NodeOf(HTREEITEM hItem) const
{
    // A navigation copy keeps command numbers in the item data, so casting them to a node pointer
    // would give a bad address.
    if (hItem == NULL || m_nHostKind == NEWSTREE_HOST_NAVIGATION)
        return NULL;
    return (InfoTreeNode*)GetItemData(hItem);
}

// ---- items ----------------------------------------------------------------

HTREEITEM CNewsTreeCtrl::FindItemByText(LPCSTR lpszText, HTREEITEM hStart)
{
    if (m_hWnd == NULL || lpszText == NULL)
        return NULL;
    // Each item is tested before its children, and its children before the next sibling, so with
    // equal texts the first in display order wins. The walk never climbs above hStart's level.
    for (HTREEITEM hItem = hStart != NULL ? hStart : GetRootItem(); hItem != NULL; hItem = GetNextSiblingItem(hItem))
    {
        if (GetItemText(hItem).CompareNoCase(lpszText) == 0)
            return hItem;
        HTREEITEM hChild = GetChildItem(hItem);
        // A null child must not be passed on: it would mean the first root, and the recursion
        // would start over without end.
        if (hChild != NULL)
        {
            HTREEITEM hFound = FindItemByText(lpszText, hChild);
            if (hFound != NULL)
                return hFound;
        }
    }
    return NULL;
}

BOOL CNewsTreeCtrl::ContainsNode(const void* pNode, HTREEITEM hStart)
{
    if (m_hWnd == NULL || pNode == NULL)
        return FALSE;
    for (HTREEITEM hItem = hStart != NULL ? hStart : GetRootItem(); hItem != NULL; hItem = GetNextSiblingItem(hItem))
    {
        // Only addresses are compared and pNode is never read, so the test also works for a
        // pointer whose node may have been freed.
        if ((const void*)GetItemData(hItem) == pNode)
            return TRUE;
        HTREEITEM hChild = GetChildItem(hItem);
        if (hChild != NULL && ContainsNode(pNode, hChild))
            return TRUE;
    }
    return FALSE;
}

HTREEITEM CNewsTreeCtrl::AddNode(LPCSTR lpszParent, LPCSTR lpszText, int nKind, LPCSTR lpszSecond, BOOL bSelect)
{
    if (m_hWnd == NULL || lpszText == NULL)
        return NULL;
    HTREEITEM hParent = FindItemByText(lpszParent != NULL ? lpszParent : "", NULL);
    // The duplicate search runs only when the parent was found; otherwise the item goes to the
    // root level unchecked.
    if (hParent != NULL && FindItemByText(lpszText, hParent) != NULL)
        return NULL;
    HTREEITEM hItem = InsertItem(lpszText, NEWSTREE_ITEM_IMAGE, NEWSTREE_ITEM_SELECTED_IMAGE,
                                 hParent != NULL ? hParent : TVI_ROOT, TVI_LAST);
    if (hItem == NULL)
        return NULL;
    // The item's data now holds the only pointer to the node, which DeleteAllNodeData later frees.
    SetItemData(hItem, (DWORD_PTR) new InfoTreeNode(lpszText, nKind, lpszSecond));
    if (bSelect)
    {
        ExpandAll(hItem, TVE_EXPAND);
        // Selecting raises TVN_SELCHANGED, so OnSelChanged also stores this item's text as the
        // remembered selection.
        SelectItem(hItem);
    }
    return hItem;
}

void CNewsTreeCtrl::CopySubtree(CTreeCtrl* pTo, HTREEITEM hStart, HTREEITEM hParent)
{
    if (m_hWnd == NULL || pTo == NULL || pTo->GetSafeHwnd() == NULL)
        return;
    for (HTREEITEM hItem = hStart != NULL ? hStart : GetRootItem(); hItem != NULL; hItem = GetNextSiblingItem(hItem))
    {
        char szText[COPIED_TEXT_SIZE] = {0};
        TVITEMA item = {};
        item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
        item.hItem = hItem;
        item.pszText = szText;
        item.cchTextMax = sizeof(szText);
        item.stateMask = (UINT)-1;
        // An item that cannot be read is left out together with its whole subtree.
        if (!GetItem(&item))
            continue;
        TVINSERTSTRUCTA insert = {};
        insert.hParent = hParent != NULL ? hParent : TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
        insert.item.pszText = szText;
        insert.item.iImage = item.iImage;
        insert.item.iSelectedImage = item.iSelectedImage;
        // The selected bit is dropped so that the copy brings no selection into the target tree;
        // other states, such as expanded, are kept.
        insert.item.state = item.state & ~TVIS_SELECTED;
        insert.item.stateMask = item.stateMask & ~TVIS_SELECTED;
        // Only the pointer is copied, so both items refer to one node. It must be freed through
        // one tree only; a navigation copy frees none.
        insert.item.lParam = item.lParam;
        HTREEITEM hCopy = pTo->InsertItem(&insert);
        HTREEITEM hChild = GetChildItem(hItem);
        // A null hCopy would be taken as the root, and the children of a failed item would land at
        // the top level.
        if (hCopy != NULL && hChild != NULL)
            CopySubtree(pTo, hChild, hCopy);
    }
}

void CNewsTreeCtrl::ExpandAll(HTREEITEM hItem, UINT nCode)
{
    if (m_hWnd == NULL)
        return;
    if (hItem == NULL)
    {
        for (HTREEITEM hRoot = GetRootItem(); hRoot != NULL; hRoot = GetNextSiblingItem(hRoot))
            ExpandAll(hRoot, nCode);
        return;
    }
    Expand(hItem, nCode);
    for (HTREEITEM hChild = GetChildItem(hItem); hChild != NULL; hChild = GetNextSiblingItem(hChild))
        ExpandAll(hChild, nCode);
}

HTREEITEM CNewsTreeCtrl::RestoreSelection()
{
    CWinApp* pApp = AfxGetApp();
    if (m_hWnd == NULL || pApp == NULL)
        return NULL;
    const CString strText = pApp->GetProfileString(USER_DATA_SECTION, m_strTreeFile, "");
    if (strText.IsEmpty())
        return NULL;
    // Only the text was stored, not the path, so among items with equal texts the first one is
    // selected, whichever the user had chosen.
    HTREEITEM hItem = FindItemByText(strText, NULL);
    if (hItem != NULL)
    {
        SelectItem(hItem);
        EnsureVisible(hItem);
    }
    return hItem;
}

void CNewsTreeCtrl::DeleteAllNodeData(HTREEITEM hStart)
{
    // The nodes can be reached only through the control's items, so without a live window there is
    // nothing to walk.
    if (m_nHostKind == NEWSTREE_HOST_NAVIGATION || m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    for (HTREEITEM hItem = hStart != NULL ? hStart : GetRootItem(); hItem != NULL; hItem = GetNextSiblingItem(hItem))
    {
        InfoTreeNode* pNode = (InfoTreeNode*)GetItemData(hItem);
        if (pNode != NULL)
        {
            // The data is cleared before the delete, so no item points to a freed node and a
            // second walk finds nothing to free again.
            SetItemData(hItem, 0);
            delete pNode;
        }
        HTREEITEM hChild = GetChildItem(hItem);
        if (hChild != NULL)
            DeleteAllNodeData(hChild);
    }
}

void CNewsTreeCtrl::ApplyDisplaySettings()
{
    if (m_hWnd == NULL)
        return;
    LineStyleItem* pBack = GetDisplaySettings()->GetColorMember(KIT_COLOR_INFO_BACKGROUND);
    LineStyleItem* pText = GetDisplaySettings()->GetColorMember(KIT_COLOR_INFO_TEXT);
    // Without a colour entry the tree falls back to yellow text on black.
    SetBkColor(pBack != NULL ? pBack->m_crColor : RGB(0, 0, 0));
    SetTextColor(pText != NULL ? pText->m_crColor : RGB(255, 255, 0));
    CFont* pFont = DisplayFontMember(KIT_FONT_INFO_BROWSING);
    if (pFont == NULL)
    {
        // The control uses the font without owning it, so the font must outlive the trees. One
        // static font, made on first need, serves them all.
        static CFont s_font;
        if (s_font.GetSafeHandle() == NULL)
            s_font.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
        pFont = &s_font;
    }
    SetFont(pFont, TRUE);
    SetItemHeight(ITEM_HEIGHT);
}

// ---- window messages -------------------------------------------------------

int CNewsTreeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTreeCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    ApplyDisplaySettings();
    return 0;
}

void CNewsTreeCtrl::OnDestroy()
{
    // The nodes go while the items can still be read; after the base call the window is on its way
    // out.
    DeleteAllNodeData(NULL);
    CTreeCtrl::OnDestroy();
}

HTREEITEM CNewsTreeCtrl::ItemOnLabel(CPoint pt)
{
    UINT nFlags = 0;
    HTREEITEM hItem = HitTest(pt, &nFlags);
    // A hit on the icon, the expand button or the indentation gives null, so only the text itself
    // counts as a choice.
    return hItem != NULL && (nFlags & TVHT_ONITEMLABEL) != 0 ? hItem : NULL;
}

void CNewsTreeCtrl::ToggleItem(HTREEITEM hItem)
{
    // This opens or closes one level only, unlike ExpandAll, which goes through the whole subtree.
    const BOOL bExpanded = (GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    Expand(hItem, bExpanded ? TVE_COLLAPSE : TVE_EXPAND);
    EnsureVisible(hItem);
}

void CNewsTreeCtrl::OnLButtonDown(UINT nFlags, CPoint pt)
{
    CTreeCtrl::OnLButtonDown(nFlags, pt);
    // The base handler sends notifications, and their handlers may have destroyed the window, so
    // it is checked again.
    if (m_hWnd == NULL)
        return;
    HTREEITEM hItem = ItemOnLabel(pt);
    if (hItem != NULL)
        OpenNode(hItem);
}

void CNewsTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    if (nChar != VK_RETURN || m_hWnd == NULL)
        return;
    HTREEITEM hItem = GetSelectedItem();
    if (hItem == NULL)
        return;
    // Return opens or closes an item with children and chooses a leaf.
    if (ItemHasChildren(hItem))
        ToggleItem(hItem);
    else
        OpenNode(hItem);
}

void CNewsTreeCtrl::OnLButtonDblClk(UINT nFlags, CPoint pt)
{
    CTreeCtrl::OnLButtonDblClk(nFlags, pt);
    // Other host kinds stop after the base handling, since here the item data is read as a command
    // number.
    if (m_hWnd == NULL || (m_nHostKind != NEWSTREE_HOST_NONE && m_nHostKind != NEWSTREE_HOST_NAVIGATION))
        return;
    CKqChildFrame* pFrame = GetActiveChildFrame();
    HTREEITEM hItem = ItemOnLabel(pt);
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL || hItem == NULL)
        return;
    const UINT nCommand = (UINT)GetItemData(hItem);
    if (nCommand == 0)
        return;
    const UINT nId = GetDlgCtrlID();
    // The control id tells the two trees apart. The function tree ignores command 1 as well as 0,
    // while the stock tree sends it. The command may close the tree, so the window is checked
    // again before the blocks are filled in.
    if (nId == NEWSTREE_FUNCTION_TREE_ID)
    {
        if (nCommand != 1)
            ((CWnd*)pFrame)->SendMessage(WM_COMMAND, nCommand, 0);
    }
    else if (nId == NEWSTREE_STOCK_TREE_ID)
    {
        ((CWnd*)pFrame)->SendMessage(WM_COMMAND, nCommand, 0);
        // The navigation bar lists the user's blocks again under the item.
        if ((nCommand == NEWSTREE_CMD_USER_BLOCKS || nCommand == NEWSTREE_CMD_USER_BLOCKS2) && m_hWnd != NULL &&
            g_newsTreeHooks.pfnFillUserBlockTree != NULL)
            g_newsTreeHooks.pfnFillUserBlockTree(this, (int)nCommand, hItem);
    }
}

void CNewsTreeCtrl::OnRButtonDown(UINT nFlags, CPoint pt)
{
    CTreeCtrl::OnRButtonDown(nFlags, pt);
    if (m_hWnd == NULL)
        return;
    HTREEITEM hItem = HitTest(pt);
    if (hItem == NULL)
        return;
    // The menu commands carry no item; OnExpandCommand and OnCollapseCommand work on the selected
    // one, so the item under the mouse must be selected first.
    SelectItem(hItem);
    if (!ItemHasChildren(hItem))
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    const BOOL bExpanded = (GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    // Only the action opposite to the current state is offered.
    menu.AppendMenu(MF_STRING, bExpanded ? NEWSTREE_CMD_COLLAPSE : NEWSTREE_CMD_EXPAND, bExpanded ? "折叠" : "展开");
    CPoint ptScreen = pt;
    ClientToScreen(&ptScreen);
    // This window is the menu's owner, so the choice comes back to it as WM_COMMAND through the
    // message map.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
}

void CNewsTreeCtrl::OnExpandCommand()
{
    HTREEITEM hItem = GetSelectedItem();
    if (hItem != NULL)
        ExpandAll(hItem, TVE_EXPAND);
}

void CNewsTreeCtrl::OnCollapseCommand()
{
    HTREEITEM hItem = GetSelectedItem();
    if (hItem != NULL)
        ExpandAll(hItem, TVE_COLLAPSE);
}

void CNewsTreeCtrl::OnMouseMove(UINT nFlags, CPoint pt)
{
    CTreeCtrl::OnMouseMove(nFlags, pt);
    // Set after the base call, so the arrow replaces any cursor chosen there.
    if (m_hWnd != NULL && IsWindowVisible())
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
}

BOOL CNewsTreeCtrl::OnEraseBkgnd(CDC*)
{
    // The base handler is not called, so no separate erase pass comes before the painting.
    return FALSE;
}

// A reflected notification handled here does not go on to the parent's own handlers. The result 0
// lets the control continue with its default action.
void CNewsTreeCtrl::OnConsumedNotify(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

void CNewsTreeCtrl::OnSelChanged(NMHDR* pNotify, LRESULT* pResult)
{
    *pResult = 0;
    // The selection is stored when it changes (the program ends without
    // destroying its windows).
    const NMTREEVIEWA* pInfo = (const NMTREEVIEWA*)pNotify;
    CWinApp* pApp = AfxGetApp();
    // An empty selection, as when the items are removed, does not overwrite the remembered text. A
    // navigation copy stores nothing.
    if (pInfo->itemNew.hItem == NULL || pApp == NULL || m_nHostKind == NEWSTREE_HOST_NAVIGATION)
        return;
    // The tree file's name is the key, so each tree file has its own remembered text, which
    // RestoreSelection reads back.
    pApp->WriteProfileString(USER_DATA_SECTION, m_strTreeFile, GetItemText(pInfo->itemNew.hItem));
}

LRESULT CNewsTreeCtrl::OnCommData(WPARAM wParam, LPARAM lParam)
{
    // The message number repeated in wParam marks a request from the bar; with any other value
    // lParam is an answer record. Zero is tested separately, so a message number of 0 cannot turn
    // a record into an item handle.
    if (wParam == 0 || wParam != (WPARAM)g_nMsgCommData)
        return OnSelectionAnswer((const CommEventRecord*)lParam);
    // From the bar: open an item (0: the selected one).
    HTREEITEM hItem = lParam != 0 ? (HTREEITEM)lParam : GetSelectedItem();
    if (hItem == NULL)
        return 0;
    if (ItemHasChildren(hItem))
        ToggleItem(hItem);
    else
        OpenNode(hItem);
    return 0;
}

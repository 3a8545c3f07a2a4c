// The check tree: a click on a box or Space on the selected item toggles it
// and its subtree; the tree view's own toggling is stopped so that a box
// changes once per click.
#include "controls/CheckTreeCtrl.h"
#include "fw/ThreadState.h"

BEGIN_MESSAGE_MAP(CCheckTreeCtrl, CTreeCtrl)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_NOTIFY_REFLECT(NM_CLICK, OnClickReflect)
    ON_NOTIFY_REFLECT(TVN_KEYDOWN, OnKeyDownReflect)
END_MESSAGE_MAP()

CCheckTreeCtrl::CCheckTreeCtrl() : m_nHitFlags(0)
{
}

void CCheckTreeCtrl::PreSubclassWindow()
{
    CTreeCtrl::PreSubclassWindow();
    // A control of a dialog template exists already; one being created
    // gets its images in OnCreate.
    if (AfxGetThreadState()->m_pWndInit != this)
        EnsureCheckBoxImages();
}

int CCheckTreeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTreeCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    EnsureCheckBoxImages();
    return 0;
}

void CCheckTreeCtrl::EnsureCheckBoxImages()
{
    if ((GetStyle() & TVS_CHECKBOXES) == 0 || GetImageList(TVSIL_STATE) != NULL)
        return;
    ModifyStyle(TVS_CHECKBOXES, 0);
    ModifyStyle(0, TVS_CHECKBOXES);
}

void CCheckTreeCtrl::SetChildrenCheck(HTREEITEM hItem, BOOL bCheck)
{
    for (HTREEITEM hChild = GetChildItem(hItem); hChild != NULL; hChild = GetNextSiblingItem(hChild))
    {
        SetCheck(hChild, bCheck);
        SetChildrenCheck(hChild, bCheck);
    }
}

void CCheckTreeCtrl::ToggleWithSubtree(HTREEITEM hItem)
{
    if (hItem == NULL)
        return;
    const BOOL bCheck = !GetCheck(hItem);
    SetCheck(hItem, bCheck);
    SetChildrenCheck(hItem, bCheck);
}

void CCheckTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    UINT nHit = 0;
    HTREEITEM hItem = HitTest(point, &nHit);
    m_nHitFlags = nHit;
    if (hItem != NULL && (nHit & TVHT_ONITEMSTATEICON) != 0)
    {
        Select(hItem, TVGN_CARET);
        ToggleWithSubtree(hItem);
    }
    CTreeCtrl::OnLButtonDown(nFlags, point);
}

void CCheckTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SPACE)
    {
        ToggleWithSubtree(GetSelectedItem());
        return;
    }
    CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CCheckTreeCtrl::OnClickReflect(NMHDR*, LRESULT* pResult)
{
    // 1 stops the tree view from toggling the box a second time.
    *pResult = (m_nHitFlags & TVHT_ONITEMSTATEICON) != 0 ? 1 : 0;
}

void CCheckTreeCtrl::OnKeyDownReflect(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

// CCheckTreeCtrl: a tree view with check boxes (TVS_CHECKBOXES, set by the
// dialog resource that holds it) in which checking or unchecking an item
// sets its whole subtree the same way. Checking a branch picks everything
// below it; a child's box never changes its parent's.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"

class CCheckTreeCtrl : public CTreeCtrl
{
public:
    CCheckTreeCtrl();

    // Sets the check box of every descendant of hItem (not hItem itself).
    void SetChildrenCheck(HTREEITEM hItem, BOOL bCheck);
    // Toggles hItem and sets its subtree to its new state.
    void ToggleWithSubtree(HTREEITEM hItem);

    // The hit-test flags of the last left-button press.
    UINT GetLastHitFlags() const { return m_nHitFlags; }

protected:
    void PreSubclassWindow() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnClickReflect(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnKeyDownReflect(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // The platform's tree may leave a tree created with TVS_CHECKBOXES
    // without its box images; setting the style again after creation makes
    // them (the documented order: style first, items after).
    void EnsureCheckBoxImages();

    UINT m_nHitFlags;
};

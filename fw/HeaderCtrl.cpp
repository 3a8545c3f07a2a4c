// CHeaderCtrl: creation, image lists and the owner-draw hook.
#include "fw/HeaderCtrl.h"
#include "fw/OwnerDrawNotify.h"
#include "fw/CommCtrlInit.h"

// Creates the header window and wraps the messages that need more than a cast. Both creation
// functions register the control's window class first and give up if that fails. Existing image
// lists come back through FromHandle, while a drag image gets a new object of its own.
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

CHeaderCtrl::~CHeaderCtrl()
{
    // The window goes while the object is still a CHeaderCtrl; in the base destructor, virtual
    // calls would no longer reach this class.
    DestroyWindow();
}

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_LISTVIEW_CLASSES))
        return FALSE;
    return CWnd::Create(WC_HEADER, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CHeaderCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_LISTVIEW_CLASSES))
        return FALSE;
    return CWnd::CreateEx(dwExStyle, WC_HEADER, NULL, dwStyle, rect, pParentWnd, nID);
}

CImageList* CHeaderCtrl::GetImageList() const
{
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, HDM_GETIMAGELIST, 0, 0));
}

CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList)
{
    // The message returns the list it replaces, so the result wraps the previous list, not the new
    // one.
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, HDM_SETIMAGELIST, 0,
        (LPARAM)pImageList->GetSafeHandle()));
}

BOOL CHeaderCtrl::GetOrderArray(LPINT piArray, int iCount)
{
    // piArray needs room for iCount entries, or for GetItemCount() of them when iCount is -1. With
    // no items the array is left untouched.
    if (iCount == -1)
        iCount = GetItemCount();
    if (iCount <= 0)
        return FALSE;
    return (BOOL)::SendMessage(m_hWnd, HDM_GETORDERARRAY, iCount, (LPARAM)piArray);
}

CImageList* CHeaderCtrl::CreateDragImage(int nIndex)
{
    HIMAGELIST hImageList = (HIMAGELIST)::SendMessage(m_hWnd, HDM_CREATEDRAGIMAGE, nIndex, 0);
    if (hImageList == NULL)
        return NULL;
    // The control creates this list for the caller, so it is attached to a new object rather than
    // looked up with FromHandle.
    CImageList* pImageList = new CImageList;
    VERIFY(pImageList->Attach(hImageList));
    return pImageList;
}

void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
    // An owner-drawn header class overrides this.
}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (fwdetail::ReflectDrawItem(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

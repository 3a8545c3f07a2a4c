// CComboBoxEx: creation, inner controls and the image list.
#include "fw/ComboBoxEx.h"
#include "fw/CommCtrlInit.h"
#include "fw/Edit.h"

// Creates the extended combo box window and reaches its inner controls and image list through
// messages. Both creation paths register the window class first and return FALSE when that fails.
// The accessors send to m_hWnd, so they need a created window.
IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)

CComboBoxEx::~CComboBoxEx()
{
    // Runs while the object is still a CComboBoxEx, so messages sent during destruction can still
    // reach this class.
    DestroyWindow();
}

BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_USEREX_CLASSES))
        return FALSE;
    return CWnd::Create(WC_COMBOBOXEX, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CComboBoxEx::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_USEREX_CLASSES))
        return FALSE;
    return CWnd::CreateEx(dwExStyle, WC_COMBOBOXEX, NULL, dwStyle, rect, pParentWnd, nID);
}

CComboBox* CComboBoxEx::GetComboBoxCtrl()
{
    return (CComboBox*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, CBEM_GETCOMBOCONTROL, 0, 0));
}

CEdit* CComboBoxEx::GetEditCtrl()
{
    return (CEdit*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, CBEM_GETEDITCONTROL, 0, 0));
}

CImageList* CComboBoxEx::GetImageList() const
{
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, CBEM_GETIMAGELIST, 0, 0));
}

CImageList* CComboBoxEx::SetImageList(CImageList* pImageList)
{
    // The control answers with the image list it used before, not the one just set.
    return CImageList::FromHandle((HIMAGELIST)::SendMessage(m_hWnd, CBEM_SETIMAGELIST, 0,
        (LPARAM)pImageList->GetSafeHandle()));
}

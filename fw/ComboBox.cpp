// CComboBox: creation, text access and the owner-draw hooks.
#include "fw/ComboBox.h"
#include "fw/ListItemText.h"
#include "fw/OwnerDrawNotify.h"

// Supplies the combo box parts that need more than one message: window creation, text into a
// CString, and owner-draw requests that the parent reflects back through OnChildNotify.
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

CComboBox::~CComboBox()
{
    // Destroying the window here, before the base destructor runs, lets messages sent meanwhile
    // still reach this class's overrides; those of derived classes are already gone.
    DestroyWindow();
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("COMBOBOX"), NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CComboBox::GetComboBoxInfo(PCOMBOBOXINFO pcbi) const
{
    // The system call fails unless cbSize is set, so callers need not fill it.
    pcbi->cbSize = sizeof(COMBOBOXINFO);
    return ::GetComboBoxInfo(m_hWnd, pcbi);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    fwdetail::GetListItemText(m_hWnd, CB_GETLBTEXT, nIndex, GetLBTextLen(nIndex), rString);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT)
{
    // An owner-drawn combo box class overrides this.
}

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}

void CComboBox::DeleteItem(LPDELETEITEMSTRUCT)
{
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (fwdetail::ReflectOwnerDrawItem(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

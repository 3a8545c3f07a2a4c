// CComboBoxEx: the extended combo box common control (items with images).
#pragma once
#include "fw/ComboBox.h"
#include <commctrl.h>
#include "fw/ImageList.h"

// Wraps the extended combo box control, whose items carry images, as thin calls that each send one
// message to m_hWnd. The object keeps no copy of the items or styles, so the window must exist
// before these calls and each answer reflects its current state.
class CEdit;

class CComboBoxEx : public CComboBox
{
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    CComboBoxEx() {}
    virtual ~CComboBoxEx();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID);

    // Each returns the index of the item, or -1.
    int DeleteItem(int iIndex) { return (int)::SendMessage(m_hWnd, CBEM_DELETEITEM, iIndex, 0); }
    // The caller sets mask and iItem first; they choose the fields and the item to read.
    BOOL GetItem(COMBOBOXEXITEM* pCBItem)
    {
        return (BOOL)::SendMessage(m_hWnd, CBEM_GETITEM, 0, (LPARAM)pCBItem);
    }
    // An iItem of -1 appends the item at the end.
    int InsertItem(const COMBOBOXEXITEM* pCBItem)
    {
        return (int)::SendMessage(m_hWnd, CBEM_INSERTITEM, 0, (LPARAM)pCBItem);
    }
    BOOL SetItem(const COMBOBOXEXITEM* pCBItem)
    {
        return (BOOL)::SendMessage(m_hWnd, CBEM_SETITEM, 0, (LPARAM)pCBItem);
    }
    BOOL HasEditChanged() { return (BOOL)::SendMessage(m_hWnd, CBEM_HASEDITCHANGED, 0, 0); }
    DWORD GetExtendedStyle() const { return (DWORD)::SendMessage(m_hWnd, CBEM_GETEXTENDEDSTYLE, 0, 0); }
    // Only the bits in dwExMask change, but a mask of 0 applies dwExStyles as a whole. The
    // previous styles are returned.
    DWORD SetExtendedStyle(DWORD dwExMask, DWORD dwExStyles)
    {
        return (DWORD)::SendMessage(m_hWnd, CBEM_SETEXTENDEDSTYLE, dwExMask, dwExStyles);
    }
    // The combo box inside the control and, for CBS_DROPDOWN, its edit.
    CComboBox* GetComboBoxCtrl();
    CEdit* GetEditCtrl();
    CImageList* GetImageList() const;
    CImageList* SetImageList(CImageList* pImageList);
};

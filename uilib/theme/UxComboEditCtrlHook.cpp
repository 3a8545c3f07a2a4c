// The combo box's edit part.
#include "uilib/theme/UxComboEditCtrlHook.h"
#include "uilib/theme/UxComboBox.h"

IMPLEMENT_DYNCREATE(CUxComboEditCtrlHook, CEdit)

BEGIN_MESSAGE_MAP(CUxComboEditCtrlHook, CEdit)
END_MESSAGE_MAP()

CUxComboEditCtrlHook::CUxComboEditCtrlHook() {}

CUxComboEditCtrlHook::~CUxComboEditCtrlHook()
{
    // Unsubclassing while the window still exists gives it back its earlier procedure, so the edit
    // control can outlive this object.
    if (GetSafeHwnd() != NULL)
        UnsubclassWindow();
}

LRESULT CUxComboEditCtrlHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pParent = GetSafeHwnd() != NULL ? GetParent() : NULL;
    // FromHandlePermanent finds just those objects already attached to a handle; under any other
    // parent pCombo is NULL and messages go straight to CEdit.
    CUxComboBox* pCombo = pParent != NULL ? DYNAMIC_DOWNCAST(CUxComboBox, CWnd::FromHandlePermanent(pParent->m_hWnd))
                                          : NULL;
    if (message == WM_CONTEXTMENU && pCombo != NULL && pCombo->SuppressContextMenu(m_hWnd))
        return 0;
    const bool bEditCommand = message == WM_COMMAND && LOWORD(wParam) >= 57632 && LOWORD(wParam) <= 57644;
    // The flag has to go before the base class runs, since the edit control notifies its parent
    // while the text is still changing.
    if (pCombo != NULL
        && (bEditCommand || message == WM_CUT || message == WM_COPY || message == WM_PASTE || message == WM_CLEAR
            || message == WM_UNDO))
        pCombo->ClearMayComplete();
    return CEdit::WindowProc(message, wParam, lParam);
}

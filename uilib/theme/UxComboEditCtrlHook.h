// CUxComboEditCtrlHook: the edit part of a CUxComboBox, subclassed so that
// clipboard and edit commands are never auto-completed and its context
// menu follows the combo box's setting.
#pragma once
#include "fw/afxwin.h"
#include "fw/Edit.h"

class CUxComboEditCtrlHook : public CEdit
{
    DECLARE_DYNCREATE(CUxComboEditCtrlHook)

public:
    CUxComboEditCtrlHook();
    virtual ~CUxComboEditCtrlHook();

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

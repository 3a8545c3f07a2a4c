// CUxResizableDialog: a dialog whose anchored controls follow its size,
// with a size grip, the look's background, the library's system menu and,
// on request, its position kept in the application profile. Library bars
// inside it get keyboard pre-translation and idle command updates.
#pragma once
#include "fw/Dialog.h"
#include "uilib/docking/UxAnchorWnd.h"

class CUxResizableDialog : public CUxAnchorWnd<CDialog>
{
    DECLARE_DYNCREATE(CUxResizableDialog)

public:
    CUxResizableDialog();
    explicit CUxResizableDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    explicit CUxResizableDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    virtual ~CUxResizableDialog();

    virtual void PreSubclassWindow();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnOK();
    virtual void OnCancel();

    // bit 0 the window exists, bit 1 an idle update of child bars runs
    BYTE m_nDialogFlags;

    DECLARE_MESSAGE_MAP()
};

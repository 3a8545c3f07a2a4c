// CPimNewsPreView: the program's print preview view. Its preview bar
// (template 26100) holds the page margins and the user's own print title of
// PrintMargins: what the user types there is stored at once and the page
// image shows it. The own title lasts for one preview. The starting view
// decides whether the left and top margins and the title may be edited.
// Escape and 关闭 close the preview and its frame; 打印 prints through the
// main window with the settings as they are.
#pragma once
#include "fw/PreviewView.h"

class CPimNewsPreView : public CPreviewView
{
    DECLARE_DYNCREATE(CPimNewsPreView)
public:
    CPimNewsPreView();
    virtual ~CPimNewsPreView();

    // Enables or disables the left, top and title edits.
    void SetAllowEdit(BOOL bAllow);
    BOOL m_bAllowEdit;

    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    void ApplyAllowEdit();
    void ClosePreview();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnClose();
    afx_msg void OnPreviewClose();
    afx_msg void OnPreviewPrint();
    DECLARE_MESSAGE_MAP()
};

// CEditView: a view that is a multi-line edit control; the document's
// text is the control's text (Serialize reads and writes it as plain
// bytes); the edit commands act on the control.
#pragma once
#include "fw/CtrlView.h"

class CEdit;

class CEditView : public CCtrlView
{
    DECLARE_DYNCREATE(CEditView)

public:
    CEditView();
    virtual ~CEditView();

    static const DWORD dwStyleDefault;

    CEdit& GetEditCtrl() const { return *(CEdit*)this; }

    // The control's text as the archive's bytes (no length prefix).
    void SerializeRaw(CArchive& ar);
    virtual void Serialize(CArchive& ar);
    UINT GetBufferLength() const;

protected:
    afx_msg void OnUpdateNeedSel(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNeedClip(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNeedText(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
    afx_msg void OnEditCut();
    afx_msg void OnEditCopy();
    afx_msg void OnEditPaste();
    afx_msg void OnEditClear();
    afx_msg void OnEditUndo();
    afx_msg void OnEditSelectAll();
    afx_msg BOOL OnEditChange();
    DECLARE_MESSAGE_MAP()
};

// CPreviewDialog: the settings preview dialog (template 10217, "设置预览"):
// a preview table window (CPreviewTableWnd) fills its client area. Nothing
// in the program opens it yet.
#pragma once
#include "controls/PimBaseDialog.h"
#include "features/dormant/PreviewDialogRes.h"

class CPreviewTableWnd;

class CPreviewDialog : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CPreviewDialog)
public:
    enum
    {
        PREVIEW_TABLE_ID = 102,
        PREVIEW_TABLE_STYLE = 0x50810000,
    };

    explicit CPreviewDialog(CWnd* pParent = NULL);
    virtual ~CPreviewDialog();

    CPreviewTableWnd* GetTableWindow() const { return m_pTable; }

protected:
    virtual BOOL OnInitDialog();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CPreviewTableWnd* m_pTable;
};

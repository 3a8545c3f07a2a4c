// CViewExportOnline: the 专家 pane (30766) of the advanced information page.
// It shows the expert question-and-answer store as plain text, every
// question followed by its answer or "答:未回答", in one text window that
// fills it. "Info Module Operate Message" reloads it (operation 3 with a
// date, or -1 for any) or appends a line (operation 1 with a text). Its
// export writes a picture of the pane or a copy of the store file.
#pragma once
#include "chart/pageview/ViewCutPage.h"

class CInfoTextCtrl;

enum
{
    EXPERT_OPERATE_APPEND = 1,
    EXPERT_OPERATE_RELOAD = 3,
};

class CViewExportOnline : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewExportOnline)
public:
    CViewExportOnline();
    virtual ~CViewExportOnline();

    CInfoTextCtrl* GetTextWindow() const { return m_pTextWindow; }
    // The store's text when the date is -1 or the store's own; else empty.
    void ReloadStore(long lDate);

    virtual void ReloadData();
    virtual void LayoutPage(RECT rect, int nValue);

    // The export to a file: kind EXPORT_FORMAT_PICTURE a picture of the
    // pane as it shows, any other kind a copy of the store file, replacing
    // an existing file. The target must be a full path of a file other than
    // the store. 0 when written; on failure "导出文件失败!" (caption "提示")
    // and -1.
    int ExportToFile(LPCSTR lpszPath, int nKind);
    // The export command (导出文件): the text and picture formats of the
    // data-output dialog, then ExportToFile.
    virtual int ExportFile();
    virtual BOOL CanExportFile() { return TRUE; }
    // The pane draws nothing itself: its picture is what the window shows,
    // its text window included.
    virtual BOOL PaintPicture(CDC* pDC, CDC* pWindowDC, const CRect& rect);

protected:
    CInfoTextCtrl* m_pTextWindow;

    virtual void OnDraw(CDC* pDC);
    virtual void BuildContextMenu(UINT nKind, int x, int y);
    void LayoutText();

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnInfoModuleOperate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The page view class registered under its name (the advanced information
// page makes its 专家 pane by it).
void RegisterExpertPageView();

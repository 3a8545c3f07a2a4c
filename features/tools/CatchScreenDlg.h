// CCatchScreenDlg: the screen capture (command 27191). The screen is frozen
// as a picture when the dialog is made; the dialog covers the screen with
// it, the user drags a rectangle, adjusts it with the tracker's handles,
// double-clicks it to give a title and a source, and saves it as a bitmap
// file; the same picture goes to the clipboard. Escape drops the selection,
// a second one closes; the right button starts again.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimEdit.h"
#include "features/tools/CaptureHintEdit.h"
#include "features/tools/CaptureRectTracker.h"

class CCatchScreenDlg : public CPimBaseDialog
{
public:
    CCatchScreenDlg();
    virtual ~CCatchScreenDlg();

    // The page frame's command: the dialog on the stack, modal.
    static void Run(CWnd* pFrame);

    // The picture of the rectangle (clipped to the screen); with texts, the
    // title above and the source below on white bands, the area taken from
    // the frozen screen, and a copy put on the clipboard. NULL for an empty
    // rectangle. The caller deletes the bitmap.
    HBITMAP CaptureRect(const CRect& rect, BOOL bWithTexts);
    // A Windows bitmap file of the display's colour depth (24 bits above
    // 256 colours); FALSE when the file cannot be written.
    static BOOL SaveBitmapFile(HBITMAP hBitmap, LPCTSTR lpszPath);
    void InvalidateSelection();
    void UpdateHint();
    void DrawInfoBox(const CRect& rect);

    BOOL HasSelection() const { return m_bHaveSelection; }
    BOOL IsSelecting() const { return m_bSelecting; }
    const CRect& GetSelection() const { return m_tracker.m_rect; }
    CString m_strTitle;
    CString m_strSource;

protected:
    CCaptureHintEdit m_hintBox;
    int m_nScreenWidth;
    int m_nScreenHeight;
    BOOL m_bButtonDown;
    BOOL m_bSelecting;
    BOOL m_bHaveSelection;
    int m_nAnchorX;
    int m_nAnchorY;
    CCaptureRectTracker m_tracker;
    HCURSOR m_hCaptureCursor;
    CBitmap m_screenPicture;
    CRgn m_repaintRegion;
    CPimEdit m_titleEdit;
    CPimEdit m_sourceEdit;
    CStatic m_prompt;
    CButton m_saveButton;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void ShowTextControls(BOOL bShow);
    void DropSelection();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnSave();
    DECLARE_MESSAGE_MAP()
};

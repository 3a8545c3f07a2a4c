// CStdToolBarCtrl: a strip of image buttons made from one bitmap and a list
// of command ids. A button's command goes to the thread's main window as
// soon as the button is pressed (not when it is released); the tip of a
// button is the first line of its command's string resource.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "fw/Bitmap.h"

class CStdToolBarCtrl : public CToolBarCtrl
{
public:
    CStdToolBarCtrl();
    virtual ~CStdToolBarCtrl();

    // The command id of each button, in button order; filled before the
    // buttons are made.
    CDWordArray& GetCommandIds() { return m_commandIds; }
    // The toolbar window, then SetupButtons with the rest.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID, UINT nBitmapID, int cxImage,
                        int cyImage, int cxButton, int cyButton);
    using CToolBarCtrl::Create;
    // Image and button sizes, the bitmap (one image per command id; a
    // missing bitmap leaves the buttons without images) and one enabled
    // button per command id. TRUE.
    virtual BOOL SetupButtons(UINT nBitmapID, int cxImage, int cyImage, int cxButton, int cyButton);
    // Called after each button is added; 0 here.
    virtual int OnButtonAdded(UINT nBitmapID, int nIndex, TBBUTTON* pButton);
    // The command id of the button holding the point (client coordinates), else -1.
    virtual int HitTest(int x, int y);
    // WM_COMMAND to the thread's main window: its answer, 0 without one.
    virtual LRESULT SendCommand(WPARAM wParam, LPARAM lParam);
    // Frees the button records, empties the ids and deletes the bitmap.
    virtual void Clear();
    // The tip of a command: its string resource up to the first line feed,
    // at most 79 characters.
    static CString GetTipText(UINT nId);

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnNeedText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CDWordArray m_commandIds;
    CBitmap m_bitmap;
    TBBUTTON* m_pButtons;   // one record per command id, owned
};

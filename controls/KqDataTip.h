// The data tip: the program's one yellow-note popup. A captionless popup
// with a thin border, a title band and a multi-line text; it shows near the
// mouse after a short hover, at once and pinned (help texts), or at a given
// point with a chosen alignment. One tip serves the process; the program
// reaches it through ShowDataTipText, GetDataTip and SetDataTipStyle.
//
// The tip closes when the mouse leaves it, when a mouse button is pressed
// elsewhere, or when a key other than F1 or Shift is pressed (thread hooks
// of the UI thread that built the first tip); the pin button keeps it open,
// the close button closes it, and the user drags it by its body.
//
// Setting\DialogTip.cfg holds the tips of dialog controls: section = the
// dialog key, key = the control id, value = the text; the program writes an
// entry headed by the control's caption for every control it meets.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"

class CPimButton;
class CDataTipEdit;

// Flags of a request (Show, ShowDataTipText).
enum : DWORD
{
    DATATIP_PINNED = 0x10000,        // internal: kept until unpinned
    DATATIP_FROM_FILE = 0x40000,     // the text comes from DialogTip.cfg
    DATATIP_SHOW_NOW = 0x1000000,    // at once, without the hover delay, and pinned
    DATATIP_POSITIONED = 0x2000000,  // at the given point (x > 0) with the alignment below
    DATATIP_RIGHT = 0x4000000,       // right of the point (the default)
    DATATIP_LEFT = 0x8000000,
    DATATIP_HCENTER = 0x10000000,
    DATATIP_BELOW = 0x20000000,      // below the point (the default)
    DATATIP_ABOVE = 0x40000000,
    DATATIP_VCENTER = 0x80000000,
};

// Child ids of the tip.
enum
{
    DATATIP_ID_PIN = 4097,
    DATATIP_ID_CLOSE = 4098,
    DATATIP_ID_TEXT = 10001,
};

// lParam of "Open DataTip" sent to the tip itself.
struct DataTipMessageRecord
{
    DWORD dwReserved;
    CString strTitle;
    CString strText;
};

class CKqDataTip : public CWnd
{
public:
    CKqDataTip();
    virtual ~CKqDataTip();

    virtual BOOL Create(CWnd* pParent, DWORD dwFlags);
    // Non-null colour pointers replace the stored ones (the pointers are
    // kept, not the values); non-null fonts are copied.
    virtual void SetStyle(CFont* pTextFont, CFont* pTitleFont, COLORREF* pBack, COLORREF* pText,
                          COLORREF* pTitleBack, COLORREF* pTitleText);
    // (0, 0) means the anchor point.
    virtual void Move(int x, int y);
    virtual COLORREF* GetBackColor();
    virtual COLORREF* GetTextColor();
    virtual COLORREF* GetTitleBackColor();
    virtual COLORREF* GetTitleTextColor();
    virtual CPimButton* CreateButton(UINT nID);
    virtual void DestroyButtons();
    virtual void OnButton(UINT nID);
    virtual BOOL DestroyWindow();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    void Show(int x, int y, CString* pTitle, CString* pText, CWnd* pOwner, DWORD dwFlags);
    void ShowNow();
    void Hide();
    void SetTipText(CString strText);

    BOOL IsPinned() const { return (m_dwFlags & DATATIP_PINNED) != 0; }
    BOOL IsShowPending() const { return m_nShowTimer != 0; }
    DWORD GetFlags() const { return m_dwFlags; }
    int GetTipWidth() const { return m_nWidth; }
    int GetTipHeight() const { return m_nHeight; }
    CPoint GetOffset() const { return CPoint(m_nOffsetX, m_nOffsetY); }
    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetText() const { return m_strText; }
    CDataTipEdit* GetTextControl() const { return m_pEdit; }
    CPimButton* GetButton(UINT nID) const;

    // Program-wide settings: the hover delay (ms, 800 by default) and the
    // most text lines shown (8 by default); 0 leaves a value unchanged.
    static void SetShowDelay(WORD nDelay);
    static void SetMaxVisibleLines(WORD nLines);
    static WORD GetShowDelay();
    static WORD GetMaxVisibleLines();
    static int GetLineHeight();
    // The tip shown last (null after Hide).
    static CKqDataTip* GetCurrentTip();

protected:
    int m_nOffsetX;
    int m_nOffsetY;
    int m_nAnchorX;
    int m_nAnchorY;
    BOOL m_bCreated;
    UINT_PTR m_nShowTimer;
    BOOL m_bLocked;
    CString m_strTitle;
    CString m_strText;
    RECT m_rcEdit;
    int m_nWidth;
    int m_nHeight;
    CFont* m_pTitleFont;
    CFont* m_pTextFont;
    CDataTipEdit* m_pEdit;
    DWORD m_dwFlags;
    CMapWordToPtr m_buttons;

    void SetPin(BOOL bPinned);
    CRect GetKeepRect() const;

    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnButtonCommand(UINT nID);
    afx_msg LRESULT OnOpenDataTip(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    friend LRESULT CALLBACK DataTipKeyboardHook(int nCode, WPARAM wParam, LPARAM lParam);
    friend LRESULT CALLBACK DataTipMouseHook(int nCode, WPARAM wParam, LPARAM lParam);
    friend struct DataTipExitCleanup;

private:
    CKqDataTip(const CKqDataTip&) = delete;
    CKqDataTip& operator=(const CKqDataTip&) = delete;
};

// The single tip; made (and its window created) when missing or dead.
CKqDataTip* GetDataTip();
// The main entry point. bHide: hides the single tip and returns null.
// Otherwise shows the text (with DATATIP_FROM_FILE: the text configured for
// the control pWnd under its dialog's key) and returns the tip.
CKqDataTip* ShowDataTipText(int x, int y, CString strTitle, CString strText, DWORD dwFlags, CWnd* pWnd,
                            BOOL bHide);
void SetDataTipStyle(CFont* pTextFont, CFont* pTitleFont, COLORREF* pBack, COLORREF* pText,
                     COLORREF* pTitleBack, COLORREF* pTitleText);
// The full path of Setting\DialogTip.cfg.
CString GetDialogTipFilePath();

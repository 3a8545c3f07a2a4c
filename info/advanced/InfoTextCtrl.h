// CInfoTextCtrl: the read-only rich-text pane in which the information page
// shows one information text. It shows the text in one font and one colour
// pair, lets the user select and copy and scroll automatically, and hands
// keys and information answers on to the page that owns it (its parent)
// and the page frame. Typed characters never change the text: they go to
// the page frame, whose keyboard wizard starts there.
#pragma once
#include "fw/RichEditView.h"
#include "fw/afxtempl.h"
#include <richedit.h>

class CViewCutPage;
struct CommEventRecord;

enum
{
    INFOTEXT_ID = 256,
    INFOTEXT_TITLE_MESSAGE = WM_USER + 10003,   // 11027: title and stock key from the page
    INFOTEXT_CLEAR = WM_USER + 10003,           // wParam of INFOTEXT_TITLE_MESSAGE: clear the text
    INFOTEXT_STOCK_KEY = 11028,                 // wParam: lParam is the stock key
    INFOTEXT_ESCAPE_QUERY = WM_USER + 10,       // asked of the grandparent with wParam 30872
    INFOTEXT_ESCAPE_OWN = 30872,
    INFOTEXT_CHAR_FLAGS = (int)0xFFFF0000,
    INFOTEXT_CMD_SCROLL_UP_LINE = 32794,
    INFOTEXT_CMD_SCROLL_DOWN_LINE = 32795,
    INFOTEXT_CMD_SCROLL_UP_PAGE = 32798,
    INFOTEXT_CMD_SCROLL_DOWN_PAGE = 32799,
    INFOTEXT_CMD_SCROLL_STOP = 32793,
    INFOTEXT_CMD_BACK = 30009,
    INFOTEXT_CMD_SELECT_ALL = 32789,
    INFOTEXT_CMD_COPY = 32790,
    INFOTEXT_CMD_TEXT_COLOR = 32791,
    INFOTEXT_CMD_BACK_COLOR = 32792,
    INFOTEXT_CMD_FULL_SCREEN = 29996,
    INFOTEXT_CMD_TRADE = 28912,
    INFOTEXT_MENU = 7003,
    INFOTEXT_CMD_MEMO = 10019,
    INFOTEXT_TREND_BOX = 30013,
    INFOTEXT_STOCK_PROFILE_PAGE = 28491,   // the only page whose pane takes the profile's colours
};

#define INFOTEXT_SETTINGS_SECTION "信息浏览-设置"
#define INFOTEXT_MARGIN_KEY "szPageMargin"
#define INFOTEXT_COLOR_SECTION "system"
#define INFOTEXT_TEXT_COLOR_KEY "F10前景颜色"
#define INFOTEXT_BACK_COLOR_KEY "F10背景颜色"

class CInfoTextCtrl : public CRichEditView
{
    DECLARE_DYNCREATE(CInfoTextCtrl)
public:
    CInfoTextCtrl();
    // Writes the margins back to the profile.
    virtual ~CInfoTextCtrl();

    // Creates the pane as child 256 of the owner page.
    BOOL CreatePane(CWnd* pOwner);
    // The whole text, the caret at its start; links appended before are
    // dropped.
    void SetInfoText(const CString& strText);
    // The whole text in bytes, lines ended by CR LF (the window's text
    // length counts characters).
    CString GetInfoText();
    // Appends a line whose text is a link. Choosing it (a press and release
    // on it) sends "HTML_MSG_CLICKURL" (wParam 0, lParam the target text) to
    // the owner page, which reports it to its own owner.
    void AppendLink(const CString& strText, const CString& strTarget);
    int GetLinkCount() const { return (int)m_linkTargets.GetSize(); }
    // The character range of a link (cpMin, cpMax).
    CHARRANGE GetLinkRange(int nLink) const;
    // The pane's colours: on the stock-profile page those of the profile
    // ([system] F10前景颜色 / F10背景颜色) where set, else those of the
    // display settings (print: black text on white).
    void ApplyF10TextColor(BOOL bPrint);
    void ApplyF10BackColor(BOOL bPrint);
    // A colour of the profile for a pane on the stock-profile page: "r,g,b",
    // each part's low byte, a missing part 0; crFallback for an empty entry
    // or a pane on any other page.
    COLORREF ReadF10Color(LPCSTR lpszSection, LPCSTR lpszKey, COLORREF crFallback) const;
    // The text of a profile colour entry as a colour (empty: crFallback).
    static COLORREF ParseF10Color(const CString& strText, COLORREF crFallback);
    // The memo book of the owner page's security; a selection becomes a new
    // memo in it.
    void OnMemo();
    // Lines per automatic tick (negative up, 0 stops).
    void StartAutoScroll(int nLines);
    int GetAutoScrollLines() const { return m_nAutoScrollLines; }
    // Lines of one automatic page step: the formatting rectangle's height
    // over the line height, plus one; 10 when no whole line fits or the
    // line height is 0.
    int GetPageLines();
    // Whether the text shows its start (bTop) or its rest fits the window.
    BOOL IsScrollLimit(BOOL bTop);
    const CRect& GetMargins() const { return m_rectMargin; }
    const CString& GetTitle() const { return m_strTitle; }
    // The information answer of an event: its text is the int32 length at
    // 416 and the bytes from 420; FALSE (nothing taken) when the event is
    // not whole or the length runs past its bytes.
    static BOOL GetAnswerText(const CommEventRecord* pEvent, CString& strText);
    // The margins of a profile entry: the defaults (612, 1440, 1179, 1440
    // twips) unless the entry is 16 bytes of even text length.
    static CRect ReadMargins();

    // Pastes (plain or in a chosen format) and drops: every offer is refused.
    virtual HRESULT QueryAcceptData(LPDATAOBJECT lpdataobj, CLIPFORMAT* lpcfFormat, DWORD dwReco, BOOL bReally,
                                    HGLOBAL hMetaPict);
    // The right click: menu 7003 (with the page's layout items) shown by the
    // pane itself; the control gets no menu.
    virtual HMENU GetContextMenu(WORD nSelType, LPOLEOBJECT lpoleobj, CHARRANGE* lpchrg);
    // Menu 7003's first submenu in menuBar, its items enabled as the text
    // stands (copy with a selection, up at the end, down at the start).
    CMenu* BuildContextMenu(CMenu& menuBar);
    // The print preview's dotted margin guides at the margins of the paper
    // (twips, converted with the device's pixels per inch).
    void DrawMarginGuides(CDC* pDC);

protected:
    CString m_strTitle;
    CStringArray m_linkTargets;
    CArray<CHARRANGE, const CHARRANGE&> m_linkRanges;
    int m_nAutoScrollLines;
    BOOL m_bMenuShown;   // while the pane's own menu is up

    CViewCutPage* GetOwnerPage() const;
    void OnBack();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void OnDraw(CDC*) {}
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    // F1-F4 and F6 go to the general page frame's page for the owner's
    // security, F5 opens the security's trend page.
    void OnFunctionKey(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDropFiles(HDROP hDrop);
    afx_msg LRESULT OnPaste(WPARAM, LPARAM);
    afx_msg void OnLink(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTitleMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQuietMessage(WPARAM, LPARAM) { return 0; }
    afx_msg void OnScrollCommand(UINT nID);
    afx_msg void OnBackCommand() { OnBack(); }
    afx_msg void OnCopyCommand();
    afx_msg void OnSelectAllCommand();
    afx_msg void OnTextColorCommand() { ApplyF10TextColor(FALSE); }
    afx_msg void OnBackColorCommand() { ApplyF10BackColor(FALSE); }
    afx_msg void OnFullScreenCommand();
    afx_msg void OnMemoCommand() { OnMemo(); }
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint pt);
    // The menu's rules for the themed popup, which asks the pane for its
    // items' state while the pane's menu is up (the commands themselves
    // stay open: page-down on text that fits starts and stops at once).
    afx_msg void OnUpdateCopy(CCmdUI* pCmdUI);
    afx_msg void OnUpdateScrollUp(CCmdUI* pCmdUI);
    afx_msg void OnUpdateScrollDown(CCmdUI* pCmdUI);
    // 备忘录...: grey while the page shows no security.
    afx_msg void OnUpdateMemo(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

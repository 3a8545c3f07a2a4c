// CHtmlWnd: the window that shows pages: it loads an address (CHtmlLoader,
// on a worker thread), lays the page out at its width, paints it through a
// memory bitmap, scrolls (a scroll step moves the picture, it does not lay
// the page out again), follows links, keeps the fields of forms and submits
// them (GET appends the fields to the address, POST passes them as posted
// data), moves the focus through links and fields with Tab, and keeps the
// history for back and forward. Its host hears it through CHtmlEvents.
#pragma once
#include "fw/afxwin.h"
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "html/HtmlDropList.h"
#include "html/HtmlEvents.h"
#include "html/HtmlLayout.h"
#include "html/HtmlLoader.h"

class CHtmlDocument;
class CHtmlImage;
class CHtmlNode;

class CHtmlWnd : public CWnd
{
    DECLARE_DYNAMIC(CHtmlWnd)
public:
    enum
    {
        WM_HTML_LOADED = WM_USER + 0x310,   // wParam the load's number, lParam its result
        WM_HTML_DROPCHOSEN = WM_USER + 0x311,   // wParam the option chosen in the drop-down list
        MAX_FRAME_DEPTH = 4,                // frames inside frames, at most this deep
        LINE_STEP = 20,                     // pixels of one scroll line
        DEFAULT_TEXT_SIZE = 2,
        // The page window's own context menu.
        MENU_BACK = 1,
        MENU_FORWARD = 2,
        MENU_OPEN_LINK = 3,
        MENU_SELECT_ALL = 4,
        MENU_COPY = 5,
        MENU_REFRESH = 6,
        CONTEXT_PAGE = 0,                   // OnShowContextMenu's dwID over the page
        CONTEXT_ANCHOR = 5,                 // ... over a link
    };

    CHtmlWnd();
    virtual ~CHtmlWnd();

    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE);
    void SetEvents(CHtmlEvents* pEvents) { m_pEvents = pEvents; }

    // The browser's commands.
    void Navigate(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = NULL,
                  LPCTSTR lpszHeaders = NULL, LPVOID lpvPostData = NULL, DWORD dwPostDataLen = 0);
    void GoBack();
    void GoForward();
    void Stop();
    void Refresh();
    // Shows the text as the page (no load; the address is about:blank).
    // The pictures, when given, come from the function by their resolved
    // address (null: none to draw).
    typedef std::function<std::shared_ptr<CHtmlImage>(const std::string& strAddress)> PictureSource;
    void LoadFromText(const std::wstring& strHtml, LPCTSTR lpszURL = "about:blank",
                      const PictureSource& pictures = PictureSource());
    CString GetLocationURL() const { return m_strUrl; }
    CString GetLocationName() const;
    bool GetBusy() const { return m_bBusy; }
    // Whether a page was shown (about:blank before the first one).
    bool HasPage() const { return m_nHistory >= 0; }
    bool CanGoBack() const { return m_nHistory > 0; }
    bool CanGoForward() const { return m_nHistory + 1 < (int)m_history.size(); }
    void SetTextSize(int nSize);        // 0 (smallest) to 4 (largest)
    int GetTextSize() const { return m_nTextSize; }
    void SetOffline(bool bOffline) { m_bOffline = bOffline; }
    bool GetOffline() const { return m_bOffline; }
    // Selects the whole page; Copy puts what is selected on the clipboard
    // (the selected characters of the field typed in, else the page's
    // selected text).
    void SelectAll();
    BOOL Copy();
    bool CanCopy() const;
    // The page's selected text (lines ended by CR LF).
    std::wstring GetSelectedText() const;
    // The field typed in: its caret and its selected characters.
    size_t GetCaret() const { return m_nCaret; }
    size_t GetFieldSelStart() const { return std::min(m_nCaret, m_nAnchor); }
    size_t GetFieldSelEnd() const { return std::max(m_nCaret, m_nAnchor); }
    // The drop-down list of the page's select fields.
    CHtmlDropList& GetDropList() { return m_dropList; }
    // The page windows of the page's frames, in the page's order.
    int GetFrameCount() const { return (int)m_frames.size(); }
    CHtmlWnd* GetFrame(int i) const { return m_frames[i].pWnd.get(); }
    // The frame of this page or of its frames with the name; null when none.
    CHtmlWnd* FindFrame(const CString& strName);
    // The page window this frame lies in; null for the outermost.
    CHtmlWnd* GetOuterPage() const { return m_pOuter; }
    const CString& GetFrameName() const { return m_strFrameName; }
    // Writes the page's bytes as they were loaded.
    BOOL SaveAs(LPCTSTR lpszPath) const;
    // Paints the whole page into a printer's (or any) DC, page by page of
    // the DC's height; returns the number of pages.
    int PrintTo(HDC hDC, int cxPage, int cyPage);
    // The opaque application pointer a host hands back in OnNewWindow2.
    LPDISPATCH GetApplication() { return (LPDISPATCH)this; }
    static CHtmlWnd* FromApplication(LPDISPATCH pDisp);

    CHtmlDocument* GetDocument() const { return m_pDocument.get(); }
    const CHtmlLayout* GetLayout() const { return m_pLayout.get(); }
    CHtmlNode* GetFocusNode() const { return m_pFocus; }
    // Whether the focus stands in a field that takes typed text.
    bool IsTextFieldFocused() const;
    void SetFocusNode(CHtmlNode* pNode);
    int GetScrollY() const { return m_nScrollY; }
    void ScrollTo(int y);
    // The form's fields as a query ("a=1&b=%D5%C5"); submits them.
    std::string FormData(CHtmlNode* pForm, CHtmlNode* pSubmitter) const;
    void Submit(CHtmlNode* pForm, CHtmlNode* pSubmitter);
    // Follows a link element as a click does.
    void FollowLink(CHtmlNode* pLink);
    // The context menu at the screen point (the host first, then the page
    // window's own: back, forward, open a link, select all, copy, refresh);
    // runs the choice.
    void ShowContextMenu(CPoint ptScreen);

protected:
    struct Entry
    {
        CString strUrl;
        CString strVerb;
        std::vector<BYTE> post;
        CString strHeaders;
    };
    struct Frame
    {
        CHtmlNode* pNode;
        std::unique_ptr<CHtmlWnd> pWnd;
    };
    enum Drag { DRAG_NONE, DRAG_FIELD, DRAG_TEXT };

    void StartLoad(const Entry& entry, int nHistoryTarget);
    void Relayout();
    CHtmlWnd* Top();
    void SyncFrames();
    void DestroyFrames();
    // Keeps a replaced layout and page (either may be null) until the page
    // window has painted again, and frees them then.
    void Retire(std::unique_ptr<CHtmlLayout> pLayout, std::unique_ptr<CHtmlDocument> pDocument);
    void FreeRetired();
    void StopFrames();
    void UpdateCaret();
    void ShowField(bool bScrollToCaret);
    void SetCaret(size_t nIndex, bool bExtend);
    void ReplaceSelection(const std::wstring& text);
    bool FieldKey(UINT nChar);
    void OpenDropList(CHtmlNode* pSelect);
    CHtmlLayout::Marks MarksNow() const;
    bool PutOnClipboard(const std::wstring& text);
    std::wstring ClipboardText();
    void UpdateScrollBar();
    void SetStatusText(const CString& strText);
    void MoveFocus(bool bForward);
    void Activate(CHtmlNode* pNode);
    void TypeChar(wchar_t ch);
    CHtmlLayout::TextPos PagePoint(CPoint point, POINT* pPage = nullptr) const;

    CHtmlEvents* m_pEvents;
    std::unique_ptr<CHtmlDocument> m_pDocument;
    std::unique_ptr<CHtmlLayout> m_pLayout;
    // Layouts and pages replaced, freed after the next paint: a page of
    // tens of thousands of nodes takes a good part of a frame to free, and
    // the new page shows first.
    std::vector<std::unique_ptr<CHtmlLayout>> m_oldLayouts;
    std::vector<std::unique_ptr<CHtmlDocument>> m_oldDocuments;
    std::vector<BYTE> m_source;
    std::vector<Entry> m_history;
    int m_nHistory;
    int m_nPendingHistory;          // the entry the load in progress goes to; -1 a new one
    Entry m_pending;
    WPARAM m_nCookie;
    std::shared_ptr<CHtmlLoader::StopSignal> m_pStop;
    CString m_strUrl, m_strTitle, m_strStatus;
    CHtmlNode* m_pFocus;
    CHtmlNode* m_pHover;
    int m_nScrollY;
    int m_nTextSize;
    int m_nLayoutWidth;
    int m_nLayoutHeight;
    bool m_bOffline, m_bBusy;
    bool m_bBarShown, m_bInLayout;
    bool m_bFramesPage;             // the page is a page of frames
    bool m_bScrollBar;              // a frame with scrolling=no has none
    BYTE m_nLeadByte;               // the first byte of a two-byte character typed
    // The field typed in: the caret, the other end of its selection, the
    // scroll of its text; whether the caret is made.
    size_t m_nCaret, m_nAnchor;
    int m_nFieldScroll;
    bool m_bCaret;
    // The page's selected text, from where the drag began to where it is.
    CHtmlLayout::TextPos m_selAnchor, m_selFocus;
    Drag m_drag;
    CHtmlDropList m_dropList;
    CHtmlNode* m_pDropSelect;       // the field whose list is open
    // Frames: the page window this one lies in, its name there, and its own.
    CHtmlWnd* m_pOuter;
    CString m_strFrameName;
    int m_nDepth;
    std::vector<Frame> m_frames;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnLoaded(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDropChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

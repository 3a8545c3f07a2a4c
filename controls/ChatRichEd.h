// CChatRichEd: a read-mostly rich edit box (RichEdit 2.0) that collects
// lines of text, each optionally stamped with the time of day and drawn in
// the caller's colour. It keeps its length bounded (an append that starts
// past 125,000 characters first drops the oldest 50,000), can hold new lines
// back while paused, and opens clicked web and mail links with the shell;
// other links (file:, paths, other schemes) open nothing.
#pragma once
#include "fw/afxwin.h"
#include "fw/RichEditCtrl.h"
#include "fw/StringList.h"

enum
{
    CHAT_TRIM_START = 125000,   // an append starting past this trims first
    CHAT_TRIM_COUNT = 50000,    // the characters dropped from the start
};

class CChatRichEd : public CRichEditCtrl
{
    DECLARE_DYNAMIC(CChatRichEd)
public:
    CChatRichEd();
    virtual ~CChatRichEd();

    // A window of class "RichEdit20A" without a title (the library loaded
    // once for the process).
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Appends the text now, or holds it back while paused (its colour is
    // then not kept).
    void AddText(LPCTSTR lpszText, COLORREF crText);
    void Clear();
    // New lines wait; the background turns dark grey.
    void Pause();
    // The waiting lines follow in order, in black; the background is the
    // window colour again.
    void Resume();

    BOOL IsPaused() const { return m_bPaused; }
    INT_PTR GetPendingCount() const { return m_pending.GetCount(); }
    void SetTimeStamp(BOOL bTimeStamp) { m_bTimeStamp = (BYTE)(bTimeStamp ? 1 : 0); }
    // The text of the link last pressed, opened or not.
    const CString& GetLastLink() const { return m_strLastLink; }
    // Text length in characters.
    long GetCharCount() const;

    // Only web (http, https) and mail (mailto) links are opened.
    static BOOL IsOpenableLink(LPCTSTR lpszLink);
    // What opens a link (the shell's "open" by default); returns the one
    // it replaces.
    typedef void (*LinkOpener)(LPCTSTR lpszLink);
    static LinkOpener SetLinkOpener(LinkOpener pfnOpener);

    virtual void PreSubclassWindow();

protected:
    int m_nReserved[2];
    CStringList m_pending;
    BOOL m_bPaused;
    BYTE m_bTimeStamp;
    CHARFORMAT m_cf;
    CString m_strLastLink;

    void AppendText(LPCTSTR lpszText, COLORREF crText);
    void SetUp();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLink(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

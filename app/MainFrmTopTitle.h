// CMainFrmTopTitle: a dialog bar in two modes. Mode 0 is the title bar of
// the main window: three groups of picture buttons from
// Setting\TopTitleButton.cfg (left, middle, right) on a stretched
// background, and the place of a web panel between the middle and the right
// group. Mode 1 is the hypertext strip of the status dock bar: only the web
// panel, showing the address given at construction.
//
// The web panel is a featured-information panel (CHtmlInfoDlg: its page's
// links run program actions); the bar also keeps the address it was asked
// to show last (GetShownUrl).
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"
#include "controls/DialogBarBase.h"

class CHtmlInfoDlg;

enum
{
    TOPTITLE_MODE_TITLE = 0,
    TOPTITLE_MODE_STRIP = 1,
    TOPTITLE_BUTTON_HIGHLIGHT = 0x01,
    TOPTITLE_KIND_MARKET_MENU = 0x02,
    TOPTITLE_KIND_WORKSPACE = 0x04,
    TOPTITLE_KIND_INFO_LINK = 0x08,
    TOPTITLE_KIND_INFO_PAGE = 0x10,
    TOPTITLE_KIND_ADDRESS = 0x80,
    TOPTITLE_COMMAND_INFO_TREE = 28508,
    TOPTITLE_FACE = 3,
    TOPTITLE_PANEL_ID = 10163,    // the page window of the web panel
};

// One configured button. The address record of "HTML_MSG_CLICKURL" is a
// TitleButton too: text1 the action code, text2 the argument.
struct TitleButton
{
    short flags;        // bit 0 highlighted, bits 1-7 the kind
    CRect rect;         // where it was drawn last (empty before)
    int command;
    HBITMAP hFace;
    HBITMAP hHotFace;   // may be NULL
    CString text1, text2, tip, text4;
    TitleButton() : flags(0), command(0), hFace(NULL), hHotFace(NULL) {}
    ~TitleButton();
    TitleButton(const TitleButton&) = delete;
    TitleButton& operator=(const TitleButton&) = delete;
};

struct TitleButtonGroup
{
    CPtrArray buttons;   // TitleButton*, file order
    int cxMax, cyMax;    // the largest picture
    int nGap;
    int nOffsetY;
    CRect rect;
    TitleButtonGroup() : cxMax(0), cyMax(0), nGap(1), nOffsetY(0) {}
    ~TitleButtonGroup();
    TitleButton* At(INT_PTR i) const { return (TitleButton*)buttons[i]; }
    TitleButton* HitTest(CPoint pt) const;
};

class CMainFrmTopTitle : public CDialogBarBase
{
    DECLARE_DYNAMIC(CMainFrmTopTitle)
public:
    CMainFrmTopTitle(int nMode, LPCSTR lpszText);
    virtual ~CMainFrmTopTitle();

    // The web panel shows the page at the address.
    void ShowWebPage(LPCSTR lpszUrl);
    // The web panel; null when the bar has none.
    CHtmlInfoDlg* GetWebPanel() const { return m_pPanel; }
    const CString& GetShownUrl() const { return m_strShownUrl; }
    // The middle button of the command becomes highlighted, the one of the
    // previous command loses it.
    void SetCurrentTitleCommand(int nCommand);
    // Reads a section of TopTitleButton.cfg into a group.
    void ReadButtonSection(LPCSTR lpszSection, TitleButtonGroup& group);
    // The button's action (kinds in the order 0x80, 0x02, 0x08, 0x04, command).
    // The information-tree bar (made when missing), shown on the page of the
    // key.
    void ShowInfoTreePage(int nKey);
    void RunButton(TitleButton* pButton, CPoint ptScreen);
    static CString GetConfigFile();

    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);

    int m_nMode;
    CString m_strText;          // mode 0: the file name; mode 1: the address
    TitleButtonGroup m_groups[3];   // left, middle, right
    CString m_strPanelUrl;      // the address of the web panel; empty: none
    CString m_strShownUrl;      // the address shown last
    CRect m_rcPanel;            // the panel's place
    CHtmlInfoDlg* m_pPanel;     // the panel (it clears this when it goes); null when none

    // The shell's open of an address in the user's browser; tests replace it.
    static void (*s_pfnOpenInBrowser)(LPCSTR lpszUrl);
    static int s_nCurrentCommand;
    static TitleButton* s_pClicked;
    static int s_nClickedGroup;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
    afx_msg LRESULT OnClickUrl(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void PlaceButtons();
    void DrawButton(CDC* pDC, TitleButton* pButton);
    void PlacePanel();
    void CreatePanel();
    void MovePanel();
    BOOL m_bTracking;
};

// CSuperTitle: the thin title strip along the top of a page view (detail
// table, report analysis, information module). A child dialog of the
// control kit: it paints the page title, usually "name[code]-text", carries
// the fields of its template, shows the full text of its information
// fields as a data tip, passes every keystroke to the active page view and
// offers every command to its owner first (WM_USER+10, wParam the id).
//
// The owner creates it with new when its own window is created, lays it
// out from GetTitleRect and deletes it with the view.
//
// Hover mode (style 0x0010): a floating caption over a split view, built
// from template 30855 when option bit 0x40000000 is on. A thread mouse hook
// shows it at the view's top right when the pointer touches the view's top
// 4 pixels, with a toolbar, the drop-down buttons "菜单", "图表" and "窗口"
// and a zoom box. No owner of the program asks for it. The hook goes with
// the last hover title.
#pragma once
#include "fw/afxwin.h"
#include "controls/PimBaseDialog.h"
#include "toolbars/SuperTitleRes.h"
#include "toolbars/SuperTitleToolBar.h"
#include "fw/MapWordToPtr.h"

struct StockKey;
class CMenu;

// Style bits.
enum : WORD
{
    SUPERTITLE_FULL_WIDTH = 0x0001,   // the text spans the whole strip
    SUPERTITLE_FRAME_SPAN = 0x0002,   // without 0x0001: the text spans control 10206
    SUPERTITLE_HOVER = 0x0010,        // floating pane caption (no owner uses it)
    SUPERTITLE_ZOOM_NORMAL = 0x1000,  // hover mode: the zoom box's normal picture
    SUPERTITLE_ZOOM_MAX = 0x2000,     // hover mode: its maximised picture
};

// The bit of the display settings' first option word that builds hover
// titles from template 30855.
const DWORD SUPERTITLE_HOVER_OPTION = 0x40000000;
// The command the zoom box sends the owner ("放大/缩小单元").
const UINT SUPERTITLE_ZOOM_COMMAND = 29987;

// The message with which the strip offers a command to its owner.
const UINT WM_SUPERTITLE_OFFER_COMMAND = WM_USER + 10;

class CSuperTitle : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CSuperTitle)
public:
    // Creates the window from the template at once and shows it.
    CSuperTitle(CWnd* pParent, UINT nIDTemplate, WORD wStyle);
    virtual ~CSuperTitle();

    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);

    // The client rectangle; with total, the strip's height is added to cy.
    virtual int GetTitleRect(RECT* pRect, SIZE* pTotal);
    virtual void SetItemText(UINT nID, CString strText);
    // The title; with a key of a known security "name[code]-text".
    virtual void SetTitle(CString strText, const StockKey* pKey);
    // The child's previous visibility; 0 for a missing child.
    virtual int ShowItem(UINT nID, int nCmdShow);
    virtual void SetItemWidth(UINT nID, int cx, int nIgnored);

    const CString& GetTitle() const { return m_strTitle; }
    WORD GetTitleStyle() const { return m_wStyle; }
    CWnd* GetOwnerView() const { return m_pOwner; }

    // Keystrokes go to the active page view of the active page frame; TRUE
    // when one took it (shared with other strips and bars).
    static BOOL ForwardKeyToActiveView(MSG* pMsg);

    // Hover mode. Hides the current title, makes this one current and
    // loads the toolbar resource into its toolbar (-1: no toolbar).
    void SetToolbarResource(int nIDResource);
    // Lays the title out: over the owner rectangle (screen) at its top
    // right, 22 high and the toolbar's width + 167 wide, then its children;
    // with bShow FALSE and the cursor outside the title, only hides it.
    void LayoutHover(const RECT* pOwnerRect, BOOL bShow);
    CSuperTitleToolBar& GetToolBar() { return m_toolbar; }
    CWnd* GetHoverButton(UINT nID);
    int GetToolbarResource() const { return m_nToolbarResource; }
    // The toolbar's width in the layout: 0 without a toolbar resource.
    int GetHoverToolbarWidth();
    // The current hover title, the title of an owner window, and whether
    // the thread mouse hook is in place.
    static CSuperTitle* GetCurrentHoverTitle();
    static CSuperTitle* FindHoverTitle(HWND hOwner);
    static BOOL IsHoverHookInstalled();
protected:
    virtual void OnOK() {}
    virtual void OnCancel() {}
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Hover mode: the zoom box and the hide box of the top band, and the
    // double click that zooms.
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);

    BOOL IsHover() const { return (m_wStyle & SUPERTITLE_HOVER) != 0; }
    // The zoom step: the owner gets 29987 and repaints; the zoom picture
    // follows the owner's splitter.
    void ZoomOwner(BOOL bFromBox);
    // The popup of a toolbar command at its button; FALSE for another id.
    BOOL OpenToolbarPopup(UINT nID);
    void TrackForFrame(CMenu* pMenu, CPoint pt);
    static LRESULT CALLBACK HoverMouseHook(int nCode, WPARAM wParam, LPARAM lParam);

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    afx_msg void OnButtonCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

    WORD m_wStyle;
    CString m_strTitle;
    CDWordArray m_aTipControls;
    CMapWordToPtr m_buttons;          // hover mode: 1201-1203, owned
    CSuperTitleToolBar m_toolbar;     // hover mode: control 1032
    int m_nToolbarResource;
    CWnd* m_pOwner;
    HWND m_hOwnerWnd;                 // the owner's window when the title was made
};

// The ranking popup menu (the report layer's), shown at a screen point for
// the owner, which carries out the choice; installed by the program, null
// leaves the command without a menu.
extern BOOL (*g_pfnPopupRankingMenu)(int x, int y, CWnd* pOwner);

// Runs the command-update routing of the menu's items against pTarget: the
// last item only, or (bAll) every item with a command id and then every
// submenu.
void UpdateMenuCmdUI(CMenu* pMenu, CCmdTarget* pTarget, BOOL bAll);

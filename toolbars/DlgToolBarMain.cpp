// CDlgToolBarMain.
#include "toolbars/DlgToolBarMain.h"
#include "toolbars/DockBarCache.h"

// Runs a dock bar that is one strip of command buttons. The maker creates the bar, OnCreate loads
// the fixed command list into the strip and creates its window, and RecalcLayout fits the strip
// into the content area. A strip that failed to be created leaves the bar usable, so later steps
// test its window handle.
IMPLEMENT_DYNAMIC(CDlgToolBarMain, CDlgToolBarBase)

BEGIN_MESSAGE_MAP(CDlgToolBarMain, CDlgToolBarBase)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// Select stock, intraday trend, daily chart, select indicator, pan the
// chart, the right information bar, the stock selection system, system
// indicators, indicator ranking and formula management among them.
const UINT s_anCommands[] = {29878, 30013, 29849, 29862, 29981, 29974, 29864, 29874, 29869, 29870, 30006};

// The CCS_ flags stop the toolbar control from placing and sizing itself in its parent;
// RecalcLayout does that.
const DWORD BUTTONS_STYLE = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS | CCS_NOMOVEY |
                            CCS_NORESIZE | CCS_NOPARENTALIGN;

} // namespace

CControlBar* MakeButtonDockBar(CFrameWnd* pFrame, CWnd*, UINT nKind)
{
    CDlgToolBarMain* pBar = new CDlgToolBarMain;
    return CreateDialogDockBar(pBar, pFrame, nKind) ? pBar : NULL;
}

CDlgToolBarMain::CDlgToolBarMain()
{
    m_sizeDefault = CSize(BUTTONBAR_WIDTH, BUTTONBAR_WIDTH);
}

CDlgToolBarMain::~CDlgToolBarMain()
{
    m_wndButtons.Clear();
}

// The array is static, so the caller must not free it; pnCount may be NULL.
const UINT* CDlgToolBarMain::GetButtonCommands(int* pnCount)
{
    if (pnCount != NULL)
        *pnCount = (int)(sizeof(s_anCommands) / sizeof(s_anCommands[0]));
    return s_anCommands;
}

SIZE* CDlgToolBarMain::GetDefaultSize(SIZE* pSize)
{
    pSize->cx = pSize->cy = BUTTONBAR_WIDTH;
    return pSize;
}

int CDlgToolBarMain::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDlgToolBarBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    CDWordArray& ids = m_wndButtons.GetCommandIds();
    // Emptied first so that ids already in the list are not doubled.
    ids.RemoveAll();
    for (UINT nCommand : s_anCommands)
        ids.Add(nCommand);
    CRect rect;
    GetClientRect(&rect);
    // The bar goes on without its buttons when they cannot be made.
    m_wndButtons.Create(BUTTONS_STYLE, rect, this, BUTTONBAR_CONTROL_ID, BUTTONBAR_BITMAP, BUTTONBAR_BUTTON_SIZE,
                        BUTTONBAR_BUTTON_SIZE, BUTTONBAR_BUTTON_SIZE, BUTTONBAR_BUTTON_SIZE);
    return 0;
}

BOOL CDlgToolBarMain::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so Windows does not fill it before painting.
    return TRUE;
}

void CDlgToolBarMain::RecalcLayout()
{
    // The strip has no window when its creation failed or the bar is already torn down.
    if (m_wndButtons.m_hWnd == NULL)
        return;
    CRect rect;
    GetClientRect(&rect);
    GetEdgeRect(&rect, 0, EDGE_CONTENT);
    m_wndButtons.MoveWindow(&rect, TRUE);
    m_wndButtons.AutoSize();
    Invalidate(TRUE);
}

void CDlgToolBarMain::OnBarDestroy()
{
    m_wndButtons.Clear();
    if (m_wndButtons.m_hWnd != NULL && ::IsWindow(m_wndButtons.m_hWnd))
        m_wndButtons.DestroyWindow();
}

// CDlgChartToolBar.
#include "toolbars/DlgChartToolBar.h"
#include "base/BitmapFileReader.h"
#include "base/SysPath.h"
#include "fw/Bitmap.h"
#include "fw/ImageList.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CDlgChartToolBar, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgChartToolBar, CPimBaseDialog)
    ON_WM_CREATE()
    ON_COMMAND(57601, OnNothing)
    ON_WM_MOUSEMOVE()
    ON_NOTIFY_EX(TTN_NEEDTEXTA, 0, OnNeedText)
    ON_NOTIFY_EX(TTN_NEEDTEXTW, 0, OnNeedText)
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

struct ChartButton
{
    UINT nCommand;
    const char* pszLabel;
    const char* pszTip;
};

// The position in this table is the button index and also the image index in both pictures, so
// moving a row means moving its image as well. A row added or removed needs BUTTON_COUNT changed
// with it.
const ChartButton kButtons[CDlgChartToolBar::BUTTON_COUNT] = {
    {29878, "打开", "选择股票"},   {30013, "分时", "实时行情"},   {30012, "日线", "K线数据"},
    {29862, "指标", "技术指标"},   {29981, "平移", "平移图形"},   {29925, "还权", "股票还权"},
    {29901, "指示", "指示"},       {29864, "选股", "条件选股"},   {29813, "预警", "预警系统"},
    {29870, "排序", "指标排序"},   {29876, "评测", "评测"},       {29996, "全屏", "全屏显示切换"},
    {30006, "公式", "公式管理"},   {29804, "备忘", "备忘录"},     {28508, "新闻", "信息树"},
    {30014, "资料", "上市公司F10资料"}, {57669, "帮助", "在线帮助"},
};

const UINT kTimerId = 1;

// 17 masked images of 25 by 18 from the settings folder's picture; none
// when the file is missing or unreadable.
HIMAGELIST LoadButtonImages(const char* pszFile)
{
    HIMAGELIST hList = ::ImageList_Create(25, 18, ILC_COLOR24 | ILC_MASK, CDlgChartToolBar::BUTTON_COUNT, 0);
    if (hList == NULL)
        return NULL;
    CBitmap bitmap;
    // ImageList_AddMasked copies the pixels, so the local bitmap may go when the function ends.
    // Pixels of the grey 192, 192, 192 become transparent. A failed load still returns a valid
    // list without images, which the caller owns.
    if (LoadBitmapFile(&bitmap, GetSysPath(SYSPATH_SETTING) + pszFile, NULL))
        ::ImageList_AddMasked(hList, (HBITMAP)bitmap.m_hObject, RGB(192, 192, 192));
    return hList;
}

} // namespace

CDlgChartToolBar::CDlgChartToolBar() : CPimBaseDialog(IDD, NULL) {}

CDlgChartToolBar::~CDlgChartToolBar()
{
    if (m_wndToolBar.m_hWnd != NULL)
    {
        // Setting a null list hands back the one in use. The toolbar control does not destroy its
        // image lists, so they are destroyed here.
        HIMAGELIST hHot = (HIMAGELIST)m_wndToolBar.SendMessage(TB_SETHOTIMAGELIST, 0, 0);
        HIMAGELIST hNormal = (HIMAGELIST)m_wndToolBar.SendMessage(TB_SETIMAGELIST, 0, 0);
        if (hHot != NULL)
            ::ImageList_Destroy(hHot);
        if (hNormal != NULL)
            ::ImageList_Destroy(hNormal);
    }
}

UINT CDlgChartToolBar::CommandOf(int i)
{
    return i >= 0 && i < BUTTON_COUNT ? kButtons[i].nCommand : 0;
}

const char* CDlgChartToolBar::LabelOf(int i)
{
    return i >= 0 && i < BUTTON_COUNT ? kButtons[i].pszLabel : "";
}

const char* CDlgChartToolBar::TipOf(UINT nCommand)
{
    for (const ChartButton& b : kButtons)
        if (b.nCommand == nCommand)
            return b.pszTip;
    return NULL;
}

BOOL CDlgChartToolBar::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.cx = 500;
    return CPimBaseDialog::PreCreateWindow(cs);
}

int CDlgChartToolBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CPimBaseDialog::OnCreate(lpcs) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                               AFX_IDW_TOOLBAR))
        return -1;
    // The low word is the smallest button width and the high word the largest: 25 to 150 pixels.
    m_wndToolBar.SendMessage(TB_SETBUTTONWIDTH, 0, MAKELONG(25, 150));
    m_wndToolBar.SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    m_wndToolBar.SendMessage(TB_SETHOTIMAGELIST, 0, (LPARAM)LoadButtonImages("ToolBar_Hot.bmp"));
    m_wndToolBar.SendMessage(TB_SETIMAGELIST, 0, (LPARAM)LoadButtonImages("toolbar_normal.bmp"));
    m_wndToolBar.ModifyStyle(0, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT);

    UINT ids[BUTTON_COUNT];
    for (int i = 0; i < BUTTON_COUNT; ++i)
        ids[i] = kButtons[i].nCommand;
    // The buttons must exist before the loop can give them their style, image and text by index.
    m_wndToolBar.SetButtons(ids, BUTTON_COUNT);
    for (int i = 0; i < BUTTON_COUNT; ++i)
    {
        m_wndToolBar.SetButtonInfo(i, kButtons[i].nCommand, TBBS_BUTTON, i);
        m_wndToolBar.SetButtonText(i, kButtons[i].pszLabel);
    }
    // Measured only after the labels are set, because the text decides how large a button becomes.
    // The first button's size plus 4 and 12 pixels then serves for the whole bar.
    CRect rcFirst;
    m_wndToolBar.GetItemRect(0, rcFirst);
    m_wndToolBar.SetSizes(CSize(rcFirst.Width() + 4, rcFirst.Height() + 12), CSize(25, 21));
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);

    if (!m_wndToolTip.Create(this, TTS_ALWAYSTIP))
        return -1;
    m_wndToolTip.AddTool(&m_wndToolBar, LPSTR_TEXTCALLBACK);

    // fit around the toolbar at (2, 2) of the parent
    CRect rcNeeded(0, 0, 0, 0);
    const CRect rcRoom(0, 0, 0x7FFF, 0x7FFF);
    // A query moves nothing: with stretching off, rcNeeded receives the total size the bars ask
    // for within a practically unlimited room.
    RepositionBars(0, 0xFFFF, 0, reposQuery, &rcNeeded, rcRoom, FALSE);
    CRect rcWindow = rcNeeded;
    // Turns the client size into a window size by adding the dialog's frame.
    CalcWindowRect(rcWindow);
    SetWindowPos(NULL, 2, 2, rcWindow.Width() - 4, rcWindow.Height() + 2, SWP_NOZORDER | SWP_NOACTIVATE);
    // This second call really places the toolbar, now that the dialog has its final size.
    RepositionBars(0, 0xFFFF, 0);

    m_wndToolTip.Activate(TRUE);
    SetTimer(kTimerId, 500, NULL);
    return 0;
}

BOOL CDlgChartToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CWnd* pMain = AfxGetMainWnd();
    // If this dialog were itself the main window, sending the command on would come straight back
    // here without end; the base class handles it then.
    if (pMain != NULL && pMain != this)
    {
        pMain->SendMessage(WM_COMMAND, wParam, lParam);
        // The command counts as handled whatever the main window did with it, so the dialog's own
        // command handlers run only when there is no other main window.
        return TRUE;
    }
    return CPimBaseDialog::OnCommand(wParam, lParam);
}

BOOL CDlgChartToolBar::PreTranslateMessage(MSG* pMsg)
{
    // The tip control learns of mouse movement only through the messages relayed here. Messages
    // can arrive before it is created, hence the test.
    if (m_wndToolTip.m_hWnd != NULL)
        m_wndToolTip.RelayEvent(pMsg);
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CDlgChartToolBar::OnNothing() {}

void CDlgChartToolBar::OnMouseMove(UINT, CPoint)
{
    if (m_wndToolTip.m_hWnd != NULL)
        m_wndToolTip.Activate(TRUE);
    Default();
}

BOOL CDlgChartToolBar::OnNeedText(UINT nId, NMHDR* pNMHDR, LRESULT* pResult)
{
    // The message map leads here, and the virtual OnToolTipText does the work, so a derived class
    // can supply other texts by overriding that one.
    return OnToolTipText(nId, pNMHDR, pResult);
}

BOOL CDlgChartToolBar::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    UINT_PTR nCommand = pNMHDR->idFrom;
    // The ANSI and wide structures hold text buffers of different size before uFlags, so the field
    // must be read through the type that matches the notification code.
    const UINT uFlags = pNMHDR->code == TTN_NEEDTEXTA ? ((NMTTDISPINFOA*)pNMHDR)->uFlags
                                                       : ((NMTTDISPINFOW*)pNMHDR)->uFlags;
    // With this flag idFrom is a window handle rather than a command, and the control's id takes
    // its place.
    if (uFlags & TTF_IDISHWND)
        nCommand = (UINT_PTR)::GetDlgCtrlID((HWND)pNMHDR->idFrom);
    const char* pszTip = TipOf((UINT)nCommand);
    if (pszTip == NULL)
        return FALSE;
    // The buffer holds 80 characters, including the terminating null in both branches.
    if (pNMHDR->code == TTN_NEEDTEXTA)
        lstrcpynA(((NMTTDISPINFOA*)pNMHDR)->szText, pszTip, 80);
    else
        ::MultiByteToWideChar(CP_ACP, 0, pszTip, -1, ((NMTTDISPINFOW*)pNMHDR)->szText, 80);
    return TRUE;
}

void CDlgChartToolBar::OnTimer(UINT_PTR)
{
    Default();
}

// CDlgToolBarRight.
#include "toolbars/DlgToolBarRight.h"
#include "base/IniFile.h"
#include "toolbars/DockBarCache.h"
#include "base/PublicData.h"
#include "base/LineStyleItem.h"
#include "base/FontStyleItem.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/LetterPairs.h"
#include "fw/ClientDC.h"

#include <new>

// Docks a bar around a view that is reached only through this table of hooks, and keeps a separate
// bar size for each market class. Sizes are loaded from the profile file on construction, updated
// at each layout and written back on destruction. A market change looks up the size of the new
// class and has the frame laid out again. Showing, layout and page changes also keep the display
// option for the shown bar up to date. Most hooks are tested before use and may be missing, but
// without the one that creates the view the window can't be created.
RightBarViewHooks g_rightBarViewHooks = {};

namespace {

const char WIDTHS_SECTION[] = "右小图宽度";

enum
{
    COLOR_ITEM_BACKGROUND = 4,   // "背景"
    COLOR_ITEM_RULE = 18,        // "竖线"
    FONT_ITEM_FIXED_TEXT = 2003, // "固定文本"
    PANEL_FIRST = 40029,
    PANEL_LAST = 40035,
};

#pragma pack(push, 1)
// The stored form of a size: packed, with fixed 32-bit fields, because its bytes are written to
// the file as they stand.
struct MarketSizeRecord
{
    int32_t cx;
    int32_t cy;
};
#pragma pack(pop)
static_assert(sizeof(MarketSizeRecord) == 8, "stored width record");

// The class is the top four bits of the type: 0x1105 and 0x1200 both give 0x1000 and so share one
// size.
WORD ClassOf(int nMarketType)
{
    return (WORD)(nMarketType & 0xF000);
}

void SetRightBarOption(BOOL bShown)
{
    if (bShown)
        GetDisplaySettings()->SetOptionBits(DISPLAY_OPTION_RIGHT_BAR_SHOWN, 0);
    else
        GetDisplaySettings()->ClearOptionBits(DISPLAY_OPTION_RIGHT_BAR_SHOWN, 0);
}

} // namespace

IMPLEMENT_DYNAMIC(CDlgToolBarRight, CDlgToolBarBase)

BEGIN_MESSAGE_MAP(CDlgToolBarRight, CDlgToolBarBase)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDlgToolBarRight::CDlgToolBarRight()
    : m_pView(NULL), m_wMarketClass(0), m_mapMarketSize(10)
{
    LoadMarketSizes();
    m_sizeDefault = m_sizeSaved = CSize(RIGHTBAR_WIDTH, RIGHTBAR_HEIGHT);
}

CDlgToolBarRight::~CDlgToolBarRight()
{
    // The view goes first. The sizes must be saved before they are freed, since saving reads the
    // records in the map.
    OnBarDestroy();
    SaveMarketSizes();
    FreeMarketSizes();
}

SIZE* CDlgToolBarRight::GetDefaultSize(SIZE* pSize)
{
    pSize->cx = RIGHTBAR_WIDTH;
    pSize->cy = RIGHTBAR_HEIGHT;
    return pSize;
}

int CDlgToolBarRight::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // A result of -1 makes the window creation fail, so a bar that was created successfully has a
    // view.
    if (CDlgToolBarBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (g_rightBarViewHooks.pfnCreateView == NULL)
        return -1;
    m_pView = g_rightBarViewHooks.pfnCreateView(this);
    return m_pView != NULL ? 0 : -1;
}

void CDlgToolBarRight::OnBarDestroy()
{
    // The member is cleared before the view goes, so calls arriving meanwhile find none and a
    // second call does nothing.
    CWnd* pView = m_pView;
    m_pView = NULL;
    if (pView == NULL)
        return;
    if (g_rightBarViewHooks.pfnDeleteView != NULL)
        g_rightBarViewHooks.pfnDeleteView(pView);
    else if (pView->m_hWnd != NULL)
        pView->DestroyWindow();
}

// Gives 0 without a view, a hook or a shown stock; the callers treat 0 as an unknown type.
int CDlgToolBarRight::ShownMarketType()
{
    const StockEntry* pStock = m_pView != NULL && g_rightBarViewHooks.pfnGetShownStock != NULL
                                   ? g_rightBarViewHooks.pfnGetShownStock(m_pView)
                                   : NULL;
    return pStock != NULL ? pStock->m_key.wMarketType : 0;
}

CControlBar* MakeRightDockBar(CFrameWnd* pFrame, CWnd* pPageView, UINT nKind)
{
    CDlgToolBarRight* pBar = new CDlgToolBarRight;
    if (!CreateDialogDockBar(pBar, pFrame, nKind))
        return NULL;
    // The link can be made only now, because the bar's view comes into being in OnCreate while the
    // window is created.
    if (pPageView != NULL && g_rightBarViewHooks.pfnLinkView != NULL)
        g_rightBarViewHooks.pfnLinkView(pPageView, pBar->m_pView);
    return pBar;
}

// --- Widths per market class --------------------------------------------------------------

SIZE* CDlgToolBarRight::GetMarketSize(SIZE* pOut, int nMarketType)
{
    // Type 0 stands for the market of the shown stock. If that is unknown too, the default size is
    // returned and nothing is stored.
    if (LOWORD(nMarketType) == 0)
        nMarketType = ShownMarketType();
    *pOut = m_sizeDefault;
    if (LOWORD(nMarketType) == 0)
        return pOut;
    void* p = NULL;
    // A class without a record gets the current default size, and a record is made from it.
    if (m_mapMarketSize.Lookup(ClassOf(nMarketType), p) && p != NULL)
        *pOut = *(const SIZE*)p;
    else
        SetMarketSize(ClassOf(nMarketType), &m_sizeDefault);
    return pOut;
}

BOOL CDlgToolBarRight::SetMarketSize(int nMarketType, const SIZE* pSize)
{
    if (LOWORD(nMarketType) == 0)
        nMarketType = ShownMarketType();
    if (LOWORD(nMarketType) == 0 || pSize == NULL)
        return FALSE;
    const WORD wClass = ClassOf(nMarketType);
    void* p = NULL;
    // An existing record is overwritten in place, which keeps one allocation per class.
    if (m_mapMarketSize.Lookup(wClass, p) && p != NULL)
    {
        *(SIZE*)p = *pSize;
        return TRUE;
    }
    // The map stores bare pointers, so the copy made here belongs to the bar until
    // FreeMarketSizes.
    SIZE* pRecord = new (std::nothrow) SIZE(*pSize);
    if (pRecord == NULL)
    {
        WriteRunLog(FormatErrorReport("Velmoran", "DlgToolBarBase", __LINE__, "出错了"));
        return FALSE;
    }
    m_mapMarketSize.SetAt(wClass, pRecord);
    return TRUE;
}

CString CDlgToolBarRight::GetWidthsFile()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pApp->m_pszProfileName == NULL || *pApp->m_pszProfileName == 0)
        return GetSysPath(SYSPATH_SETTING) + "TorquStrat.ini";
    CString strFile = pApp->m_pszProfileName;
    // A bare profile name such as "abc.ini" is placed in the settings folder; a name containing a
    // slash or backslash is used unchanged.
    if (strFile.Find('\\') < 0 && strFile.Find('/') < 0)
        strFile = GetSysPath(SYSPATH_SETTING) + strFile;
    return strFile;
}

void CDlgToolBarRight::LoadMarketSizes()
{
    const CString strFile = GetWidthsFile();
    CStringArray keys;
    CPublicData::ReadSectionEntries(WIDTHS_SECTION, keys, strFile);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
    {
        const int nClass = atoi(keys[i]);
        // Keys are decimal classes, "4096" for 0x1000. Text that isn't a number gives 0, which
        // SetMarketSize would take as a request for the shown market.
        if (LOWORD(nClass) == 0)
            continue;
        // A value of another length than the record is not a width.
        const CString strValue = ReadIniValue(WIDTHS_SECTION, keys[i], "", strFile);
        // Each byte is stored as two letters, so a valid value has 16.
        if (strValue.GetLength() != 2 * (int)sizeof(MarketSizeRecord))
            continue;
        MarketSizeRecord record = {};
        DecodeLetterPairs(strValue, &record, sizeof(record));
        const SIZE size = {record.cx, record.cy};
        SetMarketSize(nClass, &size);
    }
}

void CDlgToolBarRight::SaveMarketSizes()
{
    const CString strFile = GetWidthsFile();
    POSITION pos = m_mapMarketSize.GetStartPosition();
    while (pos != NULL)
    {
        WORD wClass = 0;
        void* p = NULL;
        m_mapMarketSize.GetNextAssoc(pos, wClass, p);
        if (p == NULL)
            continue;
        const MarketSizeRecord record = {(int32_t)((SIZE*)p)->cx, (int32_t)((SIZE*)p)->cy};
        CString strKey;
        // Written in decimal because loading reads the key with atoi.
        strKey.Format("%d", (int)wClass);
        WriteIniString(WIDTHS_SECTION, strKey, EncodeLetterPairs(&record, sizeof(record), FALSE),
                                    strFile);
    }
}

void CDlgToolBarRight::FreeMarketSizes()
{
    POSITION pos = m_mapMarketSize.GetStartPosition();
    while (pos != NULL)
    {
        WORD wClass = 0;
        void* p = NULL;
        m_mapMarketSize.GetNextAssoc(pos, wClass, p);
        // RemoveAll drops only the pointers, so each record is deleted here first.
        delete (SIZE*)p;
    }
    m_mapMarketSize.RemoveAll();
}

// Acts only when the class changes: going from 0x1105 to 0x1200 does nothing, going on to 0x2105
// fetches the size for 0x2000.
void CDlgToolBarRight::OnMarketChanged(int nMarketType)
{
    if (LOWORD(nMarketType) == 0)
        nMarketType = ShownMarketType();
    if (LOWORD(nMarketType) == 0)
        return;
    const WORD wClass = ClassOf(nMarketType);
    if (wClass == m_wMarketClass)
        return;
    m_wMarketClass = wClass;
    SIZE size;
    GetMarketSize(&size, nMarketType);
    // With an equal size there is nothing to lay out again.
    if (size.cx == m_sizeDefault.cx && size.cy == m_sizeDefault.cy)
        return;
    m_sizeSaved = m_sizeDefault;
    m_sizeDefault = size;
    if (m_hWnd == NULL)
        return;
    // The bar's own children are placed first, then the frame makes room for the new size.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    CWnd* pParent = GetParent();
    if (pParent != NULL && pParent->IsFrameWnd())
        ((CFrameWnd*)pParent)->RecalcLayout(TRUE);
}

// --- Layout, showing and page changes ------------------------------------------------------

void CDlgToolBarRight::RecalcLayout()
{
    if (m_pView == NULL || m_pView->m_hWnd == NULL)
        return;
    CRect rect;
    GetClientRect(&rect);
    GetEdgeRect(&rect, 0, EDGE_CONTENT);
    m_pView->MoveWindow(&rect, TRUE);
    // A bar collapsed to a pixel or less, or docked at no side, counts as not shown.
    if (GetAxisSize() <= 1 || (m_dwBarFlags & DOCKBAR_SIDES) == 0)
        SetRightBarOption(FALSE);
    // Widths are learned from use: the present width under the present class.
    SetMarketSize(0, &m_sizeDefault);
}

void CDlgToolBarRight::ShowBar(int nShow)
{
    CDlgToolBarBase::ShowBar(nShow);
    // Asked after the base class has acted, so the option follows the resulting state and not the
    // request.
    SetRightBarOption(IsExpanded());
}

// Band mode is left to the base class; the other modes only adjust the rectangle and return no
// cursor. Corner mode moves the left and top edges to give a square of nWidth at the bottom right.
// Content mode gives up one pixel on the side facing away from the docked edge, which is where
// OnEraseBkgnd draws its rule. Without that pixel the view would cover the rule.
HCURSOR CDlgToolBarRight::GetEdgeRect(RECT* pRect, int nWidth, int nMode)
{
    if (nMode == EDGE_BAND)
        return CDlgToolBarBase::GetEdgeRect(pRect, nWidth, nMode);
    if (nMode == EDGE_CORNER)
    {
        pRect->left = pRect->right - nWidth;
        pRect->top = pRect->bottom - nWidth;
    }
    else if (nMode == EDGE_CONTENT)
    {
        if (m_dwBarFlags & DOCKBAR_LEFT)
            pRect->right -= 1;
        else if (m_dwBarFlags & DOCKBAR_TOP)
            pRect->bottom -= 1;
        else if (m_dwBarFlags & DOCKBAR_RIGHT)
            pRect->left += 1;
        else if (m_dwBarFlags & DOCKBAR_BOTTOM)
            pRect->top += 1;
    }
    return NULL;
}

BOOL CDlgToolBarRight::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    CPublicData* pSettings = GetDisplaySettings();
    LineStyleItem* pBack = pSettings->FindColorItem(COLOR_ITEM_BACKGROUND);
    LineStyleItem* pRule = pSettings->FindColorItem(COLOR_ITEM_RULE);
    FontStyleItem* pFont = pSettings->FindFontItem(FONT_ITEM_FIXED_TEXT);

    int nTextHeight = 0;
    // The font is selected just to measure the text height; the old one must be back in the
    // context before painting goes on.
    CFont* pOldFont = pFont != NULL && pFont->GetFont() != NULL ? pDC->SelectObject(pFont->GetFont()) : NULL;
    nTextHeight = pDC->GetTextExtent("A", 1).cy;
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
    // One pixel wide at the lower right: a text height of 16 gives a strip 24 high. The rule is
    // drawn afterwards and covers it when the bar is docked left.
    pDC->FillSolidRect(rect.right - 1, rect.bottom - (nTextHeight + 8), 1, nTextHeight + 8,
                       pBack != NULL ? pBack->m_crColor : RGB(0, 0, 0));

    const COLORREF crRule = pRule != NULL ? pRule->m_crColor : RGB(128, 0, 0);
    if (m_dwBarFlags & DOCKBAR_TOP)
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, crRule);
    else if (m_dwBarFlags & DOCKBAR_LEFT)
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), crRule);
    else if (m_dwBarFlags & DOCKBAR_RIGHT)
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height() - 1, crRule);
    else if (m_dwBarFlags & DOCKBAR_BOTTOM)
        pDC->FillSolidRect(rect.left, rect.top, rect.Width() - 1, 1, crRule);
    // Reports the background as erased, so Windows doesn't fill the area behind the view.
    return TRUE;
}

void CDlgToolBarRight::OnPageChanged(int nMode, int nPageType, const StockEntry* pStock)
{
    // Mode 2 only brings the view's tabs up to date; the base class and the shown option are left
    // alone.
    if (nMode == 2)
    {
        const WORD wType = pStock != NULL ? pStock->m_key.wMarketType : 0;
        // True for class 1 types whose second hex digit isn't 0 and whose last is 0 or E: 0x1100
        // and 0x110E pass, 0x1101 and 0x1000 don't.
        const BOOL bIndex = pStock != NULL && (wType & 0xF000) == 0x1000 && (wType & 0x0F00) != 0 &&
                            ((wType & 0x000F) == 0 || (wType & 0x000F) == 0xE);
        if (m_pView != NULL && g_rightBarViewHooks.pfnUpdateTabs != NULL)
            g_rightBarViewHooks.pfnUpdateTabs(m_pView, bIndex, nPageType, pStock != NULL ? wType : 0x1000);
        return;
    }
    CDlgToolBarBase::OnPageChanged(nMode, nPageType, pStock);
    const BOOL bWanted = (GetDisplaySettings()->GetDisplayOptions() & DISPLAY_OPTION_RIGHT_BAR_WANTED) != 0;
    // On these pages any nonzero mode that gets here sets the option; mode 0 falls back to the
    // user's wish. Page 8 follows the wish in every case.
    if (nPageType == 3 || nPageType == 4 || nPageType == 15)
        SetRightBarOption(nMode != 0 || bWanted);
    else if (nPageType == 8)
        SetRightBarOption(bWanted);
    else if (m_pView != NULL && g_rightBarViewHooks.pfnHidePanel != NULL)
    {
        // The panels are hidden in ascending order until the hook returns FALSE for one.
        for (UINT nPanel = PANEL_FIRST; nPanel <= PANEL_LAST; ++nPanel)
            if (!g_rightBarViewHooks.pfnHidePanel(m_pView, nPanel))
                break;
    }
}

/*
 * Shows a small floating box that lists a chart's values as pairs of rows, a label above its
 * value. SetData is the way in: it sets the layout from the kind bits, shows the box, copies the
 * values and asks for a repaint, which PaintBox and DrawData carry out in a memory bitmap. The
 * kind bits in m_nFlags choose the row table, and entry i of that table belongs to entry i of
 * m_values. CreateBox must come first, since SetData does nothing without a window. A press in the
 * corner folds the box, a press elsewhere drags it, and keys go on to the active page.
 */
#include "chart/pageview/CutPageBox.h"
#include "base/FontStyleItem.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "base/PictureList.h"
#include "chart/pageview/ViewCutPage.h"
#include "controls/PimButton.h"
#include "pages/KeyboardWizard.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <stdlib.h>

IMPLEMENT_DYNCREATE(CCutPageBox, CWnd)

namespace {

enum
{
    PIN_BUTTON_ID = 101,
    PICTURE_PINNED = 28594,
    PICTURE_UNPINNED = 28595,
    BOX_CURSOR = 28541,
    IMAGE_EXPANDED = 99,
    IMAGE_COLLAPSED = 100,
};

} // namespace

BEGIN_MESSAGE_MAP(CCutPageBox, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_WM_CHAR()
    ON_WM_MOVING()
    ON_WM_SYSCOMMAND()
    ON_WM_DESTROY()
    ON_COMMAND(PIN_BUTTON_ID, OnPin)
END_MESSAGE_MAP()

namespace {

// The COLOR_ numbers are places for GetColorMember and FONT_FLOATING is one for GetFontMember, so
// the 27 that occurs twice does not clash.
enum
{
    COLOR_BACK = 15,        // "背景"
    COLOR_VOLUME = 22,      // "现手"
    COLOR_AMOUNT = 26,      // "成交额"
    COLOR_TIME = 27,        // "日期/时间"
    COLOR_FIXED = 36,       // "固定文本"
    COLOR_CODE = 38,        // "代码文本"
    FONT_FLOATING = 27,     // "浮动小窗口文本"
    // Side in pixels of the square at the top right that folds the box; the picture in it is
    // placed by the same number.
    CORNER = 16,
    COLLAPSED_WIDTH = 30,
    COLLAPSED_HEIGHT = 20,
};

// How a value row is drawn.
enum ValueStyle
{
    VALUE_SIGNED,           // colour by sign, sign removed
    VALUE_MARKED,           // the same with the up or down marker
    VALUE_TIME,             // "日期/时间"
    VALUE_VOLUME,           // "现手", sign removed
    VALUE_AMOUNT,           // "成交额", sign removed
    VALUE_WHOLE,            // "固定文本", drawn whole
};

// One entry stands for two rows of the box, the label and the value under it.
struct Row
{
    const char* pszLabel;
    ValueStyle style;
};

// The order is fixed by the values handed to SetData, which are matched by index. The tenth entry
// is reached only for the fund and bond kinds.
const Row KLINE_ROWS[] = {{"时间", VALUE_TIME},   {"开盘", VALUE_SIGNED},   {"最高", VALUE_SIGNED},
                          {"最低", VALUE_SIGNED}, {"收盘", VALUE_SIGNED},   {"总量", VALUE_VOLUME},
                          {"金额", VALUE_AMOUNT}, {"涨跌", VALUE_SIGNED},   {"换手", VALUE_WHOLE},
                          {"净值", VALUE_WHOLE}};
// The K-line's change row: the change against the previous close in percent
// ("涨幅"), for market word 0x5900 in price units (the row's own "涨跌").
const int KLINE_CHANGE_ROW = 7;

const Row INDEX_ROWS[] = {{"时间", VALUE_TIME}, {"指数", VALUE_SIGNED}, {"涨跌", VALUE_MARKED},
                          {"手数", VALUE_VOLUME}};
const Row STOCK_ROWS[] = {{"时间", VALUE_TIME}, {"最新", VALUE_SIGNED}, {"涨跌", VALUE_MARKED},
                          {"均价", VALUE_SIGNED}, {"手数", VALUE_VOLUME}};
const Row TICK_ROWS[] = {{"时间", VALUE_TIME}, {"最新", VALUE_SIGNED}, {"涨跌", VALUE_MARKED},
                         {"跳动量", VALUE_SIGNED}};

const Row* RowsFor(int nKind, int* pnCount)
{
    // The K-line bits are tested first and win over a trend bit. A kind without any known bit
    // falls through to the index rows.
    if (nKind & (CUTBOX_KLINE | CUTBOX_FUND_KLINE | CUTBOX_BOND_KLINE))
    {
        *pnCount = (nKind & (CUTBOX_FUND_KLINE | CUTBOX_BOND_KLINE)) ? 10 : 9;
        return KLINE_ROWS;
    }
    if (nKind & CUTBOX_STOCK_TREND)
    {
        *pnCount = 5;
        return STOCK_ROWS;
    }
    if (nKind & CUTBOX_TICK_TREND)
    {
        *pnCount = 4;
        return TICK_ROWS;
    }
    *pnCount = 4;
    return INDEX_ROWS;
}

// The default applies when there are no display settings or they have no entry for the place.
COLORREF ColorOf(int nPlace, COLORREF crDefault)
{
    CPublicData* pData = GetDisplaySettings();
    LineStyleItem* pItem = pData != NULL ? pData->GetColorMember(nPlace) : NULL;
    return pItem != NULL ? pItem->GetColor() : crDefault;
}

CFont* FloatingFont()
{
    CPublicData* pData = GetDisplaySettings();
    FontStyleItem* pItem = pData != NULL ? pData->GetFontMember(FONT_FLOATING) : NULL;
    return pItem != NULL ? pItem->GetFont() : NULL;
}

BOOL IsKLineKind(int nKind)
{
    return (nKind & (CUTBOX_KLINE | CUTBOX_FUND_KLINE | CUTBOX_BOND_KLINE)) != 0;
}

// The drawn text of a value: the sign goes unless it is drawn whole.
CString DrawnValue(const CString& strValue, ValueStyle style, BOOL bKLine)
{
    // A K-line time up to 12319999 is month, day, hour and minute run together; a larger number is
    // a full date such as 20240105 and is drawn as it came.
    if (style == VALUE_WHOLE || (style == VALUE_TIME && (!bKLine || atol(strValue) > 12319999)))
        return strValue;
    if (style == VALUE_TIME)
    {
        const long t = atol(strValue);
        CString str;
        // Restores leading zeros: 1050930 splits into 105 and 930 and becomes "01050930".
        str.Format("%04d%04d", (int)(t / 10000), (int)(t % 10000));
        return str;
    }
    // Cuts the first character without looking at it, so "+12.30" becomes "12.30". Values of these
    // styles must arrive with a sign character, or they lose a digit.
    return strValue.IsEmpty() ? strValue : strValue.Mid(1);
}

} // namespace

CCutPageBox::CCutPageBox()
    : m_pPinButton(NULL), m_rectPin(0, 0, 0, 0), m_nFlags(CUTBOX_PINNED), m_nLastShow(0), m_pParentWnd(NULL), m_pOwnerWnd(NULL), m_pStock(new StockEntry),
      m_nTextWidth(0), m_nTextHeight(0), m_rectSaved(0, 0, 0, 0), m_cChild(0), m_crBack(RGB(0, 0, 0))
{
    // Nine empty values exist from the start, enough for the rows of a plain K-line.
    m_values.SetSize(9);
}

// Only a child box keeps the view as its owner from the start; a popup gets its owner with the
// first SetLayout. The view also decides whether the background colour comes from the settings or
// is black.
CCutPageBox::CCutPageBox(CWnd* pParentView, BOOL bChild)
    : m_pPinButton(NULL), m_rectPin(0, 0, 0, 0), m_nFlags(CUTBOX_PINNED), m_nLastShow(0), m_pParentWnd(NULL), m_pOwnerWnd(bChild ? pParentView : NULL),
      m_pStock(new StockEntry), m_nTextWidth(0), m_nTextHeight(0), m_rectSaved(0, 0, 0, 0), m_cChild(bChild ? 1 : 0),
      m_crBack(pParentView != NULL ? ColorOf(COLOR_BACK, RGB(0, 0, 0)) : RGB(0, 0, 0))
{
    m_values.SetSize(9);
}

CCutPageBox::~CCutPageBox()
{
    // The window has to go while this object is still complete, so that its own OnDestroy runs.
    // The pin button's window goes with it, before the button object is deleted below.
    if (m_hWnd != NULL)
        DestroyWindow();
    delete m_pPinButton;
    delete m_pStock;
}

// Two rows for each table entry: 9 entries give 18, 5 give 10, 10 give 20 and 4 give 8. The 1 for
// an unknown kind tells PaintBox to use its own number.
int CCutPageBox::RowsOfKind(int nKind)
{
    if (nKind & CUTBOX_KLINE)
        return 18;
    if (nKind & CUTBOX_STOCK_TREND)
        return 10;
    if (nKind & (CUTBOX_FUND_KLINE | CUTBOX_BOND_KLINE))
        return 20;
    if (nKind & (CUTBOX_INDEX_TREND | CUTBOX_TICK_TREND))
        return 8;
    return 1;
}

BOOL CCutPageBox::CreateBox(CWnd* pPosition, CWnd* pParent, LPCSTR lpszClass)
{
    if (pParent == NULL)
        pParent = CWnd::GetActiveWindow();
    m_pParentWnd = pParent;
    CRect rect(0, 0, 71, 20);
    if (pPosition != NULL && pPosition->m_hWnd != NULL)
    {
        // A child window is placed in client coordinates and a popup in screen coordinates.
        if (m_cChild)
            pPosition->GetClientRect(&rect);
        else
            pPosition->GetWindowRect(&rect);
        // For a popup over a window whose corner is at (200, 100), the box starts at (200, 130)
        // and is 71 wide. The size is provisional, as RecalcSize fits it to the text.
        rect.top += 30;
        rect.right = rect.left + 71;
    }
    // The class of the box: its own name, the program's cursor, a brush of
    // the background colour.
    WNDCLASSA wc;
    // The class is registered for the first box only, so later boxes share its brush. The painting
    // does not depend on that brush, because OnEraseBkgnd suppresses the erase.
    if (!::GetClassInfoA(AfxGetInstanceHandle(), "CCutPageBox", &wc))
    {
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(BOX_CURSOR));
        if (wc.hCursor == NULL)
            wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = ::CreateSolidBrush(m_crBack);
        wc.lpszClassName = "CCutPageBox";
        if (!::RegisterClassA(&wc))
            AfxThrowResourceException();
    }
    const DWORD dwStyle = m_cChild ? (WS_CHILD | WS_CLIPSIBLINGS) : (WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER);
    if (!CreateEx(0, lpszClass != NULL ? lpszClass : "CCutPageBox", "CCutPageBox", dwStyle, rect,
                  pParent, 0))
        return FALSE;
    if (CFont* pFont = FloatingFont())
        SendMessage(WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), 0);
    // Measuring needs the window's device context, so it comes after the creation. SetLayout
    // multiplies the text height found here, which is 0 until then.
    RecalcSize();
    return TRUE;
}

int CCutPageBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The pin button: made, never shown.
    m_pPinButton = new CPimButton;
    if (m_pPinButton->Create("", WS_CHILD | BS_OWNERDRAW, m_rectPin, this, PIN_BUTTON_ID))
    {
        m_pPinButton->SetBitmaps(IsPinned() ? PICTURE_PINNED : PICTURE_UNPINNED, 0);
        m_pPinButton->SetTooltipText("固定显示");
        m_pPinButton->ShowWindow(SW_HIDE);
    }
    return 0;
}

void CCutPageBox::OnPin()
{
    m_nFlags ^= CUTBOX_PINNED;
    if (m_pPinButton != NULL && m_pPinButton->m_hWnd != NULL)
    {
        m_pPinButton->SetBitmaps(IsPinned() ? PICTURE_PINNED : PICTURE_UNPINNED, 0);
        m_pPinButton->ShowWindow(SW_HIDE);
    }
}

void CCutPageBox::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of the command itself, so they are masked off before the
    // comparison. A restore command maximizes the active child frame and never reaches the box.
    if ((nID & 0xFFF0) == SC_RESTORE)
    {
        CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
        if (pFrame != NULL && pFrame->m_hWnd != NULL)
            pFrame->ShowWindow(SW_SHOWMAXIMIZED);
        return;
    }
    CWnd::OnSysCommand(nID, lParam);
}

void CCutPageBox::OnDestroy()
{
    KillTimer((UINT_PTR)this);
    CWnd::OnDestroy();
}

void CCutPageBox::RecalcSize()
{
    if (m_hWnd == NULL)
        return;
    CClientDC dc(this);
    // The text must be measured in the font DrawData paints with, or the values would not fit the
    // box.
    CFont* pFont = FloatingFont();
    CFont* pOld = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    // Eight digits set the least width, so the box does not shrink below a date when the values
    // are short or empty.
    CSize widest = dc.GetTextExtent("19990909");
    for (INT_PTR i = 0; i < m_values.GetSize(); i++)
    {
        const CSize size = dc.GetTextExtent(m_values[i]);
        if (size.cx > widest.cx)
            widest.cx = size.cx;
    }
    if (pOld != NULL)
        dc.SelectObject(pOld);
    m_nTextWidth = widest.cx;
    m_nTextHeight = widest.cy;
    const int nKind = GetKind();
    const int nRows = (nKind & CUTBOX_KLINE) ? 18 : (nKind & CUTBOX_STOCK_TREND) ? 10 : (nKind & CUTBOX_INDEX_TREND) ? 8 : 1;
    CRect rect;
    GetWindowRect(&rect);
    // With text 56 wide and 12 high, a K-line box becomes 58 by 12 * 18 + 2 = 218.
    const int cx = m_nTextWidth + 2, cy = m_nTextHeight * nRows + 2;
    // Resizes only on a real difference. SWP_SHOWWINDOW also makes a hidden box visible when its
    // size changes.
    if (rect.Width() != cx || rect.Height() != cy)
        SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CCutPageBox::SetData(const CStringArray* pValues, const StockEntry* pStock, int nFlags, CWnd* pOwner)
{
    if (m_hWnd == NULL)
        return;
    // Raises the box without activating it, so the keyboard stays where it is.
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // No values means there is nothing to show: the box is hidden but keeps its last values and
    // layout.
    if (pValues == NULL || pValues->GetSize() == 0)
    {
        if (IsWindowVisible())
            Show(FALSE);
        return;
    }
    CWnd* pMain = AfxGetMainWnd();
    // While the main window is hidden or minimized the update is dropped, so a popup box does not
    // appear alone on the desktop.
    if (pMain != NULL && pMain->m_hWnd != NULL && (!pMain->IsWindowVisible() || pMain->IsIconic()))
        return;
    KeepClearOfPanes();
    // The layout is set before the box is shown, so that it appears in its new height.
    SetLayout(nFlags, pOwner);
    if (!IsWindowVisible())
        Show(TRUE);
    // The caller may pass the box's own list, which must not be copied onto itself.
    if (pValues != &m_values)
        m_values.Copy(*pValues);
    if (pStock != NULL)
        *m_pStock = *pStock;
    InvalidateRect(NULL, FALSE);
}

// The owner is replaced on every call, even by null. Flags without a kind bit leave the kind and
// the height as they were.
void CCutPageBox::SetLayout(int nFlags, CWnd* pOwner)
{
    m_pOwnerWnd = pOwner;
    if (!(nFlags & CUTBOX_KINDS))
        return;
    // Only the low byte comes from the caller: 0x301 with new flags 0x02 becomes 0x302, so the
    // state kept in the higher bits survives a change of kind.
    m_nFlags = (m_nFlags & ~0xFF) | (nFlags & 0xFF);
    int nRows = 1;
    if (nFlags & CUTBOX_KLINE)
        nRows = 18;
    else if (nFlags & CUTBOX_STOCK_TREND)
        nRows = 10;
    else if (nFlags & (CUTBOX_FUND_KLINE | CUTBOX_BOND_KLINE))
        nRows = 20;
    else if (nFlags & (CUTBOX_INDEX_TREND | CUTBOX_TICK_TREND))
        nRows = 8;
    // With a text height of 12, a stock trend needs 12 * 10 + 2 = 122. The width is left to
    // RecalcSize.
    const int cy = m_nTextHeight * nRows + 2;
    CRect rect;
    GetWindowRect(&rect);
    if (pOwner != NULL && rect.Height() != cy)
        SetWindowPos(NULL, 0, 0, rect.Width(), cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Returns 1 when the box was shown, 2 when it was hidden and 0 when it already had the wanted
// state: show, show, hide gives 1, 0, 2.
int CCutPageBox::Show(BOOL bShow)
{
    int nResult = 0;
    if (bShow && !IsWindowVisible())
    {
        ShowWindow(SW_SHOWNOACTIVATE);
        SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        nResult = 1;
    }
    else if (!bShow && IsWindowVisible())
    {
        ShowWindow(SW_HIDE);
        nResult = 2;
    }
    // m_nLastShow also takes the 0 of a call that changed nothing, so showing the box again after
    // such a call still counts as a change and redraws.
    if (nResult != m_nLastShow)
    {
        m_nLastShow = nResult;
        if (nResult != 0)
            RedrawWindow();
    }
    return nResult;
}

void CCutPageBox::KeepClearOfPanes()
{
    // A child box floats over the panes of its parent: the parent and the
    // panes beside the box leave its rectangle alone when they paint.
    CWnd* pParent = m_cChild ? GetParent() : NULL;
    if (pParent == NULL || pParent->m_hWnd == NULL)
        return;
    // SetData comes here on every update, so styles are written only where they are missing.
    if (!(pParent->GetStyle() & WS_CLIPCHILDREN))
        pParent->ModifyStyle(0, WS_CLIPCHILDREN);
    for (HWND hChild = ::GetWindow(pParent->m_hWnd, GW_CHILD); hChild != NULL;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (hChild != m_hWnd && !(::GetWindowLongPtr(hChild, GWL_STYLE) & WS_CLIPSIBLINGS))
            ::SetWindowLongPtr(hChild, GWL_STYLE, ::GetWindowLongPtr(hChild, GWL_STYLE) | WS_CLIPSIBLINGS);
}

void CCutPageBox::ToggleCollapse()
{
    CRect rect;
    GetWindowRect(&rect);
    CWnd* pParent = GetParent();
    // GetWindowRect gives screen coordinates, but SetWindowPos expects those of the parent for a
    // child window.
    if (m_cChild && pParent != NULL)
        pParent->ScreenToClient(&rect);
    if (IsCollapsed())
    {
        m_nFlags &= ~CUTBOX_COLLAPSED;
        // Only the saved width and height are used, so a box that was dragged while folded opens
        // at its new place.
        SetWindowPos(NULL, rect.left, rect.top, m_rectSaved.Width(), m_rectSaved.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    else
    {
        m_nFlags |= CUTBOX_COLLAPSED;
        m_rectSaved = rect;
        SetWindowPos(NULL, rect.left, rect.top, COLLAPSED_WIDTH, COLLAPSED_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate(TRUE);
}

// Even rows are labels and odd rows are values of entry nRow / 2: row 6 is the label of entry 3
// and row 7 its value. A row outside the kind, or a value that was not given, yields an empty
// string.
CString CCutPageBox::GetRowText(int nRow) const
{
    const int nKind = GetKind();
    const int nRows = RowsOfKind(nKind);
    if (nRow < 0 || nRow >= nRows)
        return CString();
    int nCount = 0;
    const Row* pRows = RowsFor(nKind, &nCount);
    const int i = nRow / 2;
    if (i >= nCount)
        return CString();
    if (nRow % 2 == 0)
    {
        // The table's tenth label is right for the fund kind only; otherwise it is replaced here.
        if (i == 9 && !(nKind & CUTBOX_FUND_KLINE))
            return "利息";
        // The change may come in percent or in price units, and only the value itself tells which:
        // a trailing "%" switches the label.
        if (IsKLineKind(nKind) && i == KLINE_CHANGE_ROW && i < m_values.GetSize() &&
            m_values[i].Right(1) == "%")
            return "涨幅";
        return pRows[i].pszLabel;
    }
    if (i >= m_values.GetSize())
        return CString();
    return DrawnValue(m_values[i], pRows[i].style, IsKLineKind(nKind));
}

BOOL CCutPageBox::OnEraseBkgnd(CDC*)
{
    // TRUE tells Windows that the background is done. PaintBox fills the whole area anyway, and a
    // separate erase would flicker.
    return TRUE;
}

void CCutPageBox::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Invalidate(TRUE);
}

void CCutPageBox::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    // Buffered: one copy to the screen.
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // A client area without width or height still gets a bitmap of one pixel, so the memory
    // context has something to draw on.
    bitmap.CreateCompatibleBitmap(&dc, rect.Width() > 0 ? rect.Width() : 1, rect.Height() > 0 ? rect.Height() : 1);
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    PaintBox(&memDC);
    dc.BitBlt(0, 0, rect.Width(), rect.Height(), &memDC, 0, 0, SRCCOPY);
    // The bitmap is destroyed before memDC, as it was declared later, and GDI does not delete a
    // bitmap that is still selected. This line therefore has to come last.
    memDC.SelectObject(pOldBitmap);
}

void CCutPageBox::PaintBox(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    const COLORREF crBack = ColorOf(COLOR_BACK, RGB(0, 0, 0));
    // The owner may be null or any other window. Only a live CViewCutPage paints its own
    // background into the box; otherwise the plain colour fills it.
    CViewCutPage* pView = DYNAMIC_DOWNCAST(CViewCutPage, m_pOwnerWnd);
    if (pView != NULL && ::IsWindow(pView->m_hWnd))
        pView->PaintBackground(pDC, rect);
    else
        pDC->FillSolidRect(&rect, crBack);
    // The frame takes the inverse of the background, so a black box gets a white edge.
    const COLORREF crEdge = RGB(255 - GetRValue(crBack), 255 - GetGValue(crBack), 255 - GetBValue(crBack));
    pDC->Draw3dRect(&rect, crEdge, crEdge);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CRect inner = rect;
    // A client area of 58 by 218 shrinks to (3, 3, 55, 215) and moves to (2, 3, 54, 215); DrawData
    // then gets 53 and 214 as its right and bottom limits.
    inner.DeflateRect(3, 3);
    inner.OffsetRect(-1, 0);
    if (!IsCollapsed())
        DrawData(pDC, inner.left, inner.top, inner.right - 1, inner.bottom - 1, RowsOfKind(GetKind()) > 1
                                                                                   ? RowsOfKind(GetKind())
                                                                                   : 10);
    // The corner: the expand or collapse picture of the display settings.
    CPictureList* pPictures = GetDisplaySettings() != NULL ? GetDisplaySettings()->GetPictureList() : NULL;
    const int nImage = IsCollapsed() ? IMAGE_COLLAPSED : IMAGE_EXPANDED;
    // A picture list that is too short or not there leaves the corner empty, but a click in it
    // still works.
    if (pPictures != NULL && pPictures->GetSafeHandle() != NULL && nImage < pPictures->GetImageCount())
        pPictures->Draw(pDC, nImage, CPoint(rect.right - CORNER, inner.top), ILD_TRANSPARENT);
    pDC->SetBkMode(nOldMode);
}

void CCutPageBox::DrawData(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom, int nRows)
{
    CPublicData* pData = GetDisplaySettings();
    CFont* pFont = FloatingFont();
    CFont* pOldFont = pFont != NULL ? pDC->SelectObject(pFont) : NULL;
    // A fractional row height spreads the rounding over the box. From 3 to 214 with 18 rows it is
    // about 11.72, so row 17 lies at 3 + 2 + 199 = 204; a whole 11 would put it at 192.
    const double h = (double)(nBottom - nTop) / nRows;
    const int nKind = GetKind();
    const BOOL bKLine = IsKLineKind(nKind);
    int nCount = 0;
    const Row* pRows = RowsFor(nKind, &nCount);
    for (int nRow = 0; nRow < nRows; nRow++)
    {
        const int i = nRow / 2;
        // The number of rows can exceed the table: 10 rows with 4 entries stop at row 8.
        if (i >= nCount)
            break;
        const int y = nTop + 2 + (int)(nRow * h);
        if (nRow % 2 == 0)
        {
            pDC->SetTextColor(ColorOf(COLOR_CODE, RGB(0, 255, 255)));
            pDC->TextOut(nLeft + 1, y, GetRowText(nRow));
            continue;
        }
        // A value the chart did not give draws nothing.
        if (i >= m_values.GetSize() || m_values[i].IsEmpty())
            continue;
        const CString& strValue = m_values[i];
        const ValueStyle style = pRows[i].style;
        if (style == VALUE_TIME)
        {
            const long t = atol(strValue);
            pDC->SetTextColor(ColorOf(COLOR_TIME, RGB(255, 255, 255)));
            // This must split the times as DrawnValue does, so that GetRowText returns the same
            // text that is drawn here.
            if (!bKLine || t > 12319999)
            {
                const CSize size = pDC->GetTextExtent(strValue);
                pDC->TextOut(nRight + 2 - size.cx, y, strValue);
                continue;
            }
            CString strDay, strMinute;
            strDay.Format("%04d", (int)(t / 10000));
            strMinute.Format("%04d", (int)(t % 10000));
            // Both parts have four digits, so the minute part starts at half the joint width,
            // provided that the digits are equally wide. It is drawn separately to get its own
            // colour.
            const int w = pDC->GetTextExtent(strDay + strMinute).cx;
            pDC->TextOut(nRight + 2 - w, y, strDay);
            pDC->SetTextColor(RGB(255, 255, 0));
            pDC->TextOut(nRight + 2 - w / 2, y, strMinute);
            continue;
        }
        // The remaining styles are drawn by a method of the display settings; without settings
        // only labels and times appear.
        if (pData == NULL)
            continue;
        // Stays -1 for the signed and marked styles, which have no fixed colour of their own here.
        COLORREF cr = (COLORREF)-1;
        if (style == VALUE_VOLUME)
            cr = ColorOf(COLOR_VOLUME, RGB(0, 196, 196));
        else if (style == VALUE_AMOUNT)
            cr = ColorOf(COLOR_AMOUNT, RGB(0, 196, 196));
        else if (style == VALUE_WHOLE)
            cr = ColorOf(COLOR_FIXED, RGB(229, 229, 229));
        const bool bMarker = style == VALUE_MARKED && !bKLine;
        pData->DrawSignedValueText(pDC, strValue, nRight + 2, y, cr, bMarker, true, style == VALUE_WHOLE, true, 0,
                                   0, 0, (COLORREF)-1);
    }
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
}

BOOL CCutPageBox::InCollapseCorner(CPoint point) const
{
    CRect rect;
    GetClientRect(&rect);
    // In a client area 58 wide the corner covers x from 42 to 57 and y from 0 to 15.
    return point.x >= rect.right - CORNER && point.x < rect.right && point.y >= 0 && point.y < CORNER;
}

void CCutPageBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (InCollapseCorner(point))
    {
        ToggleCollapse();
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
    // The press is posted on as one in a title bar, so Windows runs its own move loop although the
    // box has no caption.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CCutPageBox::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (InCollapseCorner(point))
    {
        ToggleCollapse();
        return;
    }
    CWnd::OnRButtonDown(nFlags, point);
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

// Gives the active role back to the page view after a click on the box. FALSE leaves out the
// activation notice to the views.
void CCutPageBox::OnLButtonUp(UINT, CPoint)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return;
    CView* pView = pFrame->GetActivePageView();
    if (pView != NULL && ::IsWindow(pView->m_hWnd))
        pFrame->SetActiveView(pView, FALSE);
}

void CCutPageBox::OnMouseMove(UINT nFlags, CPoint point)
{
    HCURSOR hCursor = NULL;
    // The corner gets the plain arrow to set it off from the area that drags the box. The arrow
    // also stands in when the box's own cursor cannot be loaded.
    if (!InCollapseCorner(point))
        hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(BOX_CURSOR));
    ::SetCursor(hCursor != NULL ? hCursor : ::LoadCursor(NULL, IDC_ARROW));
    CWnd::OnMouseMove(nFlags, point);
}

void CCutPageBox::PassKey(UINT nMessage, UINT nChar, BOOL bActivate)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return;
    CView* pView = pFrame->GetActivePageView();
    if (pView == NULL || !::IsWindow(pView->m_hWnd))
        return;
    // The view becomes the active one and takes the keyboard: the box
    // keeps none.
    if (bActivate)
    {
        pFrame->SetActiveView(pView, TRUE);
        pView->SetFocus();
    }
    // The view gets no real repeat count or key flags: the low word is 0 and the high word 0xFFFF,
    // so a handler must not rely on them. SendMessage returns after the view has dealt with the
    // key.
    pView->SendMessage(nMessage, nChar, MAKELPARAM(0, 0xFFFF));
}

void CCutPageBox::OnKeyDown(UINT nChar, UINT, UINT)
{
    PassKey(WM_KEYDOWN, nChar, TRUE);
}

void CCutPageBox::OnSysKeyDown(UINT nChar, UINT, UINT)
{
    // A system key goes on without moving the focus. The base handler is not called, so Windows
    // does not apply its default action, such as closing on Alt+F4, to the box.
    PassKey(WM_SYSKEYDOWN, nChar, FALSE);
}

void CCutPageBox::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return;
    // The wizard takes a whole message, so the character is packed again, addressed to the frame,
    // with the repeat count in the low word and the flags in the high word.
    MSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.hwnd = pFrame->m_hWnd;
    msg.message = WM_CHAR;
    msg.wParam = nChar;
    msg.lParam = MAKELPARAM(nRepCnt, nFlags);
    OpenKeyboardWizardForKey(pFrame, &msg);
}

void CCutPageBox::OnMoving(UINT nSide, LPRECT lpRect)
{
    CWnd::OnMoving(nSide, lpRect);
    if (m_cChild)
    {
        // Nothing limits a child box here; it is repainted at each step because its background may
        // come from the view.
        Invalidate(FALSE);
        return;
    }
    // A popup box stays inside the main frame's work area.
    CRect area;
    if (!GetFreeClientRect(&area))
        return;
    // Changing lpRect in place tells Windows where to put the box. With a work area starting at 0,
    // a left edge of -20 moves the whole box 20 to the right and keeps its size.
    if (lpRect->left < area.left)
        ::OffsetRect(lpRect, area.left - lpRect->left, 0);
    if (lpRect->top < area.top)
        ::OffsetRect(lpRect, 0, area.top - lpRect->top);
    // Right and bottom are corrected last, so a box larger than the area keeps these edges inside
    // and sticks out at the left or top.
    if (lpRect->right > area.right)
        ::OffsetRect(lpRect, area.right - lpRect->right, 0);
    if (lpRect->bottom > area.bottom)
        ::OffsetRect(lpRect, 0, area.bottom - lpRect->bottom);
}

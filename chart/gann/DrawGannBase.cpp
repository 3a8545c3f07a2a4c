/*
 * Supplies the state and default behaviour that Gann tools build on: layout, zoom, drag offset,
 * title bar, and colours and fonts from the display settings. Draw splits the rectangle into title
 * strip and client area and then calls the virtual Recalc, where NeedsRecalc lets the work through
 * only while m_nCalculated is 0. Changes to the scale clear that flag before recalculating, while
 * dragging only moves m_ptOffset and asks for a redraw. Redraw goes through the owning view and
 * does nothing without one.
 */
#include "chart/gann/DrawGannBase.h"
#include "base/FontStyleItem.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include <time.h>

IMPLEMENT_DYNCREATE(CDrawGannBase, CKqDrawObj)

namespace {
const int TITLE_HEIGHT = 20;
} // namespace

COLORREF GannColorOf(int nPlace, COLORREF crDefault)
{
    CPublicData* pData = GetDisplaySettings();
    LineStyleItem* pItem = pData != NULL ? pData->GetColorMember(nPlace) : NULL;
    return pItem != NULL ? pItem->GetColor() : crDefault;
}

BOOL GannLogFontOf(int nPlace, LOGFONT* pOut)
{
    // The output is usable either way: without a configured font it holds a zeroed LOGFONT with
    // Arial at height 12, and FALSE lets the caller tell the fallback from a real setting.
    memset(pOut, 0, sizeof(*pOut));
    CPublicData* pData = GetDisplaySettings();
    FontStyleItem* pItem = pData != NULL ? pData->GetFontMember(nPlace) : NULL;
    CFont* pFont = pItem != NULL ? pItem->GetFont() : NULL;
    if (pFont != NULL && pFont->GetLogFont(pOut) != 0)
        return TRUE;
    pOut->lfHeight = 12;
    lstrcpyA(pOut->lfFaceName, "Arial");
    return FALSE;
}

CDrawGannBase::CDrawGannBase()
    : m_nZoom(10), m_fFactor(0.1f), m_fStartPrice(0.0f), m_nDecimals(2), m_nCalculated(0), m_nDragging(0),
      m_pFont(NULL)
{
    m_ptOffset.x = m_ptOffset.y = 0;
    m_ptAnchor.x = m_ptAnchor.y = 0;
    SetRectEmpty(&m_rectTitle);
    SetRectEmpty(&m_rectClient);
    const time_t now = time(NULL);
    const struct tm* pNow = localtime(&now);
    // tm_year counts from 1900 and tm_mon from 0, so 124, 2 and 15 become 20240315; the time is
    // packed the same way as hhmmss.
    m_lStartDate = pNow != NULL ? (pNow->tm_year + 1900) * 10000 + (pNow->tm_mon + 1) * 100 + pNow->tm_mday : 0;
    m_lStartTime = pNow != NULL ? pNow->tm_hour * 10000 + pNow->tm_min * 100 + pNow->tm_sec : 0;
    m_crText = GannColorOf(GANN_COLOR_FIXED_TEXT, RGB(0xE5, 0xE5, 0xE5));
    m_crBack = GannColorOf(GANN_COLOR_BACK, RGB(0, 0, 0));
    m_crLine = GannColorOf(GANN_COLOR_VLINE, RGB(0x80, 0, 0));
    m_crCross = RGB(0, 200, 200);
    m_crDiagonal = RGB(0, 0, 200);
    m_crCentre = RGB(200, 0, 0);
    m_crSelected = RGB(200, 100, 255);
}

CDrawGannBase::~CDrawGannBase()
{
    delete m_pFont;
}

void CDrawGannBase::GetToolClientRect(RECT* pOut) const
{
    *pOut = m_rect;
}

int CDrawGannBase::OpenParamDialog()
{
    return 0;
}

int CDrawGannBase::OnButtonDown(POINT point)
{
    if (!PtInRect(&m_rectClient, point) && m_pView == NULL)
        return 0;
    m_nDragging = 1;
    m_ptAnchor = point;
    return 1;
}

int CDrawGannBase::OnDoubleClick(POINT point)
{
    if (PtInRect(&m_rectTitle, point))
        OpenParamDialog();
    else
        ClickAt(1, point);
    return 0;
}

int CDrawGannBase::OnButtonUp()
{
    m_nDragging = 0;
    return 1;
}

int CDrawGannBase::OnToolMouseMove(POINT point)
{
    if (!m_nDragging)
        return 0;
    if (m_pView == NULL || m_pView->GetHwnd() == NULL)
        return 0;
    // Adds just the step since the last move and then moves the anchor to the point; keeping the
    // old anchor would count the earlier distance again.
    m_ptOffset.x += point.x - m_ptAnchor.x;
    m_ptOffset.y += point.y - m_ptAnchor.y;
    m_ptAnchor = point;
    Redraw();
    return 1;
}

int CDrawGannBase::GetTipText(TipPrompt*, POINT)
{
    return 0;
}

int CDrawGannBase::GetMenuId()
{
    return -1;
}

void CDrawGannBase::Draw(CDC*, int, int)
{
    SetLayout(m_rect);
    Recalc();
}

int CDrawGannBase::ClickAt(int, POINT)
{
    return 0;
}

CString CDrawGannBase::GetTitle()
{
    return "江恩分析工具";
}

POINT CDrawGannBase::GetCentre() const
{
    return m_ptOffset;
}

void CDrawGannBase::Recalc()
{
    NeedsRecalc();
}

void CDrawGannBase::DrawTitleBar(CDC* pDC)
{
    HDC hDC = pDC->GetSafeHdc();
    if (hDC == NULL)
        return;
    LOGFONT logFont;
    HFONT hFont = NULL, hOldFont = NULL;
    // With the fallback no font is created, and the title is drawn in the font already selected in
    // the DC.
    if (GannLogFontOf(GANN_FONT_TITLE, &logFont))
    {
        hFont = ::CreateFontIndirectA(&logFont);
        hOldFont = (HFONT)::SelectObject(hDC, hFont);
    }
    HBRUSH hBrush = ::CreateSolidBrush(m_crBack);
    ::FillRect(hDC, &m_rectTitle, hBrush);
    ::DeleteObject(hBrush);
    // The text takes the inverse of the configured background, so black gives white.
    const COLORREF crBack = GannColorOf(GANN_COLOR_BACK, RGB(0, 0, 0));
    const COLORREF crOldText =
        ::SetTextColor(hDC, RGB(255 - GetRValue(crBack), 255 - GetGValue(crBack), 255 - GetBValue(crBack)));
    RECT rect = m_rectTitle;
    OffsetRect(&rect, 1, 0);
    const CString strTitle = GetTitle();
    ::DrawTextA(hDC, strTitle, strTitle.GetLength(), &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    HPEN hPen = ::CreatePen(PS_DOT, 1, m_crLine);
    HPEN hOldPen = (HPEN)::SelectObject(hDC, hPen);
    ::MoveToEx(hDC, m_rectTitle.left + 1, m_rectTitle.bottom - 1, NULL);
    ::LineTo(hDC, m_rectTitle.right, m_rectTitle.bottom - 1);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
    ::SetTextColor(hDC, crOldText);
    if (hFont != NULL)
    {
        ::SelectObject(hDC, hOldFont);
        ::DeleteObject(hFont);
    }
}

void CDrawGannBase::SetLayout(const RECT& rect)
{
    m_rect = rect;
    m_rectTitle = rect;
    m_rectTitle.bottom = rect.top + TITLE_HEIGHT;
    m_rectClient = rect;
    m_rectClient.top = rect.top + TITLE_HEIGHT;
}

int CDrawGannBase::NeedsRecalc()
{
    // Nonzero tells the caller to return at once. An empty client area leaves the flag as it is,
    // so a pending calculation still happens once there is room.
    if (m_nCalculated == 1 || IsRectEmpty(&m_rectClient))
        return 1;
    m_nCalculated = 1;
    return 0;
}

void CDrawGannBase::Zoom(BOOL bIn)
{
    // Keeps the zoom within 5 to 20, a scale of 0.5 to 2.0; a further step at a limit leaves it
    // unchanged.
    if (bIn)
        m_nZoom = m_nZoom + 1 > 20 ? 20 : m_nZoom + 1;
    else
        m_nZoom = m_nZoom - 1 < 5 ? 5 : m_nZoom - 1;
    // Must be cleared first, or Recalc would take the old numbers as current and return.
    m_nCalculated = 0;
    Recalc();
    Redraw();
}

int CDrawGannBase::Shift(POINT delta, BOOL bResetOffset, BOOL bResetZoom)
{
    if (bResetOffset)
        m_ptOffset.x = m_ptOffset.y = 0;
    else
    {
        m_ptOffset.x += delta.x;
        m_ptOffset.y += delta.y;
    }
    if (bResetZoom && m_nZoom != 10)
    {
        m_nZoom = 10;
        m_nCalculated = 0;
        Recalc();
    }
    Redraw();
    return 1;
}

CRect CDrawGannBase::GetScaledRect() const
{
    // The top left corner stays fixed, so a 400 wide client area at zoom 20 becomes 800 wide and
    // grows only to the right and down.
    const double dScale = m_nZoom * 0.1;
    CRect rect(m_rectClient);
    rect.right = rect.left + (int)((m_rectClient.right - m_rectClient.left) * dScale);
    rect.bottom = rect.top + (int)((m_rectClient.bottom - m_rectClient.top) * dScale);
    return rect;
}

void CDrawGannBase::FillBackground(CDC* pDC)
{
    HDC hDC = pDC->GetSafeHdc();
    if (hDC == NULL)
        return;
    HBRUSH hBrush = ::CreateSolidBrush(m_crBack);
    ::FillRect(hDC, &m_rect, hBrush);
    ::DeleteObject(hBrush);
}

void CDrawGannBase::Redraw()
{
    if (m_pView != NULL)
    {
        m_rectRepaint = m_rect;
        m_pView->OnObjectChanged(this);
    }
}

void CDrawGannBase::ReplaceFont(const LOGFONT& logFont)
{
    CFont* pFont = new CFont;
    pFont->CreateFontIndirect(&logFont);
    // The old font is destroyed here, so it must not be selected into a DC at this moment.
    delete m_pFont;
    m_pFont = pFont;
}

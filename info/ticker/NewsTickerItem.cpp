/*
 * Measures, draws and opens single entries of a scrolling ticker. An entry with at least one field
 * text is laid out as a quote in equal columns, any other as running text. Render must run once
 * with the measure flag before it draws, because that pass sets the far sides of the rectangle
 * that drawing fills. Font, images and main window come from the shared ticker state, and the text
 * colour from the settings. Open hands the entry on, either to the notice list or as a message to
 * the main window.
 */
#include "info/ticker/NewsTickerItem.h"
#include "info/ticker/NewsTickers.h"
#include "info/ticker/NewsTickerSettings.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/InfoFavorites.h"
#include "grid/GridColors.h"
#include "fw/ImageList.h"

namespace {

enum
{
    DRAG_CODE_ADDRESS = 0x1009,
    QUOTE_COLUMN_LETTERS = 10,
};

// The first character decides: "+1.25" gets the rise colour, "-0.30" the fall colour, and "1.25"
// or an empty text the default.
COLORREF SignedTextColor(const CString& strText, COLORREF crDefault)
{
    if (strText.IsEmpty())
        return crDefault;
    if (strText[0] == '+')
        return GridColor(GRIDCOLOR_RISE);
    if (strText[0] == '-')
        return GridColor(GRIDCOLOR_FALL);
    return crDefault;
}

} // namespace

NewsTickerItem::NewsTickerItem() : m_nImage(-1), m_nTextFlags(0), m_pSource(NULL), m_nKind(-1)
{
    // The table size can only be set while the map is empty.
    m_fields.InitHashTable(17);
}

CString NewsTickerItem::GetFieldText(DWORD dwField) const
{
    CString strText;
    // A missing field leaves the text empty and adds nothing to the map, which matters because a
    // non-empty map makes the entry a quote.
    m_fields.Lookup(dwField, strText);
    return strText;
}

void NewsTickerItem::Render(CDC* pDC, UINT nFlags)
{
    if (pDC == NULL)
        return;
    NewsTickerShared& shared = GetNewsTickerShared();
    CFont* pOld = shared.pFont != NULL ? pDC->SelectObject(shared.pFont) : NULL;
    const bool bHasImage = m_nImage >= 0 && shared.pImages != NULL && m_nImage < shared.pImages->GetImageCount();
    if (nFlags & TICKER_RENDER_MEASURE)
    {
        if (IsQuote())
        {
            const CSize size = pDC->GetTextExtent("A", 1);
            const int nFields = (int)GetNewsTickerFields().GetSize();
            // The width depends on the number of columns, not on the texts: 7 fields and an "A" 8
            // pixels wide give 10 * 8 * 7 = 560.
            m_rect.right = m_rect.left + QUOTE_COLUMN_LETTERS * size.cx * (nFields > 0 ? nFields : 1);
            m_rect.bottom = m_rect.top + size.cy;
        }
        else
        {
            CRect rc = m_rect;
            pDC->DrawText(m_strText, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | m_nTextFlags);
            m_rect.right = rc.right;
            m_rect.bottom = rc.bottom;
        }
        // This pixel and the image size add up to the 17 pixels by which drawing shifts the text
        // to the right of an image.
        m_rect.right += 1;
        if (bHasImage)
            m_rect.right += TICKER_IMAGE_SIZE;
    }
    else
    {
        CRect rc = m_rect;
        if (bHasImage)
        {
            shared.pImages->Draw(pDC, m_nImage, CPoint(rc.left, rc.top + (rc.Height() - TICKER_IMAGE_SIZE) / 2),
                                 ILD_TRANSPARENT);
            rc.left += TICKER_IMAGE_SIZE + 1;
        }
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        if (IsQuote())
            DrawQuote(pDC, rc);
        else
        {
            const COLORREF crOld = pDC->SetTextColor((COLORREF)GetNewsTickerSettings().crText);
            const UINT nFormat = (nFlags & TICKER_VERTICAL) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
            pDC->DrawText(m_strText, &rc, nFormat | DT_NOPREFIX | m_nTextFlags);
            pDC->SetTextColor(crOld);
        }
        pDC->SetBkMode(nOldMode);
    }
    // Takes the shared font out of the caller's device context again.
    if (pOld != NULL)
        pDC->SelectObject(pOld);
}

void NewsTickerItem::DrawQuote(CDC* pDC, CRect rc)
{
    const CDWordArray& fields = GetNewsTickerFields();
    // At least one column, so the division below cannot be by zero. It rounds down: 563 pixels in
    // 7 columns give 80 each and leave 3 unused at the right.
    const int nColumns = fields.GetSize() > 0 ? (int)fields.GetSize() : 1;
    const int nWidth = rc.Width() / nColumns;
    const COLORREF crText = (COLORREF)GetNewsTickerSettings().crText;
    for (int i = 0; i < nColumns; i++)
    {
        CRect rcColumn(rc.left + i * nWidth, rc.top, rc.left + (i + 1) * nWidth, rc.bottom);
        const CString strText = i == 0 ? m_strText : GetFieldText(fields[i]);
        const COLORREF crOld = pDC->SetTextColor(i == 0 ? crText : SignedTextColor(strText, crText));
        pDC->DrawText(strText, &rcColumn, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        pDC->SetTextColor(crOld);
    }
}

void NewsTickerItem::Open(BOOL bFloating)
{
    CWnd* pMain = GetNewsTickerShared().pMainWnd;
    // Notices come first: they need no main window, and their source is a favourites record, which
    // the code below would read as a stock entry.
    if (m_nKind == TICKER_KIND_NOTICE)
    {
        OpenCurrentNotices((const InfoFavoriteRecord*)m_pSource);
        return;
    }
    if (pMain == NULL || !::IsWindow(pMain->GetSafeHwnd()))
        return;
    if (m_pSource != NULL)
    {
        if (bFloating)
        {
            // A minimised or hidden window has to be shown before it can come to the front.
            if (pMain->IsIconic() || !pMain->IsWindowVisible())
                pMain->ShowWindow(SW_RESTORE);
            pMain->SetForegroundWindow();
        }
        DragDataParam param;
        param.SetCode(&((const StockEntry*)m_pSource)->m_key);
        pMain->SendMessage(g_nMsgCompileDragData, DRAG_CODE_STOCK, (LPARAM)&param);
        return;
    }
    // "#argument#number" names an in-process handler; the ticker has none.
    if (m_strAction.IsEmpty() || m_strAction[0] == '#')
        return;
    DragDataParam param;
    param.SetText(m_strAction);
    pMain->SendMessage(g_nMsgCompileDragData, DRAG_CODE_ADDRESS, (LPARAM)&param);
}

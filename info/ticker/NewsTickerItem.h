// NewsTickerItem: one entry of the news ticker, a news line, a notice or
// the quote of one stock, with its place in the ticker's content.
#pragma once
#include "fw/afxwin.h"
#include "fw/Map.h"

class StockEntry;
struct InfoFavoriteRecord;

enum
{
    TICKER_RENDER_MEASURE = 4,     // Render: measure the rectangle, draw nothing
    TICKER_KIND_NOTICE = 2048,
    TICKER_IMAGE_STOCK = 0,
    TICKER_IMAGE_NEWS = 2,
    TICKER_IMAGE_NOTICE = 18,
    TICKER_IMAGE_SIZE = 16,
};

class NewsTickerItem
{
public:
    NewsTickerItem();

    bool IsQuote() const { return !m_fields.IsEmpty(); }
    // Measures (flag TICKER_RENDER_MEASURE, the rectangle's far sides set)
    // or draws the entry into its rectangle; the direction bits
    // TICKER_VERTICAL / TICKER_HORIZONTAL choose how text is laid out.
    void Render(CDC* pDC, UINT nFlags);
    // Opens the entry: the stock's page, the notices in the information
    // browser, or the news line's action (see the ticker).
    void Open(BOOL bFloating);
    // The text of a quote field (empty when the entry does not show it).
    CString GetFieldText(DWORD dwField) const;
    void SetFieldText(DWORD dwField, LPCSTR lpszText) { m_fields.SetAt(dwField, lpszText); }

    CRect m_rect;                  // content coordinates
    int m_nImage;                  // into the shared strip, -1 none
    int m_nTextFlags;              // extra DrawText flags
    CString m_strText;
    CString m_strAction;
    void* m_pSource;               // StockEntry* (quote) or InfoFavoriteRecord* (notice)
    int m_nKind;                   // TICKER_KIND_NOTICE or -1
    CMap<DWORD, DWORD, CString, LPCSTR> m_fields;

private:
    void DrawQuote(CDC* pDC, CRect rc);
};

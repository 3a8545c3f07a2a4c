/*
 * Turns a record of related keys into a paged list, and a click on that list back into a key.
 * SetStocks loads the record; SetRelated checks it and fills two parallel stores, the texts in
 * m_pages and the keys in m_keys, both indexed by the same running number. OnLButtonDown computes
 * that number from the clicked cell and the current page, so its arithmetic must match the
 * column-by-column layout of ShowPage. Draw adds the lines and the name over the paged table.
 */
#include "chart/side/DrawRHKRelated.h"
#include "base/FontStyleItem.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "chart/side/CutRIndexListPage.h"
#include "market/HKStaticData.h"
#include "market/StockLookup.h"
#include <algorithm>

namespace {
const char* const s_apszHeaders[] = {"股票", "认购证", "认沽证"};
const char s_acCodes[] = {'~', '`', '^'};

short ReadShort(const BYTE* p, int nOffset)
{
    short n;
    memcpy(&n, p + nOffset, 2);
    return n;
}
} // namespace

CDrawRHKRelated::CDrawRHKRelated()
{
    m_dwStyle = 0x4001000;
    SetName("[港股-相关股票页]");
    m_strTitle = "相关证券";
    m_pTitleBack = SideColor(118);
    m_pTitleText = SideColor(119);
}

int CDrawRHKRelated::BuildFields(CKqView* pView, int nRowsPerPage)
{
    m_nRowsPerPage = std::max(1, nRowsPerPage);
    RTableCell columns[4];
    for (RTableCell& column : columns)
    {
        column = MakeRTableCell("123456", 0x0B00);
        column.wAlign = 0;
    }
    RTableCell row = MakeRTableCell("", 0);
    // Three rows give 12 entries a page and 6 table rows: the title, 3 list rows and 2 rows for
    // the name.
    m_nEntriesPerPage = m_nRowsPerPage * 4;
    const int nResult = InitTable(0xFFFF, 4, m_nRowsPerPage + 3, 1, GetDisplaySettings()->FindFontItem(2003), 6, 1, 1,
                                  SideColor(SIDE_COLOR_HLINE), SideColor(SIDE_COLOR_VLINE), columns, 4, &row, 1, pView);
    SetRowCount(m_nRowsPerPage + 3);
    return nResult;
}

void CDrawRHKRelated::SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView)
{
    CDrawRTable::SetStocks(pStocks, nCount, pView);
    if (m_pStock == NULL)
        return;
    CHKStaticData* pStore = GetHKStaticData();
    int nLength = 0;
    const BYTE* pRecord = pStore != NULL ? pStore->LoadRecord(m_pStock->m_key, &nLength) : NULL;
    SetRelated(pRecord, nLength);
}

void CDrawRHKRelated::SetRelated(const BYTE* pRecord, int nLength)
{
    // Cells are numbered row by row with four columns, so cell 9 is column 1 of row 2.
    for (int i = 0; i < GetCellCount(); i++)
        SetCellText(i % 4, i / 4, "");
    SetRowCount(m_nRowsPerPage + 3);
    ClearPages();
    m_keys.clear();
    m_strName.Empty();
    // The name may fill its 40 bytes without a terminator, so strnlen bounds the length.
    if (pRecord != NULL && nLength >= HK_RELATED_NAME_AT + HK_RELATED_NAME_SIZE)
        m_strName = CString((const char*)pRecord + HK_RELATED_NAME_AT,
                            (int)strnlen((const char*)pRecord + HK_RELATED_NAME_AT, HK_RELATED_NAME_SIZE));
    int anCounts[3] = {0, 0, 0};
    bool bSound = pRecord != NULL && nLength >= HK_RELATED_KEYS_AT;
    if (bSound)
    {
        long long nKeys = 0;
        for (int g = 0; g < 3; g++)
        {
            anCounts[g] = ReadShort(pRecord, HK_RELATED_COUNTS_AT + 2 * g);
            // A negative count would lower the sum and could hide another group's overrun from the
            // length check below.
            if (anCounts[g] < 0)
                bSound = false;
            nKeys += anCounts[g];
        }
        // Every key must lie inside the record.
        if (bSound && HK_RELATED_KEYS_AT + nKeys * (long long)sizeof(StockKey) > nLength)
            bSound = false;
    }
    if (!bSound)
    {
        SetPageCapacity(m_nRowsPerPage);
        ShowPage(0);
        return;
    }
    const int nTotal = anCounts[0] + anCounts[1] + anCounts[2];
    // Three more entries leave room for the group headers: 10 keys need up to 13 entries, which
    // makes 2 pages of 12. An empty group writes no header, and its place stays blank at the end.
    SetPageCapacity(nTotal + 3);
    // Sized like the store so that one index serves both; headers and unused places keep a key
    // whose wMarketType is 0, which GetEntryKey rejects.
    m_keys.assign(m_pages.GetSize(), StockKey());
    int k = 0, nAt = HK_RELATED_KEYS_AT;
    for (int g = 0; g < 3; g++)
    {
        if (anCounts[g] <= 0)
            continue;
        CString strHeader;
        strHeader.Format("%c %s", s_acCodes[g], s_apszHeaders[g]);
        PutEntry(k++, strHeader);
        // nAt runs on across the groups, because their keys follow one another without a gap;
        // headers take a number k but no bytes of the record.
        for (int i = 0; i < anCounts[g]; i++, nAt += (int)sizeof(StockKey))
        {
            StockKey key;
            memcpy(&key, pRecord + nAt, sizeof(key));
            CString strEntry;
            strEntry.Format("%c %s", s_acCodes[g], (LPCSTR)GetCodeOrEmpty(&key));
            if (k < (int)m_keys.size())
                m_keys[k] = key;
            PutEntry(k++, strEntry);
        }
    }
    ShowPage(0);
}

BOOL CDrawRHKRelated::GetEntryKey(int k, StockKey* pKey) const
{
    if (k < 0 || k >= (int)m_keys.size() || m_keys[k].wMarketType == 0)
        return FALSE;
    *pKey = m_keys[k];
    return TRUE;
}

int CDrawRHKRelated::OnLButtonDown(int, POINT point)
{
    if (!IsVisible() || !::PtInRect(&m_rect, point))
        return 0;
    CString strText;
    const int nHit = HitPaged(point, &strText);
    if (nHit == -2)
        return 1;
    // Numbers 1 to 4 are the title row and -1 is a miss. An entry is a mark, a blank and the code,
    // so a text of 3 characters or fewer is taken as no listed security.
    if (nHit <= 4 || strText.GetLength() <= 3)
        return 0;
    if (strText.Find("股票") >= 0 || strText.Find("认购证") >= 0 || strText.Find("认沽证") >= 0)
        return 0;
    // The visible cell back to its entry: row r (from 1), column c.
    const int nCell = nHit - 1;
    // With 3 rows a page, hit 10 is cell 9, so r = 9 / 4 - 1 = 1 and c = 1, which is entry 1 * 3 +
    // 1 = 4 of the page. The name rows give r >= m_nRowsPerPage and are refused.
    const int r = nCell / 4 - 1, c = nCell % 4;
    if (r < 0 || r >= m_nRowsPerPage)
        return 0;
    StockKey key;
    if (!GetEntryKey(m_nCurrentPage * m_nEntriesPerPage + c * m_nRowsPerPage + r, &key) ||
        FindStockByKey(&key, FALSE) == NULL)
        return 0;
    return PostOpenSecurity(SidePageFrameWindow(), key);
}

void CDrawRHKRelated::Draw(CDC* pDC, int nA, int nB)
{
    CDrawRHKPagedTable::Draw(pDC, nA, nB);
    RECT title, nameRow;
    const int nRows = GetRowCount();
    if (pDC == NULL || !IsVisible() || !GetTitleRect(&title) || !GetCellRect(0, nRows - 2, &nameRow))
        return;
    HDC hDC = pDC->m_hDC;
    HPEN hPen = ::CreatePen(PS_SOLID, 1, *SideColor(SIDE_COLOR_HLINE));
    HGDIOBJ hOld = ::SelectObject(hDC, hPen);
    ::MoveToEx(hDC, m_rect.left, nameRow.top, NULL);
    ::LineTo(hDC, m_rect.right, nameRow.top);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hPen);
    HPEN hDot = ::CreatePen(PS_DOT, 1, *SideColor(SIDE_COLOR_HLINE));
    hOld = ::SelectObject(hDC, hDot);
    // For a width of 201 the step is 50, so the separators fall at 50, 100 and 150 from the left
    // edge.
    const int nStep = (m_rect.Width() - 1) / 4;
    for (int c = 1; c < 4; c++)
    {
        ::MoveToEx(hDC, m_rect.left + c * nStep, title.bottom, NULL);
        ::LineTo(hDC, m_rect.left + c * nStep, nameRow.top);
    }
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hDot);
    FontStyleItem* pFont = GetDisplaySettings()->FindFontItem(2003);
    HGDIOBJ hOldFont = pFont != NULL && pFont->GetFont() != NULL ? ::SelectObject(hDC, (HFONT)*pFont->GetFont()) : NULL;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOld = ::SetTextColor(hDC, *SideColor(SIDE_COLOR_FIXED));
    // The name wraps within the bottom rows, starting 2 pixels down to clear the line above it.
    RECT name = {m_rect.left, nameRow.top + 2, m_rect.right, m_rect.bottom};
    ::DrawTextA(hDC, m_strName, -1, &name, DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    ::SetTextColor(hDC, crOld);
    ::SetBkMode(hDC, nOldMode);
    if (hOldFont != NULL)
        ::SelectObject(hDC, hOldFont);
}

/*
 * Paints a security's code and name on one line, adds up to four flag characters and answers
 * clicks on them. SetStocks fills the single row and clears the flags; OnQuoteData copies four
 * flag bytes out of an accepted answer and asks the view to repaint. Draw turns those bytes into
 * text and leaves the framed area in m_rectMarker, which OnLButtonDown tests. A click therefore
 * finds the flags only after a Draw that showed them.
 */
#include "chart/side/DrawRTitleTable.h"
#include "base/IniFile.h"
#include "base/CommEventRecord.h"
#include "base/FontStyleItem.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/side/SideHistory.h"
#include "chart/viewhost/KqView.h"
#include "controls/KqDataTip.h"
#include "fw/afxwin.h"
#include "market/PacketHead.h"

namespace {
const char* const s_apszPositions[] = {"第一位", "第二位", "第三位", "第四位"};
const COLORREF FLAG_BLUE = RGB(0, 0, 255);
} // namespace

CDrawRTitleTable::CDrawRTitleTable() : m_dwFlags(0)
{
    AddStyle(RTABLE_LABELS | RTABLE_FIXED_ROWS);
    m_rectMarker.SetRectEmpty();
}

int CDrawRTitleTable::BuildTitle(CKqView* pView)
{
    RTableCell column = MakeRTableCell("股票名称", 0x900);
    column.pTextColor = SideColor(SIDE_COLOR_NAME);
    // The value colour given here is the one Draw uses for both the code and the name.
    RTableCell row = MakeRTableCell("股票代码", 0x8A00, SideColor(38));    // "代码文本"
    row.wAlign = 0;
    row.pTextColor = SideColor(SIDE_COLOR_NAME);
    const int nResult = InitTable(0, 1, 1, 1, GetDisplaySettings()->FindFontItem(2004), 6, 1, 1,
                                  SideColor(SIDE_COLOR_HLINE), SideColor(SIDE_COLOR_VLINE), &column, 1, &row, 1, pView);
    RECT client = {0, 0, 0, 0};
    if (pView != NULL && pView->GetHwnd() != NULL)
        ::GetClientRect(pView->GetHwnd(), &client);
    // Half the client width, so 200 pixels give 100; without a window the rectangle stays zero and
    // so does the width.
    m_nLabelWidth = (client.right - client.left) / 2;
    SetRowCount(1);
    return nResult;
}

int CDrawRTitleTable::GetTitleHeight() const
{
    // Before BuildTitle has made the row there is no size to read, so 20 is returned.
    return m_rowDefs.GetSize() > 0 ? (int)static_cast<const RTableCell*>(m_rowDefs[0])->lSize : 20;
}

void CDrawRTitleTable::SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView)
{
    CDrawRTable::SetStocks(pStocks, nCount, pView);
    RTableCell* pRow = m_rowDefs.GetSize() > 0 ? static_cast<RTableCell*>(m_rowDefs[0]) : NULL;
    // Clearing the whole buffer first keeps the text terminated, because the copy below writes at
    // most 63 of the 64 bytes.
    if (pRow != NULL)
        memset(pRow->szText, 0, sizeof(pRow->szText));
    if (m_pStock != NULL)
    {
        if (pRow != NULL)
            strncpy(pRow->szText, m_pStock->GetCode(), sizeof(pRow->szText) - 1);
        SetCellText(0, 0, m_pStock->GetName());
    }
    else
        SetCellText(0, 0, "");
    // The flags belong to the previous security, so they are dropped until an answer for the new
    // one arrives. The marker goes with them, or a click could still hit its old place.
    m_dwFlags = 0;
    m_rectMarker.SetRectEmpty();
    m_rectRepaint = m_rect;
}

CString CDrawRTitleTable::GetFlagsText() const
{
    if (m_pStock == NULL || m_dwFlags == 0 || MarketClassOf(m_pStock->m_key.wMarketType) != MARKET_CLASS_SHSZ)
        return CString();
    char ac[4];
    bool bAny = false;
    for (int i = 0; i < 4; i++)
    {
        // The lowest byte is the first position. For 0x2E4E2E2E the bytes are '.', '.', 'N', '.',
        // which gives a blank, two blanks, N and a blank.
        const char c = (char)((m_dwFlags >> (8 * i)) & 0xFF);
        ac[i] = c == '.' || c == '\0' ? ' ' : c;
        bAny = bAny || ac[i] != ' ';
    }
    // Four dots make a non-zero value with nothing to show; the empty result keeps Draw from
    // framing blanks.
    if (!bAny)
        return CString();
    CString str;
    str.Format(" %c%c%c%c", ac[0], ac[1], ac[2], ac[3]);
    return str;
}

CString CDrawRTitleTable::BuildFlagTip() const
{
    const CString strIni = GetSysPath(SYSPATH_SETTING) + "sjsxxn.ini";
    CString strTip;
    for (int i = 0; i < 4; i++)
    {
        const char c = (char)((m_dwFlags >> (8 * i)) & 0xFF);
        if (c == '.' || c == '\0')
            continue;
        // The lookup gets both the position's name and the character, so one character can have a
        // different explanation in each position.
        const char szKey[2] = {c, '\0'};
        strTip += CString("[") + c + "] " + ReadIniValue(s_apszPositions[i], szKey, "", strIni) + "\r\n";
    }
    return strTip;
}

void CDrawRTitleTable::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL || !IsVisible() || m_rowDefs.GetSize() == 0 || m_pStock == NULL)
        return;
    HDC hDC = pDC->m_hDC;
    const RTableCell* pRow = static_cast<const RTableCell*>(m_rowDefs[0]);
    FontStyleItem* pCodeFont = GetDisplaySettings()->FindFontItem(2020);
    CFont* pFont = pCodeFont != NULL ? pCodeFont->GetFont() : NULL;
    HGDIOBJ hOldFont = pFont != NULL ? ::SelectObject(hDC, (HFONT)*pFont) : NULL;
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOld = ::GetTextColor(hDC);
    if (pRow->pValueColor != NULL)
        ::SetTextColor(hDC, *pRow->pValueColor);
    RECT area = {m_rect.left + 4, m_rect.top, m_rect.right - 4, m_rect.bottom};
    // The text is drawn transparently, so the old line must be erased first or the new text would
    // be painted over it.
    HBRUSH hBrush = ::CreateSolidBrush(*SideColor(SIDE_COLOR_BACK));
    ::FillRect(hDC, &area, hBrush);
    ::DeleteObject(hBrush);
    const CString strCode = m_pStock->GetCode();
    SIZE size;
    ::GetTextExtentPoint32A(hDC, strCode, strCode.GetLength(), &size);
    // The code is measured while its own font is still selected, and the name starts 4 pixels
    // after it. With area.left 4 and a width of 42, the code ends at 47 and the name starts at 51.
    RECT code = {area.left, area.top, area.left + size.cx + 1, area.bottom};
    ::DrawTextA(hDC, strCode, -1, &code, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    HFONT hTable = NULL;
    // The name and the flags use the table's font; when there is none, the font already selected
    // stays in use.
    if (m_pFont != NULL && m_pFont->GetFont() != NULL)
        hTable = (HFONT)*m_pFont->GetFont();
    if (hTable != NULL)
        ::SelectObject(hDC, hTable);
    const CString strName = m_pStock->GetName();
    RECT name = {code.right + 4, area.top, area.right, area.bottom};
    ::DrawTextA(hDC, strName, -1, &name, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    const CString strFlags = GetFlagsText();
    // Emptying the marker stops OnLButtonDown from hitting an area where flags are no longer
    // drawn.
    if (strFlags.IsEmpty())
        m_rectMarker.SetRectEmpty();
    else
    {
        SIZE nameSize, flagSize;
        ::GetTextExtentPoint32A(hDC, strName, strName.GetLength(), &nameSize);
        ::GetTextExtentPoint32A(hDC, strFlags, strFlags.GetLength(), &flagSize);
        // Centres the flags by hand, as the frame needs the exact top: a line from 0 to 20 and a
        // text height of 12 give 4.
        const int nTop = area.top + ((area.bottom - area.top) - flagSize.cy) / 2;
        // The marker starts where the name's text ends, and the leading blank of the flag text
        // keeps the first character off the frame. With the name at 51 and 60 wide and flags 30
        // wide, it runs from 111 to 143.
        m_rectMarker.SetRect(name.left + nameSize.cx, nTop, name.left + nameSize.cx + flagSize.cx + 2,
                             nTop + flagSize.cy);
        ::SetTextColor(hDC, FLAG_BLUE);
        RECT text = m_rectMarker;
        ::DrawTextA(hDC, strFlags, -1, &text, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
        HBRUSH hFrame = ::CreateSolidBrush(FLAG_BLUE);
        ::FrameRect(hDC, &m_rectMarker, hFrame);
        ::DeleteObject(hFrame);
    }
    ::SetTextColor(hDC, crOld);
    ::SetBkMode(hDC, nOldMode);
    if (hOldFont != NULL)
        ::SelectObject(hDC, hOldFont);
}

int CDrawRTitleTable::OnLButtonDown(int nFlags, POINT point)
{
    if (IsStyle(RTABLE_NO_MOUSE))
        return 0;
    // The flags are tested again because OnQuoteData can change them before the next Draw updates
    // the marker.
    if (m_dwFlags != 0 && !GetFlagsText().IsEmpty() && m_rectMarker.PtInRect(point))
    {
        CWnd* pWnd = m_pView != NULL ? m_pView->GetHostWnd() : NULL;
        ShowDataTipText(point.x, point.y, "信息提示", BuildFlagTip(), 0x1010000, pWnd, FALSE);
        return 1;
    }
    if (nFlags == 40008 && m_rect.PtInRect(point) && m_pView != NULL)
    {
        static const int s_anParams[] = {27, 59, 58, 57};
        // Counts 16-pixel slots from the right edge: with right at 200, a press at 180 gives 20 /
        // 16 = 1 and so parameter 59. From 64 pixels on the index is 4 or more and the press is
        // not taken.
        const int i = (m_rect.right - point.x) / 16;
        if (i >= 0 && i < 4)
        {
            m_pView->OnPageCommand(29858, s_anParams[i]);
            return 1;
        }
    }
    return 0;
}

void CDrawRTitleTable::OnQuoteData(CommEventRecord* pEvent, CKqView*)
{
    // The packet must hold at least a whole head before its type is read, and the key comparison
    // further down needs a stock.
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead) || m_pStock == NULL)
        return;
    const BYTE* pPacket = pEvent->pPacket;
    const int nLength = (int)pEvent->lReceived;
    if (!IsAnswerOfLastRequest(pPacket))
        return;
    WORD wType;
    memcpy(&wType, pPacket, 2);
    if (IsStyle(RTABLE_NO_MOUSE))
    {
        // A recalled day: only its history answers repaint the line, unless
        // the trend page shows another day.
        long lDay = 0;
        // The day is the four bytes at offset 16, hence the minimum of 20. This branch leaves
        // m_dwFlags alone and only leads to a repaint.
        if ((wType != 0x0304 && wType != 0x0309) || nLength < 20 || !IsMyStockAnswer(pPacket, NULL))
            return;
        memcpy(&lDay, pPacket + 16, 4);
        if (IsOtherDayOfTrendPage(m_pView, lDay))
            return;
    }
    else if (wType == 0x0A01 || wType == 0x0201)
    {
        // A 0x0A01 packet is searched by key alone, while a 0x0201 answer must first pass as one
        // for this table's stock.
        if (wType == 0x0201 && !IsMyStockAnswer(pPacket, NULL))
            return;
        const BYTE* pRecord = NULL;
        // The flags fill record bytes 28 to 31, so the record must have 32 bytes inside the packet
        // before they are copied.
        if (FindQuoteRecordByKey(pPacket, nLength, &pRecord, &m_pStock->m_key) < 0 || pRecord == NULL ||
            pRecord + 32 > pPacket + nLength)
            return;
        memcpy(&m_dwFlags, pRecord + 28, 4);
    }
    else if ((wType == 0x0301 && nLength >= 44) || (wType == 0x0305 && nLength >= 40))
    {
        if (!IsMyStockAnswer(pPacket, NULL))
            return;
        memcpy(&m_dwFlags, pPacket + (wType == 0x0301 ? 40 : 36), 4);
    }
    else
        return;
    // Flags are stored even while the line is hidden; only the notice to the view depends on
    // visibility.
    m_rectRepaint = m_rect;
    if (m_pView != NULL && IsVisible())
        m_pView->OnObjectChanged(this);
}

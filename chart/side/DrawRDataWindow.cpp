/*
 * Builds a two-part table of labels and values and either paints it or sends it as text to a relay
 * window. BuildFields chooses the labels from the page flags and keeps them in m_labels; Fill
 * later takes values by position, so the caller must supply them in the same order as those
 * labels. With a relay window Fill empties the rectangle and sends the pairs; without one it
 * writes the cells, fits the width and repaints.
 */
#include "chart/side/DrawRDataWindow.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include <algorithm>
#include <new>
#include <vector>

RelayWindowFn g_pfnDataWindowRelay = NULL;

namespace {

enum
{
    COLOR_CODE_TEXT = 38,       // "代码文本"
    COLOR_VOLUME_RATIO = 55,    // "量比指标"
    FONT_AXIS = 2011,           // "纵向坐标"
    STYLE_DATA_WINDOW = 0x9F42,
};

// Each Add makes two rows, the label at an even index and its empty value cell right after it, and
// records the label once. Fill and BuildRelayText both depend on this pairing.
class RowBuilder
{
public:
    explicit RowBuilder(CStringArray& labels) : m_labels(labels) {}

    void Add(LPCSTR lpszLabel, COLORREF* pValueColor = NULL, WORD wValueFlags = 0x0A00)
    {
        RTableCell label = MakeRTableCell(lpszLabel, 0x0800);
        label.pTextColor = SideColor(COLOR_CODE_TEXT);
        RTableCell value = MakeRTableCell("", wValueFlags, pValueColor);
        value.pTextColor = SideColor(COLOR_CODE_TEXT);
        m_rows.push_back(label);
        m_rows.push_back(value);
        m_labels.Add(lpszLabel);
    }
    std::vector<RTableCell> m_rows;

private:
    CStringArray& m_labels;
};

} // namespace

CDrawRDataWindow::CDrawRDataWindow() : m_lSide(1), m_nPageFlags(0)
{
    AddStyle(0x8000 | 0x1000 | 0x800 | 0x400 | 0x200 | 0x100 | 0x40 | 0x2 | KQSTYLE_HIDDEN);
}

// The flags are tested in a fixed order, and the first match names the row. F = 2 gives 日期, 时间,
// 最新, 涨跌, 均价 and 手数: six labels, so 12 rows. F = 4 gives eleven labels and 22 rows, because bit 4
// adds the open, high, low and close group and the rows at the end.
int CDrawRDataWindow::BuildFields(int F, CKqView* pView)
{
    AddStyle(STYLE_DATA_WINDOW);
    m_labels.RemoveAll();
    COLORREF* pCode = SideColor(COLOR_CODE_TEXT);
    const bool A = (F & 4) != 0;
    const bool S = (F & 0x30) != 0;
    RowBuilder rows(m_labels);
    rows.Add("日期", pCode);
    // The time row needs bit 2 or flags of exactly 0x40; 0x44, for example, gets no time row.
    if ((F & 2) || F == 0x40)
        rows.Add("时间", pCode);
    if (A || S)
        rows.Add("开盘");
    else if (F & 0x80)
        rows.Add("市值");
    else if ((F & 2) || (F & 0x40))
        rows.Add("最新");
    else
        rows.Add("指数");
    const WORD wFourth = F == 4 ? 0x0A00 : 0x2A00;
    if (A || S)
        rows.Add("最高", NULL, wFourth);
    else if (F & 0x80)
        rows.Add("净值", NULL, wFourth);
    else if (F & 0x40)
        rows.Add("涨跌    ", NULL, wFourth);
    else
        rows.Add("涨跌", NULL, wFourth);
    if (A || S)
    {
        rows.Add("最低");
        rows.Add("收盘");
    }
    else if (F & 0x80)
        rows.Add("成本");
    else if (F & 2)
        rows.Add("均价", pCode);
    if (!(A && (F & 0x40)))
    {
        if (A || S)
            rows.Add("成交");
        else if (F & 0x80)
            rows.Add("利率");
        else if (F & 0x40)
            rows.Add("跳动量");
        else if (F & 1)
            rows.Add("成交");
        else
            rows.Add("手数");
    }
    if ((F & 2) && (F & 0x100))
        rows.Add("总持", SideColor(COLOR_VOLUME_RATIO));
    if (A || S)
    {
        if (!(F & 0x40))
            rows.Add((F & 0x100) ? "总持" : "金额");
        rows.Add("涨跌");
        if (!(F & 0x100) && !(F & 0x40) && !(F & 0x200))
            rows.Add("换手");
        if (F & 0x10)
            rows.Add("净值");
        if (F & 0x20)
            rows.Add("利率");
        rows.Add("振幅");
        rows.Add("数值");
    }
    m_nPageFlags = F;
    RTableCell column = MakeRTableCell("", 0x0100);
    column.wAlign = 1;
    column.pTextColor = pCode;
    const int nRows = (int)rows.m_rows.size();
    SetRowCount(nRows);
    InitTable(0, 1, nRows, 1, GetDisplaySettings()->FindFontItem(FONT_AXIS), 6, 1, 1, SideColor(SIDE_COLOR_HLINE),
              SideColor(SIDE_COLOR_VLINE), &column, 1, rows.m_rows.data(), nRows, pView);
    SetRowCount(nRows);
    return nRows;
}

CString CDrawRDataWindow::BuildRelayText(const CStringArray& values) const
{
    CString strText;
    // Stops at the shorter list, so a surplus label or value is dropped rather than read past the
    // end.
    const int n = (int)std::min(m_labels.GetSize(), values.GetSize());
    for (int i = 0; i < n; i++)
    {
        CString strPair;
        strPair.Format("|%s=%s", (LPCSTR)m_labels[i], (LPCSTR)values[i]);
        strText += strPair;
    }
    return strText;
}

BOOL CDrawRDataWindow::SendToRelay(HWND hRelay, const CString& strText)
{
    if (hRelay == NULL || !::IsWindow(hRelay))
        return FALSE;
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hRelay, &dwProcess);
    // The message carries a bare pointer, which means nothing in another process. SendMessageA
    // returns only after the window has handled it, so the text outlives its use by the receiver
    // during the call.
    if (dwProcess != ::GetCurrentProcessId())
        return FALSE;
    ::SendMessageA(hRelay, g_nMsgCompileData, (WPARAM)strText.GetLength(), (LPARAM)(LPCSTR)strText);
    return TRUE;
}

void CDrawRDataWindow::Fill(const CStringArray& values, CKqView* pView, CDC* pDC)
{
    HWND hRelay = g_pfnDataWindowRelay != NULL ? g_pfnDataWindowRelay() : NULL;
    if (hRelay != NULL)
    {
        CRect rectEmpty(0, 0, 0, 0);
        // The base class's SetRect is called by name, which bypasses the table's own SetRect while
        // the rectangle is emptied.
        CKqDrawObj::SetRect(&rectEmpty, NULL);
        SendToRelay(hRelay, BuildRelayText(values));
        return;
    }
    HFONT hFont = TableFont();
    // A memory DC is enough for measuring text, so the width can be found even when pDC is null.
    HDC hMeasure = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(hMeasure, hFont) : NULL;
    int nWidest = 0;
    for (int i = 0; i < values.GetSize(); i++)
    {
        SetCellText(0, 2 * i + 1, values[i]);
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(hMeasure, values[i], values[i].GetLength(), &size);
        nWidest = std::max(nWidest, (int)size.cx);
    }
    // The old font goes back first, since a font should not stay selected in a DC that is being
    // deleted.
    if (hOld != NULL)
        ::SelectObject(hMeasure, hOld);
    ::DeleteDC(hMeasure);
    const int nNeeded = nWidest + 8;
    if (m_rect.Width() != nNeeded)
    {
        CRect rect = m_rect;
        // Width changes move just one edge. With a rectangle from 100 to 200 and 120 pixels
        // needed, right-edge placement gives 80 to 200, otherwise 100 to 220.
        if ((m_lSide & SIDE_RIGHT_EDGE) && GetDisplaySettings()->TestPageStyle(0x100000))
            rect.left = rect.right - nNeeded;
        else
            rect.right = rect.left + nNeeded;
        SetRect(&rect, NULL);
    }
    if (pDC != NULL)
        Draw(pDC, 0, 0);
    else if (pView != NULL)
        pView->OnObjectChanged(this);
}

void CDrawRDataWindow::Draw(CDC* pDC, int nA, int nB)
{
    if (IsVisible())
        CDrawRTable::Draw(pDC, nA, nB);
}

CKqDrawObj* CreateDataWindowTable(CKqView* pView, int nKind)
{
    CDrawRDataWindow* pWindow = new (std::nothrow) CDrawRDataWindow;
    if (pWindow == NULL)
        return NULL;
    // Bit 1 is set whatever the kind, and only the right-edge bit is taken over: kind 6 gives 5,
    // kind 3 gives 1.
    pWindow->m_lSide = 1 | (nKind & CDrawRDataWindow::SIDE_RIGHT_EDGE);
    pWindow->SetView(pView);
    return pWindow;
}

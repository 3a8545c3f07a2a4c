/*
 * Shows statistics for a span of one security, in two variants fixed by the constructor: one over
 * the day's ticks asked from the server, one over bars lent by the caller. For ticks, OnInitDialog
 * sends the request, OnCommData stores the answer in m_ticks, and OnPaint computes the figures and
 * draws them where hidden controls stand. For bars, OnPaint hands over to PaintBars, which reads
 * the range back from the date pickers when the bars are daily. The figures are made while
 * painting, so the handlers change the inputs and invalidate the window.
 */
#include "features/tools/AreaStatisticsDlg.h"
#include "features/tools/ToolsRes.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "market/StockRules.h"
#include "base/KLineRecord.h"
#include "datastore/FinanceMap.h"
#include "formula/FinanceRecord.h"
#include "calc/DlgPhaseSort.h"
#include "pages/CommDataListeners.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

IMPLEMENT_DYNAMIC(CAreaStatisticsDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CAreaStatisticsDlg, CPimBaseDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_IS_CHANGE, OnChange)
    ON_BN_CLICKED(IDC_IS_PHASE_SORT, OnPhaseSort)
    ON_NOTIFY(TCN_SELCHANGING, IDC_IS_TABS, OnTabChanging)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_IS_START_DATE, OnStartChanged)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_IS_END_DATE, OnEndChanged)
END_MESSAGE_MAP()

namespace {

// The index is shared with f.shares and g_pieColours in OnPaint, so the three must keep one order.
const char* const kShareLabels[5] = {"主买大单", "主买小单", "主卖大单", "主卖小单", "不明成交"};

// Takes minutes since midnight: 570 gives " 09:30". The leading space lets the result be appended
// straight to a date.
CString Clock(int nClock)
{
    CString strText;
    strText.Format(" %02d:%02d", nClock / 60, nClock % 60);
    return strText;
}

// The date is this computer's local one, as month/day; it also stands in each row of the big order
// list.
CString Today()
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    CString strText;
    strText.Format("%02d/%02d", st.wMonth, st.wDay);
    return strText;
}

} // namespace

// The security is copied, so the caller may drop its own. The bars are kept only as a pointer and
// must outlive the dialog, because every painting reads them again.
CAreaStatisticsDlg::CAreaStatisticsDlg(const StockEntry* pStock, const IntervalBar* pBars, int nBars, BOOL bDayBased,
                                       CWnd* pParent)
    : CPimBaseDialog(IDD_INTERVAL_BARS, pParent), m_nThreshold(500), m_figures(), m_bRefillList(TRUE),
      m_nTemplate(IDD_INTERVAL_BARS), m_pStock(NULL), m_nRangeStart(0), m_nRangeEnd(0), m_pBars(pBars),
      m_nBars(nBars), m_bDayBased(bDayBased), m_nStartDate(0), m_nEndDate(0), m_bPickersSet(FALSE)
{
    m_barFigures = BarRangeFigures();
    if (pStock != NULL)
    {
        m_pStock = new StockEntry;
        m_pStock->CopyFrom(pStock);
    }
    AddCommDataListener(this, this);
}

CAreaStatisticsDlg::CAreaStatisticsDlg(const StockEntry* pStock, CWnd* pParent)
    : CPimBaseDialog(IDD_INTERVAL_INTRADAY, pParent), m_nThreshold(500), m_figures(), m_bRefillList(TRUE),
      m_nTemplate(IDD_INTERVAL_INTRADAY), m_pStock(NULL), m_nRangeStart(0), m_nRangeEnd(0), m_pBars(NULL),
      m_nBars(0), m_bDayBased(TRUE), m_nStartDate(0), m_nEndDate(0), m_bPickersSet(FALSE)
{
    m_barFigures = BarRangeFigures();
    if (pStock != NULL)
    {
        m_pStock = new StockEntry;
        m_pStock->CopyFrom(pStock);
    }
    AddCommDataListener(this, this);
}

CAreaStatisticsDlg::~CAreaStatisticsDlg()
{
    // Unlisted before anything is freed, so that no packet is handed to a dialog that is going
    // away.
    RemoveCommDataListener(this);
    delete m_pStock;
}

// Both values are hhmm, not minutes: 1030 is half past ten. OnPaint turns them into minutes itself
// for the texts.
void CAreaStatisticsDlg::SetTimeRange(int nStart, int nEnd)
{
    m_nRangeStart = nStart;
    m_nRangeEnd = nEnd;
}

// The dates use the bars' own format. A start of 0 or less makes PaintBars replace both ends with
// the dates of the first and last bar.
void CAreaStatisticsDlg::SetDateRange(int nStart, int nEnd)
{
    m_nStartDate = nStart;
    m_nEndDate = nEnd;
}

void CAreaStatisticsDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    // The two templates hold different controls, and binding one that is absent fails. In the bar
    // variant m_tabs and m_list therefore stay without a window.
    if (IsBarVariant())
    {
        DDX_Control(pDX, IDC_IS_START_DATE, m_startPicker);
        DDX_Control(pDX, IDC_IS_END_DATE, m_endPicker);
        return;
    }
    DDX_Control(pDX, IDC_IS_TABS, m_tabs);
    DDX_Text(pDX, IDC_IS_THRESHOLD, m_nThreshold);
    DDX_Control(pDX, IDC_IS_LIST, m_list);
}

BOOL CAreaStatisticsDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    SetWindowText((m_pStock != NULL ? m_pStock->GetName() : CString()) + " 区间统计");
    if (IsBarVariant())
    {
        // Day bars choose their range with the pickers; minute bars show it.
        const int hidden[] = {IDC_IS_START_TEXT, IDC_IS_END_TEXT, IDC_IS_START_DATE, IDC_IS_END_DATE};
        // Day bars hide entries 0 and 1, the texts; minute bars hide entries 2 and 3, the pickers.
        for (int i = m_bDayBased ? 0 : 2; i < (m_bDayBased ? 2 : 4); i++)
            GetDlgItem(hidden[i])->ShowWindow(SW_HIDE);
        // The places are hidden, not destroyed: DrawValue still takes its rectangles from them.
        for (int nId = IDC_IS_FIRST_VALUE; nId < IDC_IS_FIRST_VALUE + 10; nId++)
            if (CWnd* pPlace = GetDlgItem(nId))
                pPlace->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_IS_BAR_COUNT)->ShowWindow(SW_HIDE);
        m_bPickersSet = FALSE;
        return TRUE;
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    CRect rc;
    m_list.GetClientRect(&rc);
    // The corrections of +10, -5 and -5 cancel out, so the five columns together still fill the
    // client width.
    const int w = rc.Width() / 5;
    m_list.InsertColumn(0, "方向", LVCFMT_LEFT, w);
    m_list.InsertColumn(1, "成交价", LVCFMT_LEFT, w);
    m_list.InsertColumn(2, "成交量", LVCFMT_LEFT, w + 10);
    m_list.InsertColumn(3, "日期", LVCFMT_LEFT, w - 5);
    m_list.InsertColumn(4, "时间", LVCFMT_LEFT, w - 5);
    m_list.ShowWindow(SW_HIDE);
    m_tabs.InsertItem(0, "统计信息");
    m_tabs.InsertItem(1, "大单成交");
    m_tabs.SetCurSel(0);
    // The figures, the legend and the pie are drawn by the dialog into the
    // places of these controls.
    for (int nId = IDC_IS_FIRST_VALUE; nId <= IDC_IS_PIE; nId++)
        if (CWnd* pPlace = GetDlgItem(nId))
            pPlace->ShowWindow(SW_HIDE);
    SendTickRequest();
    return TRUE;
}

// The dialog's own address travels in the request as a tag, by which OnCommData knows its answer.
// The serial is shared by all dialogs of this class and wraps to 0 after 255.
void CAreaStatisticsDlg::SendTickRequest()
{
    if (m_pStock == NULL)
        return;
    int nKind = 0;
    static BYTE s_cSerial = 0;
    m_strLastRequest = MakeTickRequest(m_pStock->m_key, ++s_cSerial, (long)(LONG_PTR)this, &nKind);
    if (CKqChildFrame* pFrame = GetActiveChildFrame())
        pFrame->SendPacket(m_strLastRequest.data(), (int)m_strLastRequest.size(), 0, nKind);
}

LRESULT CAreaStatisticsDlg::OnCommData(WPARAM, LPARAM lParam)
{
    // Packets meant for others arrive here too. Only a completed one of at least 20 bytes is
    // looked at, which makes the read of the tag at bytes 4 to 7 stay inside it.
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    if (pEvent == NULL || pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL || pEvent->lTotal <= 0 ||
        (size_t)pEvent->lTotal < 20)
        return 0;
    long lRequester = 0;
    memcpy(&lRequester, pEvent->pPacket + 4, 4);
    if (lRequester != (long)(LONG_PTR)this)
        return 0;
    // A result of 0 leaves the window as it is; otherwise the repaint computes the figures from
    // the new ticks.
    const int nResult = ReadTickAnswer(pEvent->pPacket, (size_t)pEvent->lTotal, m_ticks);
    if (nResult)
        Invalidate(TRUE);
    return nResult;
}

BOOL CAreaStatisticsDlg::PreTranslateMessage(MSG* pMsg)
{
    // Swallowed here, before the dialog's default handling could turn the keys into OK or Cancel.
    // Enter in the threshold box thus applies nothing; OnChange does that.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CPimBaseDialog::PreTranslateMessage(pMsg);
}

void CAreaStatisticsDlg::OnChange()
{
    // A threshold that fails the exchange leaves the old figures and list untouched.
    if (!UpdateData(TRUE))
        return;
    m_figures.bigOrders.clear();
    m_list.DeleteAllItems();
    // The painting forced below recalculates with the new threshold and, seeing this flag, fills
    // the emptied list again.
    m_bRefillList = TRUE;
    Invalidate(TRUE);
    UpdateWindow();
}

void CAreaStatisticsDlg::OnPhaseSort()
{
    if (!IsBarVariant())
        return;
    // The range goes on to the period ranking: the pickers' dates, or the
    // calendar dates of the minute bars' range.
    int nStart = 0, nEnd = 0;
    if (m_bDayBased)
    {
        nStart = PickerDate(m_startPicker);
        nEnd = PickerDate(m_endPicker);
    }
    else
    {
        nStart = (int)BarDateOf((DWORD)m_nStartDate);
        nEnd = (int)BarDateOf((DWORD)m_nEndDate);
    }
    CDlgPhaseSort ranking(AfxGetMainWnd());
    // CTime cannot hold dates before 1970, and PickerDate gives 0 for a picker without a date; in
    // both cases the ranking gets no times. Otherwise 20240315 splits into 2024, 3 and 15.
    if (nStart >= 19700101 && nEnd >= 19700101)
        ranking.SetTimes(CTime(nStart / 10000, nStart / 100 % 100, nStart % 100, 0, 0, 0),
                         CTime(nEnd / 10000, nEnd / 100 % 100, nEnd % 100, 0, 0, 0));
    // This dialog closes; the ranking runs in its place.
    ShowWindow(SW_HIDE);
    // The dates were read above, while the pickers still had their windows. From here on only the
    // local ranking is used, whose parent is the main window and not this dialog.
    OnCancel();
    ranking.DoModal();
}

void CAreaStatisticsDlg::OnTabChanging(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The item still selected is the one being left.
    m_list.ShowWindow(m_tabs.GetCurSel() == 0 ? SW_SHOW : SW_HIDE);
    // OnPaint leaves out the figures, legend and pie while the list is visible, so switching tabs
    // needs a full repaint.
    Invalidate(TRUE);
    UpdateWindow();
}

// Appends one row per big order without clearing, which OnPaint does beforehand. Prices are whole
// numbers in the security's unit: 12340 with a unit of 1000 shows as 12.34.
void CAreaStatisticsDlg::FillList()
{
    const float fUnit = m_pStock != NULL ? (float)GetPriceUnit(&m_pStock->m_key) : 1000.0f;
    const CString strDate = Today();
    for (const BigOrder& order : m_figures.bigOrders)
    {
        const int nRow = m_list.InsertItem(m_list.GetItemCount(), order.bBuy ? "主买" : "主卖");
        CString strText;
        strText.Format("%.2f", order.nPrice / (fUnit != 0 ? fUnit : 1.0f));
        m_list.SetItemText(nRow, 1, strText);
        FormatVolumeOrAmount(order.nHands, 1, FALSE, strText);
        m_list.SetItemText(nRow, 2, strText);
        m_list.SetItemText(nRow, 3, strDate);
        m_list.SetItemText(nRow, 4, Clock(order.nClock));
    }
}

// Packs the date as yyyymmdd, so dates compare as plain numbers; 0 means that the picker holds no
// valid date.
int CAreaStatisticsDlg::PickerDate(CDateTimeCtrl& picker)
{
    SYSTEMTIME st;
    if (picker.GetTime(&st) != GDT_VALID)
        return 0;
    return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

// The reverse of PickerDate: 20240315 gives 2024, then 315 / 100 = 3, then 15.
void CAreaStatisticsDlg::SetPicker(CDateTimeCtrl& picker, int nDate)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)(nDate / 10000);
    st.wMonth = (WORD)(nDate % 10000 / 100);
    st.wDay = (WORD)(nDate % 100);
    picker.SetTime(&st);
}

void CAreaStatisticsDlg::OnStartChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (m_pBars == NULL || m_nBars <= 0)
        return;
    const int s = PickerDate(m_startPicker), e = PickerDate(m_endPicker);
    // The limit is the date of the first bar, the bars being ordered from oldest to newest. The
    // picker is written only if the date had to move, and the painting then reads the range from
    // it.
    const int nClamped = ClampRangeStart(s, e, m_pBars[0].nDate);
    if (nClamped != s)
        SetPicker(m_startPicker, nClamped);
    Invalidate(TRUE);
    UpdateWindow();
}

void CAreaStatisticsDlg::OnEndChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (m_pBars == NULL || m_nBars <= 0)
        return;
    const int s = PickerDate(m_startPicker), e = PickerDate(m_endPicker);
    // The counterpart of OnStartChanged, limited by the last bar's date.
    const int nClamped = ClampRangeEnd(s, e, m_pBars[m_nBars - 1].nDate);
    if (nClamped != e)
        SetPicker(m_endPicker, nClamped);
    Invalidate(TRUE);
    UpdateWindow();
}

void CAreaStatisticsDlg::DrawValue(CDC& dc, int nId, const CString& strText, int h)
{
    CWnd* pItem = GetDlgItem(nId);
    if (pItem == NULL)
        return;
    CRect rc;
    pItem->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // DT_SINGLELINE alone draws at the top, so the top is moved to centre the text: a place 20
    // high and text 12 high shift it by 4.
    rc.top += (rc.Height() - h) / 2;
    rc.right -= 3;
    dc.DrawText(strText, &rc, DT_RIGHT | DT_SINGLELINE);
}

void CAreaStatisticsDlg::PaintBars(CDC& dc)
{
    if (m_pBars == NULL || m_nBars <= 0)
        return;
    if (m_nStartDate <= 0)
    {
        m_nStartDate = m_pBars[0].nDate;
        m_nEndDate = m_pBars[m_nBars - 1].nDate;
    }
    if (m_bDayBased)
    {
        // The pickers are filled once and own the range afterwards. Filling them at each painting
        // would put the previous range back over the user's choice before it is read below.
        if (!m_bPickersSet)
        {
            SetPicker(m_startPicker, m_nStartDate);
            SetPicker(m_endPicker, m_nEndDate);
            m_bPickersSet = TRUE;
        }
        m_nStartDate = PickerDate(m_startPicker);
        m_nEndDate = PickerDate(m_endPicker);
    }
    const StockKey& key = m_pStock->m_key;
    const int nUnit = GetPriceUnit(&key);
    // The decimals follow the price unit: 1000 gives 3, 100 gives 2, 10 gives 1 and anything
    // smaller none.
    const int nDecimals = nUnit >= 1000 ? 3 : nUnit >= 100 ? 2 : nUnit >= 10 ? 1 : 0;
    int nHand = (short)GetVolumeUnit(&key, 0);
    if (nHand <= 0)
        nHand = 100;
    // The turnover needs the security's finance record; its tradable shares
    // outside 32 bits count as none.
    const FinanceRecord* pFinance = FindFinanceData(&key);
    long lTradable = 0;
    if (pFinance != NULL)
    {
        const double dShares = pFinance->GetTradableShares(&key);
        if (!IsMissingFinanceValue(dShares) && dShares > 0 && dShares < 2147483647.0)
            lTradable = (long)dShares;
    }
    // Whether a finance record exists is passed apart from the share count, since a count of 0 can
    // also come from a record with a missing or unusable value.
    m_barFigures = CalculateBarRange(m_pBars, m_nBars, m_nStartDate, m_nEndDate, key.wMarketType,
                                     (float)(nUnit > 0 ? nUnit : 1), nDecimals, nHand, pFinance != NULL, lTradable);
    CFont* pOldFont = dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    const int h = dc.GetTextExtent("188%", 4).cy;
    CString strCount;
    strCount.Format("%d个", m_barFigures.nCount);
    SetDlgItemText(IDC_IS_BAR_COUNT, strCount);
    DrawValue(dc, IDC_IS_BAR_COUNT, strCount, h);
    for (int i = 0; i < 10; i++)
        if (m_barFigures.bShown[i])
            DrawValue(dc, IDC_IS_FIRST_VALUE + i, m_barFigures.texts[i], h);
    if (!m_bDayBased)
        for (int i = 0; i < 2; i++)
        {
            // Dropping everything above eight digits leaves mmddhhmm: 403151030 becomes 3151030,
            // shown as "03/15 10:30".
            const int x = (i == 0 ? m_nStartDate : m_nEndDate) % 100000000;
            CString strText;
            strText.Format("%02d/%02d %02d:%02d", x / 1000000, x % 1000000 / 10000, x % 10000 / 100, x % 100);
            DrawValue(dc, i == 0 ? IDC_IS_START_TEXT : IDC_IS_END_TEXT, strText, h);
        }
    dc.SelectObject(pOldFont);
}

void CAreaStatisticsDlg::OnPaint()
{
    // Created before any return, because it validates the update region; without it Windows would
    // go on sending WM_PAINT.
    CPaintDC dc(this);
    if (m_pStock == NULL)
        return;
    if (IsBarVariant())
    {
        PaintBars(dc);
        return;
    }
    if (m_ticks.empty())
        return;
    const StockKey& key = m_pStock->m_key;
    const int nUnit = GetPriceUnit(&key);
    const float fScale = nUnit > 0 ? 1.0f / nUnit : 0.001f;
    const int nDecimals = nUnit >= 1000 ? 3 : nUnit >= 100 ? 2 : nUnit >= 10 ? 1 : 0;
    int nHand = (short)GetVolumeUnit(&key, 0);
    if (nHand <= 0)
        nHand = 100;
    const BOOL bHongKong = MarketClassOf(key.wMarketType) == 0x2000;
    // Done at every painting, even with the list showing, because FillList takes its rows from the
    // big orders found here.
    m_figures = CalculateIntraday(m_ticks.data(), (int)m_ticks.size(), m_nRangeStart, m_nRangeEnd, bHongKong, nHand,
                                  m_nThreshold);
    const IntradayFigures& f = m_figures;
    // Besides having nothing to show, an empty range would make the volume per tick below divide
    // by zero.
    if (f.nTicks == 0)
        return;
    CString texts[18];
    CString strFormat;
    // Builds a format from the decimals: 2 gives "%.2f".
    strFormat.Format("%%.%df", nDecimals);
    auto price = [&](double v) {
        CString s;
        s.Format(strFormat, v);
        return s;
    };
    const CString strToday = Today();
    const bool bRange = m_nRangeStart > 0;
    // From hhmm to minutes since midnight: 1030 gives 10 * 60 + 30 = 630. Without a range the
    // texts use 09:30, 15:00 and 241 minutes.
    const int s = m_nRangeStart / 100 * 60 + m_nRangeStart % 100, t = m_nRangeEnd / 100 * 60 + m_nRangeEnd % 100;
    texts[0] = strToday + Clock(bRange ? s : 570);
    texts[1] = strToday + Clock(bRange ? t : 900);
    texts[2].Format("%d个", bRange ? RangeMinutes(s, t) : 241);
    texts[3] = price(f.nStart * fScale);
    texts[4] = price(f.nHigh * fScale);
    texts[5] = price(f.nLow * fScale);
    texts[6] = price(f.nEnd * fScale);
    // The average price is amount over volume, scaled like the other prices; without either, the
    // start price stands in.
    texts[7] = price(f.dAmount > 0 && f.nVolume > 0 ? f.dAmount / f.nVolume * fScale : f.nStart * fScale);
    texts[8].Format("%d", (int)(f.nVolume / f.nTicks));
    CString strPercent;
    // The change is relative to the start: from 10000 to 10250 is 2.50%. The swing further down is
    // relative to the low instead.
    strPercent.Format("(%.2f%%)", f.nStart != 0 ? (f.nEnd - f.nStart) * 100.0 / f.nStart : 0.0);
    texts[9] = price((f.nEnd - f.nStart) * fScale) + strPercent;
    strPercent.Format("(%.2f%%)", f.nLow != 0 ? (f.nHigh - f.nLow) * 100.0 / f.nLow : 0.0);
    texts[10] = price((f.nHigh - f.nLow) * fScale) + strPercent;
    const double B = FormatVolumeOrAmount((int32_t)(f.nSmallBuy + f.nBigBuy), 1, FALSE, texts[11]);
    const double S = FormatVolumeOrAmount((int32_t)(f.nSmallSell + f.nBigSell), 1, FALSE, texts[12]);
    texts[13].Format("%d", f.nTicks);
    const double T = B + S;
    // Both sides together can pass the 32-bit limit, so large totals are cut to thousands before
    // the cast: 3000000000 goes in as 3000000 with 1000 as the second argument.
    if (T > 100000000)
        FormatVolumeOrAmount((int32_t)(T * 0.001), 1000, FALSE, texts[14]);
    else
        FormatVolumeOrAmount((int32_t)T, 1, FALSE, texts[14]);
    CString strCount;
    FormatVolumeOrAmount((int32_t)(f.nBigBuy + f.nBigSell), 1, FALSE, texts[15]);
    strCount.Format("[%d个]", f.nBigBuys + f.nBigSells);
    texts[15] += strCount;
    FormatVolumeOrAmount((int32_t)f.nBigBuy, 1, FALSE, texts[16]);
    strCount.Format("[%d个]", f.nBigBuys);
    texts[16] += strCount;
    FormatVolumeOrAmount((int32_t)f.nBigSell, 1, FALSE, texts[17]);
    strCount.Format("[%d个]", f.nBigSells);
    texts[17] += strCount;

    CFont* pOldFont = dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    const int h = dc.GetTextExtent("188%", 4).cy;
    const BOOL bListShown = m_list.IsWindowVisible();
    if (!bListShown)
    {
        // Text i belongs to the control numbered IDC_IS_FIRST_VALUE + i, so the order of texts and
        // the resource numbers must change together.
        for (int i = 0; i < 18; i++)
            if (CWnd* pItem = GetDlgItem(IDC_IS_FIRST_VALUE + i))
            {
                CRect rc;
                pItem->GetWindowRect(&rc);
                ScreenToClient(&rc);
                rc.top += (rc.Height() - h) / 2;
                rc.right -= 3;
                dc.DrawText(texts[i], &rc, DT_RIGHT | DT_SINGLELINE);
            }
        // Legend: label, share, swatch.
        if (CWnd* pLegend = GetDlgItem(IDC_IS_LEGEND))
        {
            CRect rc;
            pLegend->GetWindowRect(&rc);
            ScreenToClient(&rc);
            const int nBox = dc.GetTextExtent("188%", 4).cx;
            int y = rc.top;
            for (int i = 0; i < 5; i++)
            {
                const CSize label = dc.GetTextExtent(kShareLabels[i], (int)strlen(kShareLabels[i]));
                dc.TextOut(rc.left, y, kShareLabels[i]);
                CString strShare;
                strShare.Format("%d%%", f.shares[i]);
                CRect rcShare(rc.left + label.cx + 2, y, rc.left + label.cx + 2 + nBox, y + h);
                dc.DrawText(strShare, &rcShare, DT_RIGHT | DT_SINGLELINE);
                // A white frame 9 pixels square, centred on the text line; deflating it by one
                // leaves 7 by 7 for the colour.
                CRect rcSwatch(rcShare.right + 5, y + (h - 9) / 2, rcShare.right + 14, y + (h - 9) / 2 + 9);
                dc.Draw3dRect(&rcSwatch, RGB(255, 255, 255), RGB(255, 255, 255));
                rcSwatch.DeflateRect(1, 1);
                dc.FillSolidRect(&rcSwatch, g_pieColours[i]);
                y += h + 1;
            }
        }
        if (CWnd* pPie = GetDlgItem(IDC_IS_PIE))
        {
            CRect rc;
            pPie->GetWindowRect(&rc);
            ScreenToClient(&rc);
            // Makes the place square from its right edge: 100 wide and 80 high moves the left side
            // in by 20.
            if (rc.Height() != rc.Width())
                rc.left = rc.right - rc.Height();
            DrawPercentPie(&dc, rc, f.shares, 5);
        }
    }
    dc.SelectObject(pOldFont);
    // Refilling only on request keeps the user's scroll position and selection through ordinary
    // repaints. The earlier returns leave the flag set, so the first painting with ticks in range
    // fills the list.
    if (m_bRefillList)
    {
        m_list.DeleteAllItems();
        FillList();
        m_bRefillList = FALSE;
    }
}

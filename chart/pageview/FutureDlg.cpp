/*
 * Shows one bar of a chosen K-line series against the bar before it, lets the user edit it as
 * values or percentages, and writes it into the bars in memory. Choosing a series loads its last
 * two bars into m_forecast and m_reference; the step buttons shift that pair, and UpdateBarFields
 * moves data between the pair and the edits. OnEditChange carries a typed text to its partner
 * edit, while m_bShowing, m_nSyncOrigin and m_edited keep the dialog's own writes apart from the
 * user's. ApplyForecastBar writes m_forecast as it stands, so edits must be read into it first.
 */
#include "chart/pageview/FutureDlg.h"
#include "base/QuoteFormat.h"
#include "base/StockEntry.h"
#include "base/StockKey.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineBarTime.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "chart/viewhost/KqView.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include <algorithm>
#include <commctrl.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CFutureDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CFutureDlg, CPimBaseDialog)
    ON_BN_CLICKED(IDC_FUTURE_PREV, OnPrevBar)
    ON_BN_CLICKED(IDC_FUTURE_NEXT, OnNextBar)
    ON_BN_CLICKED(IDC_FUTURE_APPLY, OnApply)
    ON_CBN_SELCHANGE(IDC_FUTURE_SERIES, OnSelchangeSeries)
END_MESSAGE_MAP()

namespace {

// A value edit, its percentage edit and the spin that steps the percentage.
struct FieldPair
{
    int nValue;
    int nPercent;
    int nSpin;
};

const FieldPair kPairs[] = {
    {IDC_FUTURE_OPEN, IDC_FUTURE_OPEN_PCT, IDC_FUTURE_SPIN_OPEN},
    {IDC_FUTURE_CLOSE, IDC_FUTURE_CLOSE_PCT, IDC_FUTURE_SPIN_CLOSE},
    {IDC_FUTURE_HIGH, IDC_FUTURE_HIGH_PCT, IDC_FUTURE_SPIN_HIGH},
    {IDC_FUTURE_LOW, IDC_FUTURE_LOW_PCT, IDC_FUTURE_SPIN_LOW},
    {IDC_FUTURE_VOLUME, IDC_FUTURE_VOLUME_PCT, IDC_FUTURE_SPIN_VOLUME},
    {IDC_FUTURE_AMOUNT, IDC_FUTURE_AMOUNT_PCT, IDC_FUTURE_SPIN_AMOUNT},
};

const FieldPair* PairOf(int nId)
{
    for (const FieldPair& pair : kPairs)
        if (pair.nValue == nId || pair.nPercent == nId || pair.nSpin == nId)
            return &pair;
    return NULL;
}

bool IsPriceField(int nValueId)
{
    return nValueId == IDC_FUTURE_OPEN || nValueId == IDC_FUTURE_CLOSE || nValueId == IDC_FUTURE_HIGH ||
           nValueId == IDC_FUTURE_LOW;
}

// Returns a reference so that one lookup serves both showing and writing. An id that is no price
// falls to lClose, so callers pass only the four price ids.
long& PriceOf(KLineRecord& bar, int nValueId)
{
    switch (nValueId)
    {
    case IDC_FUTURE_OPEN: return bar.lOpen;
    case IDC_FUTURE_HIGH: return bar.lHigh;
    case IDC_FUTURE_LOW: return bar.lLow;
    default: return bar.lClose;
    }
}

// A text read as a number the way the user types it: leading blanks and a
// sign, up to the first character that cannot belong to it.
double ReadNumber(const char* psz)
{
    return strtod(psz, NULL);
}

// The limits are checked while the number is still a double, because converting one outside the
// range of long is undefined. 10499.6 becomes 10500.1 and is cut to 10500; 3000000000 gives
// 2147483647.
long RoundHalfUp(double d)
{
    d += 0.5;
    if (d >= 2147483647.0)
        return 2147483647L;
    if (d <= -2147483648.0)
        return (long)-2147483647L - 1;
    return (long)d;
}

} // namespace

CFutureDlg::CFutureDlg(CKqView* pView, CWnd* pParent)
    : CPimBaseDialog(IDD_FUTURE, pParent), m_nModified(0), m_pView(pView), m_dwCurrentTime((DWORD)-1),
      m_nSyncOrigin(-1), m_pHolder(NULL), m_bShowing(false)
{
    // Zeroed records have equal times, so a dialog opened without bars counts as a bar shown
    // against itself and gets 0.00 for each percentage.
    memset(&m_forecast, 0, sizeof(m_forecast));
    memset(&m_reference, 0, sizeof(m_reference));
}

void CFutureDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FUTURE_SERIES, m_series);
}

BOOL CFutureDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    CPtrList* pObjects = m_pView != NULL ? m_pView->GetFigureList() : NULL;
    for (POSITION pos = pObjects != NULL ? pObjects->GetHeadPosition() : NULL; pos != NULL;)
    {
        // The list holds untyped pointers, so each goes back to CKqBase first; only then can
        // dynamic_cast pick out the K-line figures.
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(pObjects->GetNext(pos)));
        KLineDataHolder* pHolder = pFigure != NULL ? static_cast<KLineDataHolder*>(pFigure->m_pHolder) : NULL;
        if (pHolder == NULL || pHolder->m_pMainFigure == NULL)
            continue;
        const StockEntry* pEntry = FindStockByKey(&pHolder->GetKey(), TRUE);
        if (pEntry == NULL)
            continue;
        char szCode[7];
        CString strItem;
        strItem.Format("%.16s/%.16s : %.6s", (LPCSTR)pEntry->GetName(), (LPCSTR)pEntry->GetPinyinInitials(),
                       StockCodeText(pEntry->m_key, szCode));
        // FindString matches by beginning and ignores case, so a series whose label starts an
        // entry already listed is left out.
        if (m_series.FindString(-1, strItem) != CB_ERR)
            continue;
        // The index is taken from AddString because a sorted box may put the entry anywhere. The
        // item only borrows the holder, which must outlive the dialog.
        const int nItem = m_series.AddString(strItem);
        if (nItem >= 0)
            m_series.SetItemDataPtr(nItem, pHolder);
    }
    // SetCurSel sends no selection-change notification, so the handler is called by hand. With an
    // empty box nothing is selected and m_pHolder becomes null.
    m_series.SetCurSel(0);
    OnSelchangeSeries();
    return TRUE;
}

// ---- the series and the bars ----

void CFutureDlg::OnSelchangeSeries()
{
    m_nModified = 0;
    m_edited.clear();
    const int nItem = m_series.GetCurSel();
    m_pHolder = nItem >= 0 ? static_cast<KLineDataHolder*>(m_series.GetItemDataPtr(nItem)) : NULL;
    const int nCount = m_pHolder != NULL ? m_pHolder->GetWorkingCount() : 0;
    if (nCount > 0)
    {
        const KLineRecord* pBars = m_pHolder->GetWorkingBars();
        m_forecast = pBars[nCount - 1];
        m_dwCurrentTime = m_forecast.dwTime;
        // With five bars the pair is bar 4 against bar 3; a single bar becomes its own reference.
        m_reference = pBars[nCount > 1 ? nCount - 2 : 0];
    }
    UpdateBarFields(false);
    EnableBarButtons();
    m_nModified = 0;
}

void CFutureDlg::EnableBarButtons()
{
    // Without bars nothing can be shown or written; the periods whose bar
    // times cannot be stepped make no next bar.
    const bool bBars = m_pHolder != NULL && m_pHolder->GetWorkingCount() > 0;
    const bool bStep = bBars && NextBarTime(PeriodType(), PeriodUnit(), m_forecast.dwTime) != 0;
    for (int nId : {(int)IDOK, (int)IDC_FUTURE_APPLY})
        if (CWnd* p = GetDlgItem(nId))
            p->EnableWindow(bBars);
    if (CWnd* p = GetDlgItem(IDC_FUTURE_NEXT))
        p->EnableWindow(bStep);
    if (!bBars)
        if (CWnd* p = GetDlgItem(IDC_FUTURE_PREV))
            p->EnableWindow(FALSE);
}

int CFutureDlg::FindNearestBar(const KLineDataHolder* pHolder, DWORD dwTime)
{
    const int nCount = pHolder != NULL ? pHolder->GetWorkingCount() : 0;
    const KLineRecord* pBars = nCount > 0 ? pHolder->GetWorkingBars() : NULL;
    int nBest = -1;
    unsigned long long nBestDistance = 0;
    for (int i = 0; i < nCount; i++)
    {
        const DWORD t = pBars[i].dwTime;
        if (t == dwTime)
            return i;
        // The smaller time is taken from the larger because an unsigned subtraction would wrap.
        // With bars at 100 and 110 and a time of 105 both distances are 5, and the strict
        // comparison below keeps the first.
        const unsigned long long nDistance = t > dwTime ? (unsigned long long)(t - dwTime) : (dwTime - t);
        if (nBest < 0 || nDistance < nBestDistance)
        {
            nBest = i;
            nBestDistance = nDistance;
        }
    }
    return nBest;
}

DWORD CFutureDlg::NextBarTime(int nPeriod, int nUnit, DWORD dwTime)
{
    // Other periods and multi-periods not counted in days stop here, so the default case below is
    // reached by periods 1 to 5 only.
    if (nPeriod < 1 || nPeriod > 9 || (nPeriod == 9 && nUnit != MULTI_UNIT_DAYS))
        return 0;
    BarCalendar cal;
    if (!BarNumberToCalendar(dwTime, nPeriod, nUnit, cal))
        return 0;
    switch (nPeriod)
    {
    case 6:
    case 9:
        AddTradingDays(cal, 1);
        break;
    case 7:
        AddTradingDays(cal, 7);
        break;
    case 8:
        AddCalendarMonths(cal, 1);
        break;
    default:
        StepSessionTime(cal, nPeriod);
        break;
    }
    return EncodeBarTime(cal, nPeriod, nUnit);
}

CString CFutureDlg::FormatBarTime(int nPeriod, DWORD dwTime)
{
    CString str;
    BarCalendar cal;
    if (nPeriod >= 1 && nPeriod <= 5 && BarNumberToCalendar(dwTime, nPeriod, MULTI_UNIT_DAYS, cal))
        str.Format("%d/%d/%d %d:%d", cal.nYear, cal.nMonth, cal.nDay, cal.nHour, cal.nMinute);
    else if (nPeriod >= 6 && nPeriod <= 9 && BarNumberToCalendar(dwTime, nPeriod, MULTI_UNIT_DAYS, cal))
        str.Format("%d年%d月%d日", cal.nYear, cal.nMonth, cal.nDay);
    return str;
}

void CFutureDlg::OnPrevBar()
{
    if (m_pHolder == NULL || m_pHolder->GetWorkingCount() == 0)
        return;
    const int i = FindNearestBar(m_pHolder, m_dwCurrentTime);
    int n = i - 1;
    if (n <= 0)
    {
        if (CWnd* p = GetDlgItem(IDC_FUTURE_PREV))
            p->EnableWindow(FALSE);
        n = 0;
    }
    // The pair slides back one bar. From bar 4, n is 3: the old reference, bar 3, is shown and bar
    // 2 becomes the reference. From bar 1, n is 0 and the reference stays, so bar 0 is shown
    // against itself.
    m_forecast = m_reference;
    if (n != 0)
        m_reference = m_pHolder->GetWorkingBars()[n - 1];
    m_dwCurrentTime = m_forecast.dwTime;
    m_edited.clear();
    UpdateBarFields(false);
}

void CFutureDlg::OnNextBar()
{
    if (m_pHolder == NULL || m_pHolder->GetWorkingCount() == 0)
        return;
    const int i = FindNearestBar(m_pHolder, m_dwCurrentTime);
    if (i != -1)
        if (CWnd* p = GetDlgItem(IDC_FUTURE_PREV))
            p->EnableWindow(TRUE);
    m_reference = m_forecast;
    if (i + 1 >= m_pHolder->GetWorkingCount())
    {
        const DWORD dwNext = NextBarTime(PeriodType(), PeriodUnit(), m_forecast.dwTime);
        if (dwNext == 0)
            return;
        // A bar that closed at 10500 gives a new one with all four prices at 10500. Volume and
        // amount keep the previous bar's figures, so their percentages start at 0.00.
        m_forecast.lOpen = m_forecast.lHigh = m_forecast.lLow = m_forecast.lClose;
        m_forecast.dwTime = dwNext;
    }
    else
        m_forecast = m_pHolder->GetWorkingBars()[i + 1];
    m_dwCurrentTime = m_forecast.dwTime;
    m_edited.clear();
    UpdateBarFields(false);
    // A bar just made joins the series here, so the next press finds it as the last bar and goes
    // on from it. Stepping onto a bar before the last writes nothing.
    ApplyForecastBar();
}

void CFutureDlg::OnApply()
{
    if (!m_nModified)
        return;
    // m_edited names the fields to read, so it is cleared only after this call; the write that
    // follows needs the edits already in m_forecast.
    UpdateBarFields(true);
    ApplyForecastBar();
    m_nModified = 0;
    m_edited.clear();
}

void CFutureDlg::OnOK()
{
    OnApply();
    EndDialog(IDOK);
}

void CFutureDlg::ApplyForecastBar()
{
    const int nCount = m_pHolder != NULL ? m_pHolder->GetWorkingCount() : 0;
    if (nCount == 0)
        return;
    // Only the last bar is replaced or a bar appended after it: an earlier
    // bar written here would stand after newer ones.
    if (m_forecast.dwTime < m_pHolder->GetWorkingBars()[nCount - 1].dwTime)
        return;
    m_pHolder->AppendOrReplaceLast(m_forecast);
    if (CCutTechAnalysis* pPage = HolderPage())
        pPage->ApplyHolderData(m_pHolder);
    CWnd* pViewWnd = dynamic_cast<CWnd*>(m_pView);
    if (pViewWnd != NULL && pViewWnd->m_hWnd != NULL)
        pViewWnd->InvalidateRect(NULL, TRUE);
}

// ---- the fields ----

CCutTechAnalysis* CFutureDlg::HolderPage() const
{
    // Null when the owner is not a CCutTechAnalysis. PeriodType and PeriodUnit then fall back to 6
    // and day units, which NextBarTime steps by one trading day.
    return m_pHolder != NULL ? dynamic_cast<CCutTechAnalysis*>(m_pHolder->m_pOwner) : NULL;
}

int CFutureDlg::PeriodType() const
{
    const CCutTechAnalysis* pPage = HolderPage();
    return pPage != NULL ? pPage->GetPeriod() : 6;
}

int CFutureDlg::PeriodUnit() const
{
    const CCutTechAnalysis* pPage = HolderPage();
    return pPage != NULL ? pPage->GetPeriodSubKind() : MULTI_UNIT_DAYS;
}

bool CFutureDlg::IsFuturesClass() const
{
    if (m_pHolder == NULL)
        return false;
    const WORD w = m_pHolder->GetKey().wMarketType;
    return IsSameMarketClass(w, 0x4000) || IsSameMarketClass(w, 0x5000);
}

// Stored prices are shown prices times this unit: with 1000, a typed 10.5 is stored as 10500. A
// unit of 0 would turn every typed price into 0, hence the fallback.
long CFutureDlg::PriceUnit() const
{
    const int n = m_pHolder != NULL ? GetPriceUnit(&m_pHolder->GetKey()) : 0;
    return n > 0 ? n : 1000;
}

short CFutureDlg::PriceDecimals() const
{
    return m_pHolder != NULL ? GetPriceDecimals(&m_pHolder->GetKey()) : 2;
}

// The unit label on screen is the only record of the scale in use. Stored amounts count thousands,
// so under 亿 a typed 3 gives 300000. The texts compared here must match those UpdateBarFields
// writes.
long CFutureDlg::AmountMultiplier()
{
    if (IsFuturesClass())
        return 1;
    CString strLabel;
    GetDlgItemText(IDC_FUTURE_AMOUNT_UNIT, strLabel);
    if (strLabel.CompareNoCase("千亿") == 0)
        return 100000000L;
    if (strLabel.CompareNoCase("亿") == 0)
        return 100000L;
    if (strLabel.CompareNoCase("万") == 0)
        return 10L;
    return 1L;
}

CString CFutureDlg::ValueText(long lValue) const
{
    char sz[64];
    FormatQuoteValue(lValue, lValue, PriceUnit(), PriceDecimals(), sz, 0);
    return sz;
}

CString CFutureDlg::AmountText(double dAmount, long lMultiplier) const
{
    char sz[64];
    // Below 亿 the amount is shown whole: 12345 under 万 is 1234.5 and shows as 1235. Reading that
    // back would give 12350, so an untouched amount must not be read.
    const short nDecimals = lMultiplier >= 100000L ? PriceDecimals() : 0;
    const double dShown = dAmount / (double)lMultiplier;
    if (nDecimals == 0)
        FormatQuoteDouble(floor(dShown + 0.5), 0, 1, 0, sz, QUOTE_NO_PLUS);
    else
        FormatQuoteDouble(dShown, 0, 1, nDecimals, sz, QUOTE_NO_PLUS);
    return sz;
}

CString CFutureDlg::PercentText(double dValue, double dReference) const
{
    const double d = (dValue - dReference) * 100.0;
    // A zero reference gives 0.00 instead of a division by zero. 10500 against 10000 makes d 50000
    // and the result 5 percent.
    if (d == 0.0 || dReference == 0.0)
        return "0.00";
    char sz[64];
    FormatQuoteDouble(d / dReference, 0, 1, PriceDecimals(), sz, 0);
    return sz;
}

double CFutureDlg::FieldNumber(int nId)
{
    char sz[101] = "";
    GetDlgItemText(nId, sz, sizeof(sz));
    return ReadNumber(sz);
}

void CFutureDlg::UpdateBarFields(bool bRead)
{
    if (bRead)
    {
        // Only what the user changed is read: a shown value's text need not
        // hold every digit of the stored one.
        const long lUnit = PriceUnit();
        for (int nId : {IDC_FUTURE_OPEN, IDC_FUTURE_CLOSE, IDC_FUTURE_HIGH, IDC_FUTURE_LOW})
            if (m_edited.count(nId))
                PriceOf(m_forecast, nId) = RoundHalfUp(FieldNumber(nId) * lUnit);
        // A negative volume would wrap to a huge DWORD, so it is held at 0.
        if (m_edited.count(IDC_FUTURE_VOLUME))
            m_forecast.dwVolume = (DWORD)std::max(0L, RoundHalfUp(FieldNumber(IDC_FUTURE_VOLUME)));
        if (m_edited.count(IDC_FUTURE_AMOUNT))
            m_forecast.lAmount = RoundHalfUp(FieldNumber(IDC_FUTURE_AMOUNT) * AmountMultiplier());
        return;
    }
    // SetDlgItemText raises EN_CHANGE before it returns, so the flag has to stay set over all the
    // writes below; otherwise showing a bar would mark its fields as edited.
    m_bShowing = true;
    SetDlgItemText(IDC_FUTURE_DATE, FormatBarTime(PeriodType(), m_forecast.dwTime));
    // A bar shown against itself (a single bar, the first bar) has nothing
    // to compare with: every percentage is 0.
    const bool bSelf = m_reference.dwTime == m_forecast.dwTime;
    // All four prices are measured against the reference's close, not against their own
    // counterpart: an open of 10200 after a close of 10000 shows 2 percent.
    const double dRefClose = m_reference.lClose;
    for (int nId : {IDC_FUTURE_OPEN, IDC_FUTURE_CLOSE, IDC_FUTURE_HIGH, IDC_FUTURE_LOW})
    {
        const long lValue = PriceOf(m_forecast, nId);
        SetDlgItemText(nId, ValueText(lValue));
        SetDlgItemText(PairOf(nId)->nPercent, bSelf ? CString("0.00") : PercentText(lValue, dRefClose));
    }
    char sz[64];
    FormatQuoteTextU(m_forecast.dwVolume, 0, 1, 0, sz, sizeof(sz), QUOTE_NO_PLUS);
    SetDlgItemText(IDC_FUTURE_VOLUME, sz);
    SetDlgItemText(IDC_FUTURE_VOLUME_PCT, bSelf ? CString("0.00") : PercentText(m_forecast.dwVolume, m_reference.dwVolume));
    const long lAmount = m_forecast.lAmount;
    if (IsFuturesClass())
        SetDlgItemText(IDC_FUTURE_AMOUNT, AmountText(lAmount, 1));
    else
    {
        // Multiplier and label must change together, because AmountMultiplier later finds the
        // scale from the label. 99999 still goes under 万, while 250000 goes under 亿 as 2.5.
        long lMultiplier = 1;
        LPCSTR lpszLabel = "千";
        if (lAmount >= 100000000L)
            lMultiplier = 100000000L, lpszLabel = "千亿";
        else if (lAmount >= 100000L)
            lMultiplier = 100000L, lpszLabel = "亿";
        else if (lAmount >= 10L)
            lMultiplier = 10L, lpszLabel = "万";
        SetDlgItemText(IDC_FUTURE_AMOUNT_UNIT, lpszLabel);
        SetDlgItemText(IDC_FUTURE_AMOUNT, AmountText(lAmount, lMultiplier));
    }
    SetDlgItemText(IDC_FUTURE_AMOUNT_PCT, bSelf || lAmount == m_reference.lAmount ? CString("0.00")
                                                                             : PercentText(lAmount, m_reference.lAmount));
    m_bShowing = false;
}

// ---- keeping a value and its percentage in step ----

BOOL CFutureDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == EN_CHANGE && PairOf(LOWORD(wParam)) != NULL)
    {
        OnEditChange(LOWORD(wParam));
        return TRUE;
    }
    return CPimBaseDialog::OnCommand(wParam, lParam);
}

void CFutureDlg::OnEditChange(int nId)
{
    // The dialog's own showing of a bar writes the values as they are.
    if (m_bShowing || m_pHolder == NULL)
        return;
    const FieldPair* pPair = PairOf(nId);
    m_nModified = 1;
    // The first edit to change is the origin of the round. Typing a percentage sets its value
    // edit, whose nested notification adds that value to m_edited, finds the origin as its partner
    // and stops. Without this the percentage would be rewritten while it is being typed.
    if (m_nSyncOrigin == -1)
        m_nSyncOrigin = nId;
    const bool bValue = nId == pPair->nValue;
    if (bValue)
        m_edited.insert(nId);
    const int nPartner = bValue ? pPair->nPercent : pPair->nValue;
    if (nPartner == m_nSyncOrigin)
    {
        m_nSyncOrigin = -1;
        return;
    }
    const double dText = FieldNumber(nId);
    CString strPartner;
    const int nValueId = pPair->nValue;
    if (IsPriceField(nValueId))
    {
        // With a price unit of 1000 and a reference close of 10000, a typed 10.5 becomes 10500 and
        // gives 5 percent; a typed 5 percent gives 1.05 * 10000 = 10500, shown as 10.5.
        const double dRef = m_reference.lClose;
        if (bValue)
            strPartner = PercentText(dText * PriceUnit(), dRef);
        else
            strPartner = ValueText(RoundHalfUp((1.0 + dText * 0.01) * dRef));
    }
    else if (nValueId == IDC_FUTURE_VOLUME)
    {
        const double dRef = m_reference.dwVolume;
        if (bValue)
            strPartner = PercentText(floor(dText + 0.5), dRef);
        else
        {
            char sz[64];
            FormatQuoteDouble(floor((1.0 + dText * 0.01) * dRef + 0.5), 0, 1, 0, sz, QUOTE_NO_PLUS);
            strPartner = sz;
        }
    }
    else
    {
        const double dRef = m_reference.lAmount;
        const long lMultiplier = AmountMultiplier();
        if (bValue)
            strPartner = PercentText(floor(dText * lMultiplier + 0.5), dRef);
        else
            strPartner = AmountText(floor((1.0 + dText * 0.01) * dRef + 0.5), lMultiplier);
    }
    SetDlgItemText(nPartner, strPartner);
    // The partner's own change notification ended the round; a text that
    // did not change raises none.
    m_nSyncOrigin = -1;
}

BOOL CFutureDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = (const NMHDR*)lParam;
    if (pHeader != NULL && pHeader->code == UDN_DELTAPOS && pHeader->idFrom >= IDC_FUTURE_SPIN_OPEN &&
        pHeader->idFrom <= IDC_FUTURE_SPIN_AMOUNT)
    {
        OnDeltaposSpin((int)pHeader->idFrom, ((const NMUPDOWN*)lParam)->iDelta);
        *pResult = 0;
        return TRUE;
    }
    return CPimBaseDialog::OnNotify(wParam, lParam, pResult);
}

void CFutureDlg::OnDeltaposSpin(int nSpin, int nDelta)
{
    const FieldPair* pPair = PairOf(nSpin);
    if (pPair == NULL || m_pHolder == NULL)
        return;
    char sz[101] = "";
    GetDlgItemText(pPair->nPercent, sz, sizeof(sz));
    // The step keeps the decimals on screen: "1.25" has two after the dot, so the format becomes
    // "%.2f" and the text 1.35 going up or 1.15 going down.
    const char* pDot = strchr(sz, '.');
    const int nDecimals = pDot != NULL ? (int)strlen(pDot + 1) : (int)strlen(sz);
    const double d = ReadNumber(sz) + (nDelta > 0 ? 0.1 : -0.1);
    CString strFormat, strText;
    strFormat.Format("%%.%df", nDecimals);
    strText.Format(strFormat, d);
    // Setting the text raises EN_CHANGE, so OnEditChange moves the value edit along as if the
    // percentage had been typed.
    SetDlgItemText(pPair->nPercent, strText);
    m_nModified = 1;
}

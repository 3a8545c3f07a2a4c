/*
 * Computes the statistics of a chosen stretch of price data, and lays out and paints a pie of
 * percentages. CalculateBarRange sums the bars between two dates into finished texts, while
 * CalculateIntraday sorts the ticks between two clock times into big and small buys and sells.
 * Ticks are asked for with the packet from MakeTickRequest and unpacked from the reply by
 * ReadTickAnswer. For the pie, LayoutPercentPie does the geometry and DrawPercentPie the painting.
 * The functions share only constants; each works from its arguments.
 */
#include "features/tools/IntervalFigures.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include <math.h>

const COLORREF g_pieColours[PIE_COLOURS] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF};

namespace {

const double kPercentAngle = 6.283185307179586 / 100;

CString PriceText(int nDecimals, double dValue)
{
    CString strFormat, strText;
    strFormat.Format("%%.%df", nDecimals);
    strText.Format(strFormat, dValue);
    return strText;
}

CString ChangeText(int nDecimals, double dValue, double dPercent)
{
    return PriceText(nDecimals, dValue) + [&] {
        CString s;
        s.Format("(%.2f%%)", dPercent);
        return s;
    }();
}

// A signed 32-bit sum that goes on in thousands once it would wrap.
void AddToSum(int32_t& nSum, BOOL& bThousands, int64_t nValue, bool bUnsigned)
{
    const int64_t nThousandth = bUnsigned ? (int64_t)((uint32_t)nValue / 1000) : nValue / 1000;
    if (bThousands)
    {
        nSum = (int32_t)(uint32_t)(nSum + nThousandth);
        return;
    }
    // Wrapping shows as a sum smaller than before: 2,000,000,000 + 500,000,000 wraps to
    // -1,794,967,296, so the sum becomes 2,000,000 + 500,000 thousands. The flag then stays set,
    // and each later value is cut to whole thousands before it is added.
    const int32_t nNew = (int32_t)(uint32_t)((int64_t)nSum + nValue);
    if (nNew < nSum)
    {
        bThousands = TRUE;
        nSum = (int32_t)(nSum / 1000 + nThousandth);
    }
    else
        nSum = nNew;
}

} // namespace

// Returns the value as the text shows it, rounded to two decimals of the chosen unit. A volume of
// 123456 becomes "12.35万" and returns 123500. Amounts come in thousands, so 250000 becomes "2.50亿"
// and returns 250000000. nUnit is a further factor on nValue.
double FormatVolumeOrAmount(int32_t nValue, int nUnit, BOOL bAmount, CString& strText)
{
    const int n = nUnit != 0 ? nUnit : 1;
    float f = (float)nValue;
    double m = 1;
    const char* pszFormat = "%.f";
    const int t1 = 100000000 / n;
    if (bAmount)
    {
        const int t2 = 100000 / n;
        if (f >= t1)
        {
            f = f / t1;
            pszFormat = "%.2f千亿";
            m = 100000000000.0;
        }
        else if (t2 > 0 && f >= t2)
        {
            f = f / t2;
            pszFormat = "%.2f亿";
            m = 100000000;
        }
        else
        {
            if (n > 1)
                f = f * n;
            if (f >= 10)
            {
                f = f * 0.1f;
                pszFormat = "%.2f万";
                m = 10000;
            }
            else
            {
                f = f * 1000;
                pszFormat = "%.2f";
            }
        }
    }
    else
    {
        // For a unit above 10000 this is 0; the test below then avoids the division and the value
        // is multiplied out instead: 3 in units of 20000 gives 60000, shown as "6.00万".
        const int t2 = 10000 / n;
        if (f >= t1)
        {
            f = f / t1;
            pszFormat = "%.2f亿";
            m = 100000000;
        }
        else if (t2 > 0 && f >= t2)
        {
            f = f / t2;
            pszFormat = "%.2f万";
            m = 10000;
        }
        else if (n > 1)
        {
            f = f * n;
            if (f >= 10000)
            {
                f = f * 0.0001f;
                pszFormat = "%.2f万";
                m = 10000;
            }
        }
    }
    strText.Format(pszFormat, f);
    const long long r = (long long)((f + 0.005) * 100 + 1e-15);
    return r * m * 0.01;
}

BarRangeFigures CalculateBarRange(const IntervalBar* pBars, int nBars, int nStart, int nEnd, WORD wMarketType,
                                  float fPriceUnit, int nDecimals, int nHand, BOOL bHaveFinance, long lTradable)
{
    BarRangeFigures r = {};
    for (BOOL& b : r.bShown)
        b = TRUE;
    if (pBars == NULL || nBars <= 0)
        return r;
    if (nStart <= 0)
    {
        nStart = pBars[0].nDate;
        nEnd = pBars[nBars - 1].nDate;
    }
    const int L = nHand > 0 ? nHand : 100;
    int a = 0;
    // The bars must be in rising date order. The range runs from a up to but not including e: with
    // dates 3, 5, 8 and a range 4 to 7, a is 1 and e is 2, so one bar counts and the prices are
    // its open and its close.
    while (a < nBars && pBars[a].nDate < nStart)
        a++;
    if (a == nBars)
        a = 0;
    const int32_t nStartPrice = pBars[a].nOpen;
    int e = nBars;
    int32_t nEndPrice = pBars[nBars - 1].nOpen;
    for (int i = nBars - 1; i >= 0; i--)
        if (pBars[i].nDate <= nEnd)
        {
            e = i + 1;
            nEndPrice = pBars[i].nClose;
            break;
        }
    int32_t nHigh = 0, nLow = 999999999;
    for (int i = a; i < e; i++)
    {
        if (pBars[i].nHigh > nHigh)
            nHigh = pBars[i].nHigh;
        if (pBars[i].nLow < nLow)
            nLow = pBars[i].nLow;
        AddToSum(r.nVolume, r.bVolumeThousands, (int64_t)pBars[i].nVolume, true);
        AddToSum(r.nAmount, r.bAmountThousands, (int64_t)pBars[i].nAmount, false);
    }
    r.nFirst = a;
    r.nEnd = e;
    r.nCount = e - a;
    const float k = fPriceUnit != 0 ? 1.0f / fPriceUnit : 1.0f;
    r.texts[0] = PriceText(nDecimals, nStartPrice * k);
    r.texts[1] = PriceText(nDecimals, nHigh * k);
    r.texts[2] = PriceText(nDecimals, nLow * k);
    r.texts[3] = PriceText(nDecimals, nEndPrice * k);
    FormatVolumeOrAmount(r.nVolume, r.bVolumeThousands ? 1000 : 1, FALSE, r.texts[4]);
    FormatVolumeOrAmount(r.nAmount, r.bAmountThousands ? 1000 : 1, TRUE, r.texts[5]);
    double P = 0;
    if (r.nVolume != 0)
    {
        // Brings both sums to one scale before dividing: amounts count in thousands, volumes in
        // hands of L. Amount 5000 and volume 2000 with L 100 give 50 / 2 = 25. A sum already
        // turned into thousands shifts the factor by 1000.
        double kv = r.bVolumeThousands ? 1 : 0.001;
        if (r.bAmountThousands)
            kv *= 0.001;
        P = ((double)r.nAmount / L) / ((double)r.nVolume * kv);
    }
    if (MarketClassOf(wMarketType) == 0x2000)
        P *= 0.001;
    else if (MarketClassOf(wMarketType) == MARKET_CLASS_SHSZ)
    {
        if (MarketKindOf(wMarketType) == 3)
            P *= 0.1;
        else if (MarketKindOf(wMarketType) == 0xA)
            P *= 0.0001;
    }
    r.texts[6] = PriceText(nDecimals, P);
    // Change and amplitude in the security's own price unit, like the prices.
    const int32_t D = nEndPrice - nStartPrice;
    r.texts[7] = ChangeText(nDecimals, D * k, nStartPrice != 0 ? D * 100.0 / nStartPrice : 0);
    const int32_t A = nHigh - nLow;
    r.texts[8] = ChangeText(nDecimals, A * k, nLow != 0 ? A * 100.0 / nLow : 0);
    if (bHaveFinance)
    {
        // The smallest 32-bit value counts as 0, and 0 gives 0.00% without a division.
        const long S = lTradable == (long)0x80000000L ? 0 : lTradable;
        const double v = (double)(r.bVolumeThousands ? r.nVolume : r.nVolume / 1000) * 1000;
        double dTurnover = 0;
        if (S > 10000)
            dTurnover = v / ((double)L * S * 0.0001);
        else if (S != 0)
            dTurnover = v / ((double)L * S);
        r.texts[9].Format("%.2f%%", dTurnover);
    }
    if (IsExchangeIndex(wMarketType))
        r.bShown[6] = r.bShown[9] = FALSE;
    return r;
}

int ClampRangeStart(int nStart, int nEnd, int nFirstBarDate)
{
    if (nStart > nEnd)
        return nEnd;
    return nStart < nFirstBarDate ? nFirstBarDate : nStart;
}

int ClampRangeEnd(int nStart, int nEnd, int nLastBarDate)
{
    if (nEnd < nStart)
        return nStart;
    return nEnd > nLastBarDate ? nLastBarDate : nEnd;
}

// Gives the minute of the day, with the midday break skipped: tick 0 is 570 (9:30), 120 is 690
// (11:30), 122 is 781 (13:01).
int ClockMinuteOfTick(int nMinute)
{
    return nMinute <= 121 ? nMinute + 570 : nMinute + 659;
}

// Counts the minutes from s to t, both included. When the range spans the midday break, 691 to 780
// are left out: 690 to 781 gives 781 - 690 - 89 = 2.
int RangeMinutes(int s, int t)
{
    if (t <= 690)
        return s > 690 ? 0 : t - s + 1;
    return s > 690 ? t - s + 1 : t - s - 89;
}

IntradayFigures CalculateIntraday(const IntervalTick* pTicks, int nTicks, int nRangeStart, int nRangeEnd,
                                  BOOL bHongKong, int nHand, int nThreshold)
{
    IntradayFigures r = {};
    const int L = nHand > 0 ? nHand : 100;
    const bool bRange = nRangeStart > 0;
    // Clock times arrive as hour times 100 plus minute: 1030 becomes 630. A start of 0 or less
    // takes all ticks.
    const int s = nRangeStart / 100 * 60 + nRangeStart % 100, t = nRangeEnd / 100 * 60 + nRangeEnd % 100;
    for (int i = 0; i < nTicks; i++)
    {
        const IntervalTick& tick = pTicks[i];
        const int c = ClockMinuteOfTick(tick.nMinute);
        if (bRange && (c < s || c > t))
            continue;
        r.nTicks++;
        if (r.nStart == 0)
            r.nStart = tick.nPrice;
        if (tick.nPrice > r.nHigh)
            r.nHigh = tick.nPrice;
        if (r.nLow == 0 || tick.nPrice < r.nLow)
            r.nLow = tick.nPrice;
        r.nEnd = tick.nPrice;
        // Cumulative volumes: the difference from the tick before, counted
        // or not (the first tick of the day has its own).
        long long q = bHongKong || i == 0 ? tick.nVolume : (long long)tick.nVolume - pTicks[i - 1].nVolume;
        // From shares to hands, with the rest dropped: 1250 with L 100 counts as 12. The tick
        // before may lie outside the range and still supplies the difference.
        q /= L;
        r.nVolume += q;
        r.dAmount += (double)q * tick.nPrice;
        const bool bBuy = tick.nPrice == tick.nReference;
        const bool bBig = q >= nThreshold;
        if (bBig)
        {
            (bBuy ? r.nBigBuy : r.nBigSell) += q;
            (bBuy ? r.nBigBuys : r.nBigSells)++;
            BigOrder order = {bBuy, tick.nReference, (int32_t)q, c};
            r.bigOrders.push_back(order);
        }
        else
            (bBuy ? r.nSmallBuy : r.nSmallSell) += q;
    }
    if (r.nVolume > 0)
    {
        const long long parts[4] = {r.nBigBuy, r.nSmallBuy, r.nBigSell, r.nSmallSell};
        int nSum = 0;
        for (int i = 0; i < 4; i++)
        {
            // Each share is cut to a whole percent, and the fifth takes what is missing to 100:
            // three equal volumes give 33 + 33 + 33 and leave 1.
            r.shares[i] = (int)(parts[i] * 100 / r.nVolume);
            nSum += r.shares[i];
        }
        r.shares[4] = nSum < 100 ? 100 - nSum : 0;
    }
    else
        r.shares[4] = r.nTicks > 0 ? 100 : 0;   // ticks without volume: all unknown
    return r;
}

std::string MakeTickRequest(const StockKey& key, BYTE cSerial, long lRequester, int* pnServerKind)
{
    PacketHead head;
    // The structure goes out as raw bytes, so it is cleared first, padding included. The key
    // follows once more after the head, then eight bytes of fixed values.
    memset(&head, 0, sizeof(head));
    head.wType = 0x0601;
    head.cRequestIndex = cSerial;
    head.lRequester = lRequester;
    head.key = key;
    head.nCount = (short)0xFFF0;
    std::string out((const char*)&head, sizeof(head));
    out.append((const char*)&key, sizeof(key));
    const int16_t nMinusOne = -1, nZero16 = 0;
    const int32_t nZero32 = 0;
    out.append((const char*)&nMinusOne, 2);
    out.append((const char*)&nZero16, 2);
    out.append((const char*)&nZero32, 4);
    if (pnServerKind != NULL)
        *pnServerKind = MarketClassOf(key.wMarketType) == 0x2000 ? SERVER_KIND_HK : SERVER_KIND_QUOTE;
    return out;
}

int ReadTickAnswer(const BYTE* pPacket, size_t nSize, std::vector<IntervalTick>& ticks)
{
    if (pPacket == NULL || nSize < sizeof(PacketHead))
        return 0;
    WORD wType = 0;
    memcpy(&wType, pPacket, 2);
    if (wType == 0x0601)
    {
        int32_t N = 0;
        memcpy(&N, pPacket + 16, 4);
        if (N <= 0 || (size_t)N > (nSize - 20) / sizeof(IntervalTick))
            return 0;
        ticks.assign((const IntervalTick*)(pPacket + 20), (const IntervalTick*)(pPacket + 20) + N);
        return 1;
    }
    if (wType == 0x0602 || wType == 0x0607)
    {
        if (nSize < 28)
            return 0;
        int32_t N = 0, nFlag = 0;
        memcpy(&N, pPacket + 24, 4);
        memcpy(&nFlag, pPacket + 20, 4);
        // Records here are 96 bytes long, of which only the leading IntervalTick is kept. A packet
        // of 220 bytes holds (220 - 28) / 96 = 2 of them.
        if (N <= 0 || (size_t)N > (nSize - 28) / 96)
            return 0;
        ticks.clear();
        if (nFlag != 0)
            return 0;
        for (int32_t i = 0; i < N; i++)
        {
            IntervalTick tick;
            memcpy(&tick, pPacket + 28 + (size_t)i * 96, sizeof(tick));
            ticks.push_back(tick);
        }
        return 1;
    }
    // Other types give 1 too, with ticks unchanged, so 1 alone does not promise new ticks.
    return 1;
}

std::vector<PieSlice> LayoutPercentPie(const RECT& rc, const int* pShares, int nShares, SIZE labelSize)
{
    std::vector<PieSlice> slices;
    const int r = (rc.right - rc.left) / 2;
    const POINT centre = {rc.left + r, rc.top + (rc.bottom - rc.top) / 2};
    // Slices run anticlockwise from the rightmost point; the sine is subtracted below because y
    // grows downwards. With shares 25 and 75 the first slice ends at the top.
    POINT ptStart = {rc.right, centre.y};
    int c = 0;
    for (int i = 0; i < nShares; i++)
    {
        const int nShare = pShares[i];
        if (nShare <= 0)
            continue;
        PieSlice slice = {};
        slice.nShare = nShare;
        slice.ptStart = ptStart;
        const int nBefore = c;
        c += nShare;
        if (i == nShares - 1 || c >= 100)
            slice.ptEnd = POINT{rc.right, centre.y};
        else
            slice.ptEnd = POINT{centre.x + (int)(cos(c * kPercentAngle) * r), centre.y - (int)(r * sin(c * kPercentAngle))};
        const double dx = slice.ptEnd.x - slice.ptStart.x, dy = slice.ptEnd.y - slice.ptStart.y;
        const int nChord = (int)sqrt(dx * dx + dy * dy);
        // The chord measures the room for the text. Past 50 percent it shrinks again although the
        // slice grows, so large slices are labelled without that test.
        slice.bLabel = nShare >= 50 || nChord >= 2 * labelSize.cx;
        const double alpha = (nBefore + nShare / 2.0) * kPercentAngle;
        int ldy = (int)(sin(alpha) * r) / 2, ldx = (int)(r * cos(alpha)) / 2;
        POINT pt = {centre.x + ldx, centre.y - ldy};
        // The anchor lies halfway out on the slice's bisector. The text is moved outwards from it:
        // sideways where the direction is flat, up or down where it is steep.
        if (abs(ldy) < abs(ldx))
        {
            pt.y -= labelSize.cy / 2;
            if (ldx <= 0)
                pt.x -= labelSize.cx;
        }
        else
        {
            pt.x -= labelSize.cx / 2;
            if (ldy >= 1)
                pt.y -= labelSize.cy;
        }
        slice.ptLabel = pt;
        slices.push_back(slice);
        ptStart = slice.ptEnd;
    }
    return slices;
}

void DrawPercentPie(CDC* pDC, const RECT& rc, const int* pShares, int nShares)
{
    const CSize label = pDC->GetTextExtent("100%", 4);
    const std::vector<PieSlice> slices = LayoutPercentPie(rc, pShares, nShares, SIZE{label.cx, label.cy});
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* pOldPen = pDC->SelectObject(&pen);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    size_t nSlice = 0;
    // slices has no entry for a share of 0 or less, so nSlice advances on its own, while the
    // colour follows the share's position in pShares.
    for (int i = 0; i < nShares && nSlice < slices.size(); i++)
    {
        if (pShares[i] <= 0)
            continue;
        const PieSlice& slice = slices[nSlice++];
        CBrush brush(g_pieColours[i % PIE_COLOURS]);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        // At 100 percent the start and end points coincide; Ellipse draws the full disc without a
        // radius line.
        if (slice.nShare >= 100)
            pDC->Ellipse(&rc);
        else
            pDC->Pie(&rc, slice.ptStart, slice.ptEnd);
        // The brush must be out of the device context before it is destroyed at the end of the
        // round.
        pDC->SelectObject(pOldBrush);
    }
    // Labels come after all the slices, so that no later slice covers them.
    for (const PieSlice& slice : slices)
        if (slice.bLabel)
        {
            CString strLabel;
            strLabel.Format("%d%%", slice.nShare);
            pDC->TextOut(slice.ptLabel.x, slice.ptLabel.y, strLabel);
        }
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldPen);
}

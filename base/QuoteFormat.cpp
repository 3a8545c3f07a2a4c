#include "base/QuoteFormat.h"
#include <math.h>

const char g_szNoValueText[] = " －";

namespace {

const unsigned long s_aPowersOf10[] = {1UL, 10UL, 100UL, 1000UL, 10000UL, 100000UL, 1000000UL,
                                       10000000UL, 100000000UL, 1000000000UL};
const int MAX_FAST_DECIMALS = 18;

// Writes into a measured buffer; the text is always terminated.
class QuoteWriter
{
public:
    QuoteWriter(char* pszBuffer, int nSize) : m_psz(pszBuffer), m_nSize(nSize), m_nPos(0)
    {
        if (m_nSize > 0)
            m_psz[0] = '\0';
    }
    void Put(char ch)
    {
        if (m_nPos + 1 < m_nSize)
        {
            m_psz[m_nPos++] = ch;
            m_psz[m_nPos] = '\0';
        }
    }
    void Put(const char* psz, int nLength)
    {
        for (int i = 0; i < nLength; i++)
            Put(psz[i]);
    }
    void Put(const char* psz) { Put(psz, (int)strlen(psz)); }
    // Unsigned digits, zero-padded on the left to nWidth.
    void PutDigits(unsigned long long nNumber, int nWidth)
    {
        char sz[24];
        int n = 0;
        do
        {
            sz[n++] = (char)('0' + nNumber % 10);
            nNumber /= 10;
        } while (nNumber != 0);
        for (int i = n; i < nWidth && m_nPos + 1 < m_nSize; i++)
            Put('0');
        while (n > 0)
            Put(sz[--n]);
    }
    // The C library's text of a format with one number argument.
    void PutPrintf(const char* pszFormat, int nArg, double dValue)
    {
        if (m_nPos + 1 >= m_nSize)
            return;
        snprintf(m_psz + m_nPos, (size_t)(m_nSize - m_nPos), pszFormat, nArg, dValue);
        m_nPos += (int)strlen(m_psz + m_nPos);
    }
    void Reset()
    {
        m_nPos = 0;
        if (m_nSize > 0)
            m_psz[0] = '\0';
    }

private:
    char* m_psz;
    int m_nSize;
    int m_nPos;
};

void PutNoValue(QuoteWriter& out, long nFlags)
{
    out.Reset();
    out.Put((nFlags & QUOTE_BLANK_NO_VALUE) ? " " : g_szNoValueText);
}

void PutSign(QuoteWriter& out, int nCompare, long nFlags)
{
    if (nCompare > 0)
        out.Put((nFlags & QUOTE_NO_PLUS) ? ' ' : '+');
    else if (nCompare < 0)
        out.Put((nFlags & QUOTE_NO_MINUS) ? ' ' : '-');
    else
        out.Put(' ');
}

// The exponent k of a unit 10^k, or -1.
int DecimalExponent(unsigned long nUnit)
{
    for (int k = 0; k < (int)_countof(s_aPowersOf10); k++)
    {
        if (s_aPowersOf10[k] == nUnit)
            return k;
    }
    return -1;
}

// nAbs / 10^k printed with nDecimals decimals exactly as "%.*f" prints the
// double quotient. Returns false (nothing written) for a quotient that lies
// exactly half-way between two results, and for one whose double form is
// not exact to the last decimal: the library decides those.
bool PutDecimalQuotient(QuoteWriter& out, unsigned long long nAbs, int k, int nDecimals)
{
    unsigned long long nScaled;  // the quotient times 10^nDecimals, rounded
    if (nDecimals >= k)
    {
        // Exact while the double's error cannot reach the last decimal.
        const unsigned long long nLimit = 1ULL << 52;
        nScaled = nAbs;
        if (nScaled >= nLimit)
            return false;
        for (int i = k; i < nDecimals; i++)
        {
            if (nScaled >= nLimit / 10)
                return false;
            nScaled *= 10;
        }
    }
    else
    {
        unsigned long long nDivisor = s_aPowersOf10[k - nDecimals];
        unsigned long long nRest = nAbs % nDivisor;
        unsigned long long nHalf = nDivisor / 2;
        if (nRest == nHalf)
            return false;
        nScaled = nAbs / nDivisor + (nRest > nHalf ? 1 : 0);
    }
    if (nDecimals == 0)
    {
        out.PutDigits(nScaled, 0);
        return true;
    }
    unsigned long long nPower = 1;
    for (int i = 0; i < nDecimals; i++)
        nPower *= 10;
    out.PutDigits(nScaled / nPower, 0);
    out.Put('.');
    out.PutDigits(nScaled % nPower, nDecimals);
    return true;
}

void PutDoubleQuotient(QuoteWriter& out, double dQuotient, int nDecimals)
{
    out.PutPrintf("%.*f", nDecimals, dQuotient);
}

} // namespace

void FormatQuoteValue(long nValue, long nReference, long nUnit, short nDecimals, char* pszBuffer,
                      int nBufferSize, long nFlags)
{
    QuoteWriter out(pszBuffer, nBufferSize);
    nFlags &= 0xFF;
    if (nUnit == 0)
        nUnit = 1;
    if (nValue == 0 || nUnit < 0)
    {
        PutNoValue(out, nFlags);
        return;
    }
    PutSign(out, nValue > nReference ? 1 : (nValue < nReference ? -1 : 0), nFlags);
    unsigned long nAbs = nValue < 0 ? 0UL - (unsigned long)nValue : (unsigned long)nValue;
    unsigned long nUnitU = (unsigned long)nUnit;

    if (nDecimals < 0)
        out.PutDigits(nAbs / nUnitU, -(int)nDecimals);
    else if (nDecimals == 0 && nAbs / nUnitU == 0)
        PutNoValue(out, nFlags);
    else
    {
        int k = DecimalExponent(nUnitU);
        if (k < 0 || nDecimals > MAX_FAST_DECIMALS || !PutDecimalQuotient(out, nAbs, k, nDecimals))
            PutDoubleQuotient(out, (double)nAbs / (double)nUnitU, nDecimals);
    }
    if (nFlags & QUOTE_PERCENT)
        out.Put('%');
}

void FormatQuoteDouble(double dValue, long nReference, long nUnit, short nDecimals, char* pszBuffer,
                       int nBufferSize, long nFlags)
{
    QuoteWriter out(pszBuffer, nBufferSize);
    nFlags &= 0xFF;
    if (nUnit == 0)
        nUnit = 1;
    if (dValue == 0.0 || nUnit < 0)
    {
        PutNoValue(out, nFlags);
        return;
    }
    double dReference = (double)nReference;
    PutSign(out, dValue > dReference ? 1 : (dValue < dReference ? -1 : 0), nFlags);
    double dQuotient = fabs(dValue) / (double)nUnit;

    if (nDecimals > 0)
    {
        // A whole value below 2^53 (amounts, volumes) over a decimal unit is
        // an exact fraction: the integer path prints what the library would.
        double dAbs = fabs(dValue);
        int k = DecimalExponent((unsigned long)nUnit);
        if (k < 0 || nDecimals > MAX_FAST_DECIMALS || !(dAbs < 9007199254740992.0) || dAbs != floor(dAbs) ||
            !PutDecimalQuotient(out, (unsigned long long)dAbs, k, nDecimals))
            PutDoubleQuotient(out, dQuotient, nDecimals);
    }
    else if (!(dQuotient < 9.2e18))  // too large for a whole number (or not a number)
        PutDoubleQuotient(out, trunc(dQuotient), 0);
    else
    {
        unsigned long long nWhole = (unsigned long long)dQuotient;  // truncated toward zero
        if (nDecimals == 0 && dQuotient == 0.0)
            PutNoValue(out, nFlags);
        else
            out.PutDigits(nWhole, -(int)nDecimals);
    }
    if (nFlags & QUOTE_PERCENT)
        out.Put('%');
}

CString GetNoValueText()
{
    return CString(g_szNoValueText);
}

CString GetCodeOrEmpty(const StockKey* pKey)
{
    if (pKey == NULL)
        return CString();
    char szCode[7];
    return CString(StockCodeText(*pKey, szCode));
}

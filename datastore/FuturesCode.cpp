/*
 * Shortens futures contract codes by dropping their year digits, with a rule chosen by the market
 * type. The input is copied first and pOut is filled in one step at the end, so both may be the
 * same key. A key that no rule takes returns 0 and leaves pOut untouched.
 */
#include "datastore/FuturesCode.h"

namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// 'A' after the last character of a code of 1 to 5 characters.
void AppendSuffixA(char* szCode)
{
    int n = 0;
    while (n < 6 && szCode[n] != '\0')
        n++;
    if (n >= 1 && n <= 5)
        szCode[n] = 'A';
}

} // namespace

int NormalizeFuturesCode(const StockKey* pIn, StockKey* pOut)
{
    if (pIn == NULL || pOut == NULL || MarketClassOf(pIn->wMarketType) != MARKET_CLASS_FUTURES)
        return 0;
    const char* c = pIn->szCode;
    bool bAllLetters = true;
    for (int i = 0; i < 6; i++)
        if (!IsAsciiLetter(c[i]))
            bAllLetters = false;
    // Six letters leave no digits to drop. A shorter code of letters passes this test, because its
    // NUL is not a letter.
    if (bAllLetters)
        return 0;
    int nLength = 0;
    while (nLength < 6 && c[nLength] != '\0')
        nLength++;

    const WORD wType = pIn->wMarketType;
    char in[6];
    memcpy(in, c, 6);
    char out[7] = {};
    out[0] = in[0];
    bool bSuffix = false;

    switch (wType & MARKET_TYPE_MASK)
    {
    case 0x4100:
        if (!IsAsciiLetter(in[0]))
            return 0;
        if (nLength < 4)
        {
            out[1] = in[1];
            out[2] = in[2];
            out[3] = in[3];
        }
        else
        {
            // Skips the year digits at positions 1 and 2: A0905 becomes A05.
            out[1] = in[3];
            out[2] = in[4];
            out[3] = in[5];
        }
        // An even year marks the code, so that neighbouring years keep apart: A1005 gives A05A,
        // A0905 gives A05.
        if (in[0] == 'A' && IsAsciiDigit(in[1]) && IsAsciiDigit(in[2]) &&
            ((in[1] - '0') * 10 + (in[2] - '0')) % 2 == 0)
            bSuffix = true;
        break;
    case 0x4400:
        if ((wType & MARKET_KIND_MASK) == 1)
            return 0;
        // fall through: as 0x4500
    case 0x4200:
    case 0x4500:
        if (!IsAsciiLetter(in[0]) && !IsAsciiLetter(in[1]))
            return 0;
        out[1] = in[1];
        if (nLength < 5)
        {
            out[2] = in[2];
            out[3] = in[3];
        }
        else
        {
            // Two letters and a two-digit year: CU0905 takes positions 4 and 5 and becomes CU05.
            out[2] = in[4];
            out[3] = in[5];
        }
        break;
    case 0x4300:
        if (!IsAsciiLetter(in[0]) && !IsAsciiLetter(in[1]))
            return 0;
        out[1] = in[1];
        if (nLength < 5)
        {
            out[2] = in[2];
            out[3] = in[3];
        }
        else
        {
            // The year has one digit here: WS905 becomes WS05.
            out[2] = in[3];
            out[3] = in[4];
        }
        // The even-year mark for WS and SR, from that single digit: WS005 gives WS05A.
        if (((in[0] == 'W' && in[1] == 'S') || (in[0] == 'S' && in[1] == 'R')) && IsAsciiDigit(in[2]) &&
            (in[2] - '0') % 2 == 0)
            bSuffix = true;
        break;
    case 0x4610:
    case 0x4620:
    {
        if (nLength < 2)
            return 0;
        int n = 0;
        // Drops digits except in the last two positions, whatever the number of letters: IF0905
        // gives IF05.
        for (int i = 0; i < nLength; i++)
            if (!IsAsciiDigit(in[i]) || i >= nLength - 2)
                out[n++] = in[i];
        break;
    }
    default:
        return 0;
    }
    // A copied NUL ends the code: nothing after it counts.
    for (int i = 0; i < 6; i++)
        if (out[i] == '\0')
        {
            memset(out + i, 0, 6 - i);
            break;
        }
    if (bSuffix)
        AppendSuffixA(out);
    pOut->wMarketType = wType;
    memcpy(pOut->szCode, out, 6);
    return 1;
}

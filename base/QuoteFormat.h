// Quote texts: a sign character against a reference value ("+", "-" or a
// blank) followed by the number, with decimals, a unit divisor and an
// optional "%"; " －" stands for a missing value. Called per table cell per
// repaint: the common path allocates nothing.
//
// The buffer is measured: nBufferSize bytes including the terminating NUL;
// a text that does not fit is cut, and the buffer is always terminated. The
// overloads taking a char array measure it themselves.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

// Flags (only the low byte is read).
enum
{
    QUOTE_NO_PLUS = 0x01,      // a blank instead of "+"
    QUOTE_NO_MINUS = 0x02,     // a blank instead of "-"
    QUOTE_PERCENT = 0x04,      // "%" after the number
    QUOTE_BLANK_NO_VALUE = 0x08, // " " instead of the placeholder
};

// The placeholder of a missing value: a blank and the full-width dash.
extern const char g_szNoValueText[];

// Integer form. decimals > 0: that many decimals; 0: a whole number rounded
// to the nearest (the placeholder when |value| / unit is 0); < 0: a whole
// number (truncated) zero-padded to -decimals digits. A unit of 0 counts as
// 1; a zero value or a negative unit gives the placeholder.
void FormatQuoteValue(long nValue, long nReference, long nUnit, short nDecimals, char* pszBuffer,
                      int nBufferSize, long nFlags);
// Floating-point form: as the integer form, except that 0 decimals truncate
// toward zero and give the placeholder only for a quotient of exactly 0.
void FormatQuoteDouble(double dValue, long nReference, long nUnit, short nDecimals, char* pszBuffer,
                       int nBufferSize, long nFlags);

inline void FormatQuoteText(double dValue, long nReference, long nUnit, short nDecimals, char* pszBuffer,
                            int nBufferSize, long nFlags)
{
    FormatQuoteDouble(dValue, nReference, nUnit, nDecimals, pszBuffer, nBufferSize, nFlags);
}
inline void FormatQuoteText(long nValue, long nReference, long nUnit, short nDecimals, char* pszBuffer,
                            int nBufferSize, long nFlags)
{
    FormatQuoteValue(nValue, nReference, nUnit, nDecimals, pszBuffer, nBufferSize, nFlags);
}
// An unsigned value: values of 2^31 and above stay positive.
inline void FormatQuoteTextU(unsigned long nValue, long nReference, long nUnit, short nDecimals, char* pszBuffer,
                             int nBufferSize, long nFlags)
{
    FormatQuoteDouble((double)nValue, nReference, nUnit, nDecimals, pszBuffer, nBufferSize, nFlags);
}

template <size_t N>
inline void FormatQuoteValue(long nValue, long nReference, long nUnit, short nDecimals, char (&szBuffer)[N],
                             long nFlags)
{
    FormatQuoteValue(nValue, nReference, nUnit, nDecimals, szBuffer, (int)N, nFlags);
}
template <size_t N>
inline void FormatQuoteDouble(double dValue, long nReference, long nUnit, short nDecimals, char (&szBuffer)[N],
                              long nFlags)
{
    FormatQuoteDouble(dValue, nReference, nUnit, nDecimals, szBuffer, (int)N, nFlags);
}
template <size_t N>
inline void FormatQuoteText(double dValue, long nReference, long nUnit, short nDecimals, char (&szBuffer)[N],
                            long nFlags)
{
    FormatQuoteDouble(dValue, nReference, nUnit, nDecimals, szBuffer, (int)N, nFlags);
}
template <size_t N>
inline void FormatQuoteText(long nValue, long nReference, long nUnit, short nDecimals, char (&szBuffer)[N],
                            long nFlags)
{
    FormatQuoteValue(nValue, nReference, nUnit, nDecimals, szBuffer, (int)N, nFlags);
}
template <size_t N>
inline void FormatQuoteTextU(unsigned long nValue, long nReference, long nUnit, short nDecimals,
                             char (&szBuffer)[N], long nFlags)
{
    FormatQuoteTextU(nValue, nReference, nUnit, nDecimals, szBuffer, (int)N, nFlags);
}

// A new string holding the placeholder " －".
CString GetNoValueText();
// The six code characters of the key, or "" for a null key.
CString GetCodeOrEmpty(const StockKey* pKey);

// Quote formatting, as a quote table calls it per cell per repaint: prices
// in thousandths with 2 decimals, changes with a sign against the previous
// close, volumes in shares shown in hands, percentages, codes.
#include "base/QuoteFormat.h"
#include <stdio.h>
#include "bench/BenchClock.h"

namespace {

const int nCount = 1000000;
unsigned s_nSink = 0;

template <class F>
void Run(const char* pszName, F format)
{
    char sz[32];
    double t0 = BenchSeconds();
    for (int i = 0; i < nCount; i++)
    {
        format(i, sz);
        s_nSink += (unsigned char)sz[1];
    }
    double d = (BenchSeconds() - t0);
    printf("%-34s %9.1f ns/value  %7.1f ms per 1,000,000\n", pszName, d * 1e9 / nCount, d * 1e3);
}

} // namespace

int main()
{
    Run("price (unit 1000, 2 decimals)", [](int i, char* sz) {
        FormatQuoteValue(10000 + i % 90000, 50000, 1000, 2, sz, 32, 0);
    });
    Run("change (unit 1000, 2 decimals, sign)", [](int i, char* sz) {
        FormatQuoteValue(i % 2001 - 1000, 0, 1000, 2, sz, 32, 0);
    });
    Run("volume (unit 100, whole)", [](int i, char* sz) {
        FormatQuoteValue(i * 37 + 100, 0, 100, 0, sz, 32, QUOTE_NO_PLUS);
    });
    Run("percent (unit 100, 2 decimals, %)", [](int i, char* sz) {
        FormatQuoteValue(i % 2001 - 1000, 0, 100, 2, sz, 32, QUOTE_PERCENT);
    });
    Run("code (6 digits)", [](int i, char* sz) {
        FormatQuoteValue(600000 + i % 1000, 0, 1, -6, sz, 32, QUOTE_NO_PLUS);
    });
    Run("amount in 10,000s (double, 2 dec.)", [](int i, char* sz) {
        FormatQuoteDouble(123456789.0 + i, 0, 10000, 2, sz, 32, 0);
    });
    Run("unsigned volume (double, whole)", [](int i, char* sz) {
        FormatQuoteTextU(3000000000UL + (unsigned long)i, 0, 100, 0, sz, 32, 0);
    });
    // The mix of a quote board row: 6 integer cells and 1 floating-point one.
    Run("board mix (6 integer : 1 double)", [](int i, char* sz) {
        if (i % 7 == 6)
            FormatQuoteDouble(123456789.0 + i, 0, 10000, 2, sz, 32, 0);
        else
            FormatQuoteValue(10000 + i % 90000, 50000, 1000, (short)(i % 3), sz, 32, 0);
    });
    printf("(checksum %u)\n", s_nSink);
    return 0;
}

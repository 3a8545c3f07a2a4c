// The expert question-and-answer store: WriteExpertFavourites over an
// answer list of 2,000 lines (every line stored, the user's quarter of them
// appended to the favourites), then the store text of those 2,000 items as
// the expert page loads it. Prints milliseconds against one 16 ms frame.
#include "fw/afxwin.h"
#include "base/SysPath.h"
#include "features/account/ExpertQaItem.h"
#include <stdio.h>
#include <string.h>
#include "bench/BenchClock.h"

namespace {

const int LINES = 2000;

} // namespace

int main()
{
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    CStringArray lines;
    for (int i = 0; i < LINES; i++)
    {
        CString strLine;
        strLine.Format("%d/u%d/问题%d 怎么看后市/专家%d/回答%d 注意风险/20061211%02d%02d/%06d", i, i % 4, i, i % 7, i,
                       9 + i % 6, i % 60, 600000 + i);
        lines.Add(strLine);
    }
    const int RUNS = 3;
    double dWrite = 0, dText = 0;
    int nSize = 0;
    for (int r = 0; r < RUNS; r++)
    {
        ::DeleteFileA(GetQaStorePath());
        double t0 = BenchMilliseconds();
        const int nResult = WriteExpertFavourites(lines, NULL, "u1");
        double t1 = BenchMilliseconds();
        char* pText = LoadQaStoreText(&nSize, NULL);
        double t2 = BenchMilliseconds();
        delete[] pText;
        if (nResult < 0)
            printf("the favourites were not written (%d)\n", nResult);
        dWrite += t1 - t0;
        dText += t2 - t1;
    }
    printf("expert store, %d answer-list lines (mean of %d runs):\n", LINES, RUNS);
    printf("  WriteExpertFavourites: %.1f ms (%.1f frames of 16 ms)\n", dWrite / RUNS, dWrite / RUNS / 16.0);
    printf("  store text of %d items (%d bytes): %.1f ms (%.1f frames)\n", LINES, nSize, dText / RUNS,
           dText / RUNS / 16.0);
    return 0;
}

// Installing a finance statement package of 5,000 securities x 8 quarters
// (40,000 statements) into FinancialData, and installing it again (every
// statement then found and passed over).
#include "base/SysPath.h"
#include "datastore/FinanceStatmentFile.h"
#include <stdio.h>
#include <string>
#include "bench/BenchClock.h"

namespace {

// Writes a package file of a header and fixed-size records into the temp folder, then passes it to
// Install twice. The finance folder is deleted before the first run and left alone between the
// two, which is what makes the second run meet statements already stored. Folder and package are
// both deleted at the end.
const int SECURITIES = 5000;
const int QUARTERS = 8;

} // namespace

int main()
{
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    const std::string strPackage = std::string(szTemp) + "statementsbench.dat";
    std::string strData;
    long header[4] = {FINANCE_PACKAGE_TYPE, 0, FINANCE_PACKAGE_VERSION, 0};
    strData.append((const char*)header, sizeof(header));
    for (int s = 0; s < SECURITIES; s++)
    {
        for (int q = 0; q < QUARTERS; q++)
        {
            FinanceStatementRecord r = {};
            char szCode[8];
            sprintf(szCode, "%06d", 600000 + s);
            // Copies the six digits without the terminator; the record was zeroed, so bytes after
            // them stay zero.
            memcpy(r.szCode, szCode, 6);
            // Quarter 0 gives 20230330 and quarter 5 gives 20240630: q / 4 advances the year, q %
            // 4 picks month 3, 6, 9 or 12.
            r.lReportDate = (2023 + q / 4) * 10000 + (q % 4 * 3 + 3) * 100 + 30;
            r.lPublishDate = r.lReportDate + 100;
            for (int v = 0; v < FINANCE_STATEMENT_VALUES; v++)
                r.fValues[v] = (float)(s + q + v);
            strData.append((const char*)&r, sizeof(r));
        }
    }
    HANDLE h = CreateFileA(strPackage.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD dw = 0;
    WriteFile(h, strData.data(), (DWORD)strData.size(), &dw, NULL);
    CloseHandle(h);
    // Deletes whatever the finance folder held before the benchmark, not just its own data.
    DeleteFolderTree(GetFinanceFilePath(NULL));

    for (const char* pszRun : {"first install:", "installed again:"})
    {
        const double t0 = BenchMilliseconds();
        FinanceStatmentFile file;
        const CString strResult = file.Install(NULL, strPackage.c_str(), NULL);
        const double t1 = BenchMilliseconds();
        printf("%-18s %d statements of %d securities, %.0f ms (%s)\n", pszRun, SECURITIES * QUARTERS, SECURITIES,
               t1 - t0, strResult.Left(14).GetString());
    }
    DeleteFolderTree(GetFinanceFilePath(NULL));
    DeleteFileA(strPackage.c_str());
    return 0;
}

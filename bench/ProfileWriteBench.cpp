// Settings writes: one value written to a profile of a user's size (about
// 4 KiB, 60 sections) by the profile object (the file replaced whole,
// flushed), the same in a batch of twenty values, a read through the
// object, and the system's own in-place write of one value for comparison.
#include "bench/BenchClock.h"
#include "fw/ProfileBatch.h"
#include "fw/ProfileFile.h"
#include <stdio.h>
#include <string>

namespace {

void Report(const char* name, int nOps, double dSeconds)
{
    printf("%-46s %10.1f us/op\n", name, dSeconds * 1e6 / nOps);
}

std::string MakeProfile(const std::string& strPath)
{
    std::string strText = "[System]\r\nTipOfDay=0\r\n";
    for (int i = 0; i < 60; i++)
        strText += "[页面" + std::to_string(i) + "]\r\n宽度=" + std::to_string(100 + i) + "\r\n说明=一个页面的设置\r\n";
    FILE* f = fopen(strPath.c_str(), "wb");
    if (f != NULL)
    {
        fwrite(strText.data(), 1, strText.size(), f);
        fclose(f);
    }
    return strPath;
}

} // namespace

int main()
{
    setvbuf(stdout, NULL, _IONBF, 0);
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    const std::string strObject = MakeProfile(std::string(szTemp) + "torqu_bench_profile.ini");
    const std::string strSystem = MakeProfile(std::string(szTemp) + "torqu_bench_system.ini");
    CProfileFile* pFile = CProfileFile::FromPath(strObject.c_str());
    BenchSettle();

    const int nWrites = 300;
    double t0 = BenchSeconds();
    for (int i = 0; i < nWrites; i++)
        pFile->WriteString("System", "TipOfDay", std::to_string(i).c_str());
    Report("object: one value, file replaced", nWrites, BenchSeconds() - t0);

    t0 = BenchSeconds();
    for (int i = 0; i < nWrites; i++)
        ::WritePrivateProfileStringA("System", "TipOfDay", std::to_string(i).c_str(), strSystem.c_str());
    Report("system: one value, file rewritten in place", nWrites, BenchSeconds() - t0);

    const int nBatches = 50;
    t0 = BenchSeconds();
    for (int i = 0; i < nBatches; i++)
    {
        CProfileBatch batch;
        for (int k = 0; k < 20; k++)
            pFile->WriteString(("页面" + std::to_string(k)).c_str(), "宽度", std::to_string(i + k).c_str());
    }
    Report("object: twenty values in one batch", nBatches, BenchSeconds() - t0);

    const int nReads = 100000;
    t0 = BenchSeconds();
    int nSum = 0;
    for (int i = 0; i < nReads; i++)
        nSum += (int)pFile->GetInt("页面59", "宽度", 0);
    Report("object: one value read", nReads, BenchSeconds() - t0);
    printf("(%d)\n", nSum & 1);
    DeleteFileA(strObject.c_str());
    DeleteFileA(strSystem.c_str());
    return 0;
}

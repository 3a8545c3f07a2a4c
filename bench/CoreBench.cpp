// Core figures: CString building and formatting, and CArchive record
// throughput through memory and through a file on disk.
#include "fw/afx.h"
#include <stdio.h>
#include <functional>
#include "bench/BenchClock.h"

namespace {

// Turns a total into a cost per operation: 0.05 s for 1,000,000 operations prints 50.0 ns/op. With
// nBytes at 0 the throughput is left out.
void Report(const char* name, int nOps, double dSeconds, ULONGLONG nBytes = 0)
{
    printf("%-34s %9.1f ns/op", name, dSeconds * 1e9 / nOps);
    if (nBytes != 0)
        printf("  %8.1f MB/s", (double)nBytes / dSeconds / (1024.0 * 1024.0));
    printf("\n");
}

const int nCount = 1000000;

void BenchAppend()
{
    static const char* pieces[] = {"ab", "cde", "f", "ghij"};
    CString s;
    double t0 = BenchSeconds();
    // Pieces of 2, 3, 1 and 4 characters take turns, 10 per four rounds, so s ends at 2,500,000
    // characters. It is not reset, so its growth is part of the time.
    for (int i = 0; i < nCount; i++)
        s += pieces[i & 3];
    double d = (BenchSeconds() - t0);
    Report("CString += short piece", nCount, d, (ULONGLONG)s.GetLength());
}

void BenchFormat()
{
    CString s;
    int nTotal = 0;
    double t0 = BenchSeconds();
    for (int i = 0; i < nCount; i++)
    {
        s.Format("%d:%.2f", i, i * 0.25);
        nTotal += s.GetLength();
    }
    double d = (BenchSeconds() - t0);
    Report("CString::Format(\"%d:%.2f\")", nCount, d, (ULONGLONG)nTotal);
}

// One record: a few ints, a double and a short string.
void WriteRecords(CFile& file, const CString* names)
{
    CArchive ar(&file, CArchive::store);
    // ReadRecords must extract in this same order and with these same types, since the archive
    // holds bare values with nothing to tell the fields apart.
    for (int i = 0; i < nCount; i++)
        ar << i << (int)(i * 3) << (LONG)-i << (double)i * 0.5 << names[i & 15];
    // Close flushes what the archive still buffers, so the write time and the length read
    // afterwards cover the whole output.
    ar.Close();
}

LONGLONG ReadRecords(CFile& file)
{
    CArchive ar(&file, CArchive::load);
    LONGLONG nSum = 0;
    CString str;
    for (int i = 0; i < nCount; i++)
    {
        int a, b;
        LONG c;
        double d;
        ar >> a >> b >> c >> d >> str;
        // The double is cut to a whole number: record 3 adds 3 + 9 - 3 + 1 plus the length of its
        // name. No record adds a negative amount, so a full read cannot sum to 0.
        nSum += a + b + c + (LONGLONG)d + str.GetLength();
    }
    return nSum;
}

void BenchArchive(const char* name, CFile& writeFile, CFile& readFile,
                  const std::function<void()>& between)
{
    CString names[16];
    for (int i = 0; i < 16; i++)
        names[i].Format("股票%06d", i * 1234);

    double t0 = BenchSeconds();
    WriteRecords(writeFile, names);
    double dWrite = (BenchSeconds() - t0);
    // Must come before between(), which closes this file in the disk run.
    ULONGLONG nBytes = writeFile.GetLength();
    between();

    t0 = BenchSeconds();
    LONGLONG nSum = ReadRecords(readFile);
    double dRead = (BenchSeconds() - t0);

    char label[64];
    sprintf(label, "CArchive write, %s", name);
    Report(label, nCount, dWrite, nBytes);
    sprintf(label, "CArchive read, %s", name);
    Report(label, nCount, dRead, nBytes);
    if (nSum == 0)
        printf("(unexpected checksum)\n");
}

} // namespace

int main()
{
    printf("%d operations each\n", nCount);
    BenchAppend();
    BenchFormat();

    {
        CMemFile mem;
        BenchArchive("CMemFile", mem, mem, [&] { mem.SeekToBegin(); });
    }
    {
        // The default file grows 1 KB at a time; this shows the archive's
        // own cost apart from the file's growth.
        CMemFile mem(1 << 20);
        BenchArchive("CMemFile, 1 MB steps", mem, mem, [&] { mem.SeekToBegin(); });
    }

    char szDir[MAX_PATH], szPath[MAX_PATH];
    GetTempPathA(MAX_PATH, szDir);
    // With 0 as the number, Windows picks a unique name and creates the empty file, which
    // modeCreate then opens and truncates.
    GetTempFileNameA(szDir, "arb", 0, szPath);
    {
        CFile out(szPath, CFile::modeCreate | CFile::modeWrite);
        CFile in;
        BenchArchive("CFile on disk", out, in, [&] {
            out.Close();
            in.Open(szPath, CFile::modeRead | CFile::shareDenyWrite);
        });
    }
    // Both CFile objects are out of scope by now, so neither holds a handle that would block the
    // deletion.
    DeleteFileA(szPath);
    return 0;
}

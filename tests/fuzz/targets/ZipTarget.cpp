// Zip packages as the zip library (ZipDll.dll's UnZip) reads them: the
// directory, every name and every entry inflated with its size and CRC
// checked, from memory (the library's own reader, nothing written).
#include "FuzzHelpers.h"
#include "ZipArchive.h"
#include "support/ZipBuilder.h"

using namespace fuzz;

namespace {

Bytes ToBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

void ZipSeeds(std::vector<Bytes>& seeds)
{
    {
        ziptest::ZipBuilder zip;
        zip.Add("600000.day", std::string(64, 'd'), true);
        zip.Add("shase/DAY/", "", false);
        zip.Add("shase/DAY/600004.day", std::string(96, 'e'), false);
        seeds.push_back(ToBytes(zip.Bytes()));
    }
    {
        ziptest::ZipBuilder zip;
        zip.Add("数据/说明.txt", "一段说明", true);
        zip.Add("\xE6\x95\xB0\xE6\x8D\xAE/utf8.txt", "utf-8 name", true, true);
        seeds.push_back(ToBytes(zip.Bytes()));
    }
    // Names that would leave the folder or name a device, after a good entry.
    for (const char* pszName : {"../x", "C:x", "a\\..\\x", "NUL", "com1.log", "x:stream"})
    {
        ziptest::ZipBuilder zip;
        zip.Add("first.txt", "written?", false);
        zip.Add(pszName, "bad", true);
        seeds.push_back(ToBytes(zip.Bytes()));
    }
    {
        ziptest::ZipBuilder zip;
        zip.Add("a.txt", std::string(300, 'a'), true);
        zip.CorruptCrc(0);
        seeds.push_back(ToBytes(zip.Bytes()));
    }
}

void RunZip(const BYTE* pData, size_t nSize)
{
    CZipArchive archive;
    archive.Check(pData, nSize);
}

} // namespace

FUZZ_TARGET(zip, "file.zip", "file", ZipSeeds, RunZip, NULL, NULL);

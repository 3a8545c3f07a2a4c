// Ini text: the program's own reader of ini text held in memory, and ini
// files read through the program's ini helpers.
#include "FuzzHelpers.h"
#include "MemoryProfile.h"
#include "base/IniFile.h"
#include "formula/IndicatorCombinations.h"

using namespace fuzz;

namespace {

// Serves both initext and inifile, so the same texts go through the memory reader and the file
// helpers.
void IniSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("[g]\r\nx=1\r\ny = two words \r\n; note\r\n[h]\r\nx=3\r\n"));
    seeds.push_back(FromText("[行情服务器地址]\r\n行情-主站=addr:8001,1,user1,pw1\r\n[用户权限]\r\n限制查看=market=1101\r\n"));
    // A byte order mark, bare LF and CR line ends, an empty value, a section and key given twice,
    // an unclosed section name and a key on the same line as its section.
    seeds.push_back(FromText("\xEF\xBB\xBF[g]\nx=\ny\n[g]\nx=again\n#c\n$d\n,e\n[no close\nx=4\r[h]x=5"));
    // A NUL between two parts of section g. The text goes in with its length, so y=2 still lies
    // within it.
    Bytes withZero = FromText("[g]\r\nx=1\r\n");
    withZero.push_back(0);
    Add(withZero, FromText("[g]\r\ny=2\r\n"));
    seeds.push_back(withZero);
}

// Asks for a value, a value with names, a section without a key, and neither section nor key. The
// text has no closing NUL, so nLength is its only bound. strValue and arrNames are reused and
// enter later calls with what earlier ones left.
void RunIniText(const BYTE* pData, size_t nSize)
{
    const LPCSTR lpszText = (LPCSTR)pData;
    const int nLength = (int)nSize;
    CString strValue;
    CStringArray arrNames;
    ParseIniText("g", "x", &strValue, NULL, lpszText, nLength);
    ParseIniText("h", "x", &strValue, &arrNames, lpszText, nLength);
    ParseIniText("g", NULL, NULL, &arrNames, lpszText, nLength);
    ParseIniText(NULL, NULL, NULL, &arrNames, lpszText, nLength);
    ParseIniText("行情服务器地址", "行情-主站", &strValue, NULL, lpszText, nLength);
}

// Set by FileSetUp before the first run and removed by FileTearDown. The file name is appended
// directly, so the folder must end with a separator.
std::string g_strFolder;

void FileSetUp()
{
    g_strFolder = MakeFastWorkFolder("fuzzini");
}

void FileTearDown()
{
    RemoveWorkFolder(g_strFolder);
}

void RunIniFile(const BYTE* pData, size_t nSize)
{
    const std::string strPath = g_strFolder + "fuzz.ini";
    ProfileFiles files(AlsoThroughDisk(pData, nSize));
    // The bytes must be in place under strPath before the first read below; files stays in scope
    // until the reads are done.
    files.Put(strPath, pData, nSize);
    CStringArray arrSections;
    ReadIniSectionKeys(NULL, arrSections, strPath.c_str());
    // At most 8 sections of 8 keys are followed, so an input with thousands of names costs no more
    // than 64 pairs of value reads.
    for (INT_PTR i = 0; i < arrSections.GetSize() && i < 8; i++)
    {
        CStringArray arrKeys, arrValues;
        ReadIniSectionKeys(arrSections[i], arrKeys, strPath.c_str());
        ReadIniSectionValues(arrSections[i], arrValues, strPath.c_str());
        for (INT_PTR j = 0; j < arrKeys.GetSize() && j < 8; j++)
        {
            ReadIniValue(arrSections[i], arrKeys[j], "", strPath.c_str());
            int n = 0;
            ReadIniInt(arrSections[i], arrKeys[j], n, strPath.c_str());
        }
    }
}

} // namespace

FUZZ_TARGET(initext, "ini.text", "ini", IniSeeds, RunIniText, NULL, NULL);
FUZZ_TARGET(inifile, "ini.file", "profile", IniSeeds, RunIniFile, FileSetUp, FileTearDown);

namespace {

void CombinationSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("KLINE,MA;VOL;MACD;"));
    // Empty groups, empty names and a group of a lone comma, where reading and writing again could
    // most easily give a different number of groups.
    seeds.push_back(FromText(";A;;B,,x;,;"));
    seeds.push_back(FromText("KLINE,MA,净值;VOL;MACD;KDJ;OPI;VOL;MACD;KDJ;OPI;VOL;MACD"));
}

// A combination text as the profile keeps it: read into groups and written
// again, which reads back as the same groups.
void RunCombination(const BYTE* pData, size_t nSize)
{
    // The copy supplies the closing NUL that the input lacks. As c_str() is passed on without a
    // length, a NUL inside the input ends the text there.
    const std::string strText((const char*)pData, nSize);
    CPtrArray groups;
    ParseIndicatorCombination(strText.c_str(), groups);
    const CString strAgain = IndicatorCombinationText(groups);
    CPtrArray again;
    ParseIndicatorCombination(strAgain, again);
    // The check compares the number of groups. The first count comes from the raw input, the
    // second from the text written out of those groups.
    if (again.GetSize() != groups.GetSize())
        abort(); // a combination written again must read as the same groups
    // Each parse fills its own array with its own groups, so both are freed.
    FreeIndicatorGroups(again);
    FreeIndicatorGroups(groups);
}

} // namespace

FUZZ_TARGET(inicombination, "ini.combination", "ini", CombinationSeeds, RunCombination, NULL, NULL);

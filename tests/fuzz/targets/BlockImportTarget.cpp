// The text a block is imported from (从文件导入...): lines of a market-type
// number and a code, read into stock keys.
#include "FuzzHelpers.h"
#include "pages/BlockImportText.h"

using namespace fuzz;

namespace {

void BlockImportSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("4352 600000\r\n4608 000001\r\n600000\r\n"));
    seeds.push_back(FromText("4352 6000001234 more fields\r\n\r\n x\r\n4352  600000\r"));
    Bytes withZero = FromText("4352 60");
    withZero.push_back(0);
    Add(withZero, FromText("0000\r\n99999999999999999999 1\r\n"));
    seeds.push_back(withZero);
}

void RunBlockImport(const BYTE* pData, size_t nSize)
{
    std::vector<StockKey> keys;
    const int nLines = ParseBlockImportText((const char*)pData, nSize, keys);
    if (nLines < 0 || keys.size() > (size_t)nLines)
        abort();
}

} // namespace

FUZZ_TARGET(blockimport, "file.blockimport", "file", BlockImportSeeds, RunBlockImport, NULL, NULL);

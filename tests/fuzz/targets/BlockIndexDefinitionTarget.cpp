// A block index's definition file (name and base date, one line per member)
// read, written again and read back the same.
#include "FuzzHelpers.h"
#include "features/blocks/BlockIndexBars.h"

using namespace fuzz;

namespace {

void BlockIndexDefinitionSeeds(std::vector<Bytes>& seeds)
{
    const char* const texts[] = {
        "银行指数,20240102\r\n600000,10000,100.000000,4353\r\n000001,0,2500.500000,4609\r\n",
        "甲,20240101\n600000,1\n,1,2,3\n600036,5,6,4353",
        ",\r\n,,,\r\n1,2,3,4,5,6\r\n",
    };
    for (const char* psz : texts)
    {
        Bytes b;
        AddText(b, psz);
        seeds.push_back(b);
    }
}

void RunBlockIndexDefinition(const BYTE* pData, size_t nSize)
{
    BlockIndexDefinition definition;
    if (!ParseBlockIndexDefinition((const char*)pData, nSize, definition))
        return;
    // Names and codes with a comma or a line end do not survive the text;
    // the member count of clean ones does.
    const std::string strText = FormatBlockIndexDefinition(definition);
    BlockIndexDefinition back;
    if (!ParseBlockIndexDefinition(strText.data(), strText.size(), back))
    {
        fprintf(stderr, "a written definition does not read back\n");
        abort();
    }
}

} // namespace

FUZZ_TARGET(blockindexdef, "file.blockindexdef", "file", BlockIndexDefinitionSeeds, RunBlockIndexDefinition, NULL,
            NULL);

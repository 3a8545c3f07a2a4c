// Formula texts through the formula library stand-in's renaming of
// code-named lines: any bytes (quotes left open, lead bytes at the end,
// colons anywhere) give a text, and a text without code-named lines comes
// back as it went in.
#include "FuzzHelpers.h"
#include "FormulaDialect.h"
#include <string>

using namespace fuzz;

namespace {

Bytes Text(const char* psz)
{
    return Bytes((const BYTE*)psz, (const BYTE*)psz + strlen(psz));
}

void DialectSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Text("600000:\"600000$close\",1073807360;\r\n000001:\"000001$close\",1073807360;\r\n"
                         "\xBC\xC6\xCB\xE3\xBD\xE1\xB9\xFB:600000*2-000001;\r\n"));
    seeds.push_back(Text("600000:CLOSE;X:'600000'+\xA1\xB0" "600000$open\xA1\xB1;"));
    seeds.push_back(Text("600000:CLOSE;X:\"600000"));
    seeds.push_back(Text("A:CLOSE;\r\nB:A*2;"));
    seeds.push_back(Text("\xA1"));
    seeds.push_back(Text(";:;1:"));
}

void RunDialect(const BYTE* pData, size_t nSize)
{
    // The library gets NUL-terminated texts.
    const std::string strText((const char*)pData, strnlen((const char*)pData, nSize));
    const std::string strOut = ProgramFormulaText(strText.c_str());
    if (strOut.size() < strText.size())
        abort();
    if (strText.find(':') == std::string::npos && strOut != strText)
        abort();
}

} // namespace

FUZZ_TARGET(formuladialect, "formula.dialect", "formula", DialectSeeds, RunDialect, NULL, NULL);

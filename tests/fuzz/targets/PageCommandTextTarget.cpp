// Page command texts ("code;argument"), which another program can hand to
// the main-menu page after a "?" of its address, and the flags word of a
// menu level's header: split into numbers and style bits.
#include "FuzzHelpers.h"
#include "chart/menupage/PageCommandText.h"
#include "chart/menupage/ViewMenuPage.h"
#include <string>

using namespace fuzz;

namespace {

void PageCommandSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("36;1"));
    seeds.push_back(FromText("80"));
    seeds.push_back(FromText("272;74;9;x"));
    seeds.push_back(FromText("-99999999999999999999;99999999999999999999"));
    seeds.push_back(FromText(";;;"));
    seeds.push_back(FromText("curcenvcecolrhf"));
}

void RunPageCommand(const BYTE* pData, size_t nSize)
{
    const std::string strText((const char*)pData, nSize);
    int nCode = 0, nArgument = 0;
    BOOL bArgument = FALSE;
    const BOOL bParsed = ParsePageCommandText(strText.c_str(), nCode, nArgument, bArgument);
    if (bParsed != (strText.c_str()[0] != '\0'))
        abort();
    if (!bArgument && nArgument != 0)
        abort();
    const DWORD dwStyle = CViewMenuPage::FlagsToStyle(strText.c_str());
    if (dwStyle & ~0xFF00u)
        abort();
}

} // namespace

FUZZ_TARGET(pagecommand, "text.pagecommand", "text", PageCommandSeeds, RunPageCommand, NULL, NULL);

// The expert bar's answer list as the information site serves it: lines
// split at "<br>", each line's fields, and the store and favourites texts
// made of them.
#include "FuzzHelpers.h"
#include "features/account/ExpertQaItem.h"
#include "features/account/ExpertHttp.h"

using namespace fuzz;

namespace {

void ExpertListSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("1/u1/q/e1/a1/200612111030/600000<br>2/u2/q[600000]/e2/a2/200612111031<br>"));
    seeds.push_back(FromText("3/u3/five/fields/only<br><br>/////<br>9/u/x=y\r\n/e/a/2006<br>"));
    seeds.push_back(FromText("7/U1/问题/专家/回答 <b>&amp;</b>/200612101530"));
}

void RunExpertList(const BYTE* pData, size_t nSize)
{
    CStringArray lines;
    SplitAnswerList((const char*)pData, (int)nSize, lines);
    ExpertQaItem item;
    CString strAll;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
    {
        item.ParseLine(lines[i]);
        strAll += item.GetKeyText() + item.GetAnswerText() + item.GetLineText("u1", TRUE) +
                  item.GetLineText("", FALSE) + item.BuildPostBody();
    }
    CString strServer, strObject;
    int nPort = 0;
    SplitHttpUrl(CString((const char*)pData, (int)std::min(nSize, (size_t)512)), strServer, strObject, nPort);
}

} // namespace

FUZZ_TARGET(expertlist, "answer.expertlist", "answer", ExpertListSeeds, RunExpertList, NULL, NULL);

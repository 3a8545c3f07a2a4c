// A journal of files replaced together (*.journal in the program's
// folders), as a start reads it before it finishes the change: text of
// any bytes is one whole journal or none, and a journal it reads is
// written again to the same text with the same steps.
#include "FuzzHelpers.h"
#include "base/MoveJournal.h"
#include <string>

using namespace fuzz;

namespace {

void JournalSeeds(std::vector<Bytes>& seeds)
{
    CMoveJournal journal(L"C:\\a\\b.journal");
    journal.AddMove(L"C:\\a\\InfoTree.ini.123.tmp", L"C:\\a\\InfoTree.ini");
    journal.AddMove(L"C:\\a\\\u6307\u6570.dat.new", L"C:\\a\\\u6307\u6570.dat");
    journal.AddRemove(L"C:\\a\\infopath.ini");
    journal.AddProfileWrites(L"C:\\a\\flags.tmp", L"C:\\a\\Torquelin.ini");
    const std::string strText = journal.GetText();
    seeds.push_back(Bytes(strText.begin(), strText.end()));
    const std::string strEmpty = CMoveJournal(L"").GetText();
    seeds.push_back(Bytes(strEmpty.begin(), strEmpty.end()));
}

void RunJournal(const BYTE* pData, size_t nSize)
{
    CMoveJournal journal(L"");
    const std::string strText((const char*)pData, nSize);
    if (!journal.SetText(strText))
    {
        if (!journal.GetSteps().empty())
            abort();
        return;
    }
    for (const CMoveJournal::Step& step : journal.GetSteps())
    {
        const bool bKnown = step.cKind == CMoveJournal::STEP_MOVE || step.cKind == CMoveJournal::STEP_REMOVE ||
                            step.cKind == CMoveJournal::STEP_PROFILE;
        if (!bKnown || step.strTo.empty() || step.strTo.find(L'\0') != std::wstring::npos ||
            step.strFrom.find(L'\0') != std::wstring::npos)
            abort();
    }
    // Written again: the same text.
    if (journal.GetText() != strText)
        abort();
}

} // namespace

FUZZ_TARGET(movejournal, "file.movejournal", "file", JournalSeeds, RunJournal, NULL, NULL);

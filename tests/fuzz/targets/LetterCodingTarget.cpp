// Letter texts from stored lists and page commands decoded into a record:
// any text, any length, marked or not.
#include "FuzzHelpers.h"
#include "calc/LetterCoding.h"
#include <vector>

using namespace fuzz;

namespace {

void LetterSeeds(std::vector<Bytes>& seeds)
{
    for (const char* psz : {"BGCGDG", "?A?A?A?ABG", "BGBGBGBG", "BGC", ""})
    {
        Bytes b;
        AddText(b, psz);
        seeds.push_back(b);
    }
}

void RunLetters(const BYTE* pData, size_t nSize)
{
    // The text as a caller holds it: terminated, half its length as room.
    std::vector<char> text(pData, pData + nSize);
    text.push_back('\0');
    const int nRoom = (int)(nSize / 2);
    std::vector<BYTE> out((size_t)nRoom + 1);
    const int bMarked = DecodeMarkedLetters(text.data(), (int)nSize, out.data(), nRoom);
    if (bMarked && nRoom < 4)
        abort();
    const CString again = EncodeLetters(out.data(), nRoom);
    if (again.GetLength() != 2 * nRoom)
        abort();
}

} // namespace

FUZZ_TARGET(letters, "text.letters", "text", LetterSeeds, RunLetters, NULL, NULL);

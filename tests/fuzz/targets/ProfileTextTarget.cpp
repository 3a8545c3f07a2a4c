// The profile object's reader of ini text: every answer agrees with the
// model of the system's profile functions (itself compared with the system
// on the disk road), and a change made in the text reads back and survives
// the text being written and read again.
#include "FuzzHelpers.h"
#include "ProfileModel.h"
#include "fw/ProfileText.h"

using namespace fuzz;

namespace {

void ProfileTextSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("top=1\r\n;c\r\n[ Sec A ]\r\nk1 = \"q\" \r\nnovalue\r\n;c2=3\r\nk2='x'\r\n\r\n"
                             "[sec a]\r\nk3=dup\r\n[b]c]\r\nx=1\r[num]\na=0x10\r\nb= 12abc\r\nc=-7\r\n"));
    seeds.push_back(FromText("[行情]\r\n中文键=值\r\nAbc=\"'\r\nlast=no line end"));
    seeds.push_back(FromText("[x]\n[]\n=v\n[y\nk=\n[z]]\nK=1\nk=2\n"));
}

const char* const SECTIONS[] = {"", "sec a", "x", "z]", "行情", "num", "b]c", "y"};
const char* const KEYS[] = {"k1", "x", "a", "b", "k", "K", "中文键", ";c2", "novalue", "last"};

// Bytes the model reads as another encoding (a byte-order mark) or that
// hold a NUL are no text of ours.
bool IsPlainText(const BYTE* pData, size_t nSize)
{
    if (nSize >= 2 && ((pData[0] == 0xFF && pData[1] == 0xFE) || (pData[0] == 0xFE && pData[1] == 0xFF)))
        return false;
    if (nSize >= 3 && pData[0] == 0xEF && pData[1] == 0xBB && pData[2] == 0xBF)
        return false;
    // Bytes that are no GBK text read back as other bytes through the
    // system's conversion: only text is compared.
    return memchr(pData, 0, nSize) == NULL &&
           (nSize == 0 ||
            MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, (LPCSTR)pData, (int)nSize, NULL, 0) > 0);
}

void RunProfileText(const BYTE* pData, size_t nSize)
{
    CProfileText text;
    text.Parse((const char*)pData, nSize);
    // Bytes that are no text have no one reading to agree with, and may not
    // read the same once written again (a lone lead byte before ']').
    if (!IsPlainText(pData, nSize))
        return;
    {
        ProfileModel model;
        model.Load(pData, nSize, true);
        if (model.CanAnswer())
            for (const char* pszSection : SECTIONS)
                for (const char* pszKey : KEYS)
                {
                    char szModel[512];
                    model.GetString(pszSection, pszKey, "\x01", szModel, sizeof(szModel));
                    CString strValue;
                    const BOOL bFound = text.Lookup(pszSection, pszKey, strValue);
                    const std::string strOurs = bFound ? std::string((LPCSTR)strValue).substr(0, sizeof(szModel) - 1)
                                                       : std::string("\x01");
                    if (strOurs != szModel)
                        abort();   // the reader disagrees with the system's profile functions
                }
    }
    // A change reads back, and so does the text written and read again.
    CStringArray arrSections;
    text.GetSectionNames(arrSections);
    const CString strSection = arrSections.GetSize() > 0 ? arrSections[0] : CString("new");
    text.SetString(strSection, "fuzzkey", " value ");
    text.RemoveKey(SECTIONS[1], KEYS[0]);
    CString strBack;
    if (!text.Lookup(strSection, "fuzzkey", strBack) || strBack != "value")
        abort();
    const std::string strFormatted = text.Format();
    CProfileText again;
    again.Parse(strFormatted.data(), strFormatted.size());
    if (again.Format() != strFormatted || !again.Lookup(strSection, "fuzzkey", strBack) || strBack != "value")
        abort();
}

} // namespace

FUZZ_TARGET(profiletext, "profile.text", "profile", ProfileTextSeeds, RunProfileText, NULL, NULL);

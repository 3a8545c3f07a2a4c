// The screening-condition file's header (Setting\condition.ini, an archive
// of the framework) read as the file brings it, and formula text helpers on
// bytes from outside: a counted string record within its bytes, a text
// wrapped at a byte length, and a date format checked and applied.
#include "FuzzHelpers.h"
#include "formula/ConditionFileHeader.h"
#include "formula/FormulaTextUtils.h"
#include "formula/TimeFormatText.h"
#include "fw/Archive.h"
#include "fw/MemFile.h"
#include <string.h>

using namespace fuzz;

namespace {

void HeaderSeeds(std::vector<Bytes>& seeds)
{
    ConditionFileHeader header;
    for (long lVersion : {(long)CONDITION_FILE_VERSION, 7L})
    {
        header.version = lVersion;
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            header.Serialize(ar);
            ar.Close();
        }
        const ULONGLONG nLength = file.GetLength();
        BYTE* p = file.Detach();
        seeds.push_back(Bytes(p, p + nLength));
        free(p);
    }
    Bytes longSignature;
    Add(longSignature, (long)2);
    Add(longSignature, (long)CONDITION_FILE_VERSION);
    Add(longSignature, (BYTE)0xFF);
    Add(longSignature, (WORD)0xFFFF);
    Add(longSignature, (DWORD)0x7FFFFFFF);
    seeds.push_back(longSignature);
}

void RunHeader(const BYTE* pData, size_t nSize)
{
    CMemFile file(const_cast<BYTE*>(pData), (UINT)nSize);
    CArchive ar(&file, CArchive::load);
    ConditionFileHeader header;
    try
    {
        header.Serialize(ar);
    }
    catch (CException* e)
    {
        e->Delete();
        return;
    }
    // A valid header is stored again unchanged in meaning.
    if (header.IsValid())
    {
        CMemFile again;
        CArchive out(&again, CArchive::store);
        header.Serialize(out);
        out.Close();
    }
}

void TextSeeds(std::vector<Bytes>& seeds)
{
    Bytes counted;
    Add(counted, (long)5);
    AddText(counted, "hello");
    seeds.push_back(counted);
    Bytes negative;
    Add(negative, (long)-3);
    AddText(negative, "%Y-%m-%d");
    seeds.push_back(negative);
    Bytes format;
    Add(format, (long)8);
    AddText(format, "%#d.%m.%y %% %Q\tline\r\n");
    seeds.push_back(format);
    Bytes wide;
    Add(wide, (long)2);
    AddText(wide, "\xd6\xd0\xce\xc4" "ab\xd6");
    seeds.push_back(wide);
}

void RunText(const BYTE* pData, size_t nSize)
{
    const CString strCounted = StringFromCounted(pData, nSize);
    if (strCounted.GetLength() > (int)nSize)
        abort();
    const std::string strText((const char*)pData, nSize);   // up to its first NUL, as a CString holds it
    int nLimit = nSize > 0 ? pData[0] % 40 : 0;
    CString strRest;
    const CString strTaken = WrapTextAtLength(strText.c_str(), &nLimit, &strRest);
    if (strTaken.GetLength() != nLimit)
        abort();
    const CString strFormatted = FormatTimeWithFormat(CTime(2008, 5, 6, 9, 30, 0), strText.c_str());
    if (strFormatted.GetLength() > TIME_FORMAT_MAX_TEXT)
        abort();
}

} // namespace

FUZZ_TARGET(conditionheader, "file.conditionheader", "file", HeaderSeeds, RunHeader, NULL, NULL);
FUZZ_TARGET(formulatexts, "formula.texts", "formula", TextSeeds, RunText, NULL, NULL);

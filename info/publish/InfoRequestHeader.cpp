/*
 * Fills, recognises and reads the tagged header blocks found in an item's text. The struct is
 * packed, so its memory is the stored form: ToString copies it out as it is, and IsValid can test
 * raw bytes before they are copied into a header.
 */
#include "info/publish/InfoRequestHeader.h"
#include <algorithm>
#include <cstring>

namespace {

// Nine bytes without a terminator, so it is compared and copied by size, not as a string.
const char HEADER_TAG[INFO_HEADER_TAG_SIZE] = {'M', 'Q', 'H', 'L', 'T', 0x01, 0x02, 'K', 'Q'};

CString WithoutSpaces(const char* p, int nSize)
{
    CString strText(p, nSize);
    strText.Remove(' ');
    const int nZero = strText.Find('\0');
    return nZero >= 0 ? strText.Left(nZero) : strText;
}

} // namespace

void InfoRequestHeader::Init()
{
    memcpy(szTag, HEADER_TAG, sizeof(szTag));
    cKind = INFO_HEADER_KIND_NONE;
    memset(szText1, ' ', sizeof(szText1));
    memset(szText2, ' ', sizeof(szText2));
}

void InfoRequestHeader::Set(BYTE cNewKind, const CString& strText1, const CString& strText2)
{
    // Refills both texts with spaces first, so a shorter text leaves no remains of an earlier one.
    // Longer texts are cut at the field size, which may split a double-byte character.
    Init();
    cKind = cNewKind;
    memcpy(szText1, (LPCSTR)strText1, std::min<size_t>(strText1.GetLength(), sizeof(szText1)));
    memcpy(szText2, (LPCSTR)strText2, std::min<size_t>(strText2.GetLength(), sizeof(szText2)));
}

CString InfoRequestHeader::ToString() const
{
    return CString((const char*)this, INFO_HEADER_SIZE);
}

bool InfoRequestHeader::IsValid(const void* pBytes)
{
    return pBytes != NULL && memcmp(pBytes, HEADER_TAG, sizeof(HEADER_TAG)) == 0;
}

CString InfoRequestHeader::GetText1() const
{
    return WithoutSpaces(szText1, sizeof(szText1));
}

CString InfoRequestHeader::GetText2() const
{
    return WithoutSpaces(szText2, sizeof(szText2));
}

/*
 * Builds fixed-length request packets by laying a PacketHead and further fields at set byte
 * offsets over a zeroed buffer. Each builder clears nLength first, checks its input, fills the
 * packet and sets the real length only at the end. A failure after the allocation goes through
 * Refuse, which frees the buffer. The information request also sets a server kind and turns the
 * provider's settings into an address.
 */
#include "market/InfoRequests.h"
#include "base/InfoSourceText.h"
#include "base/IniFile.h"
#include "market/FileStamp.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include <algorithm>
#include <string.h>

namespace {

// The zeros do more than clear unset fields: PutText copies no terminator, so they end and pad a
// shorter text. nSize must cover at least a PacketHead.
BYTE* NewPacket(int nSize, WORD wType, BYTE cSerial, short nCount)
{
    BYTE* p = new BYTE[nSize];
    memset(p, 0, nSize);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(p);
    pHead->wType = wType;
    pHead->cRequestIndex = cSerial;
    pHead->nCount = nCount;
    return p;
}

// Copies a text into a fixed field; false when it is longer than the field.
bool PutText(BYTE* pField, int nSize, LPCSTR lpszText)
{
    size_t nLength = lpszText != NULL ? strlen(lpszText) : 0;
    if (nLength > (size_t)nSize)
        return false;
    memcpy(pField, lpszText, nLength);
    return true;
}

// Copies by memcpy, so the offset needs no alignment for T; the caller keeps the value within the
// packet.
template <class T> void Put(BYTE* p, int nOffset, T value)
{
    memcpy(p + nOffset, &value, sizeof(T));
}

bool IsInfoServerFile(LPCSTR lpszFileName)
{
    CString strName(lpszFileName != NULL ? lpszFileName : "");
    return strName.CompareNoCase(INFO_SECRET_TREE_FILE) == 0 || strName.CompareNoCase(INFO_BASE_TREE_FILE) == 0;
}

BYTE* Refuse(BYTE* pPacket, int& nLength)
{
    delete[] pPacket;
    nLength = 0;
    return NULL;
}

} // namespace

BYTE* BuildInfoRequest(const StockKey* pKey, BYTE cSerial, int& nLength, WORD wType, LPCSTR lpszKeyFormat,
                       long lRequester, const InfoIndexRecord* pRecord, LPCSTR lpszProvider, LPCSTR lpszPathKey,
                       LPCSTR lpszFileName)
{
    nLength = 0;
    // The mask ignores the top three bits, so this is only a first sieve: 0x2501 passes here and
    // is refused by the switch's default, as are 0x0505 and 0x0506.
    if ((wType & 0x1F00) != 0x0500)
        return NULL;
    BYTE* p = NewPacket(INFO_REQUEST_LENGTH, wType, cSerial, INFO_REQUEST_COUNT);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(p);
    pHead->lRequester = lRequester;
    const bool bNoFile = lpszFileName == NULL || *lpszFileName == '\0';
    int nKind = IsInfoServerFile(lpszFileName) ? SERVER_KIND_INFO : SERVER_KIND_QUOTE;
    SetPacketServerKind(p, INFO_REQUEST_LENGTH, GetLoginTypeOfServerKind(nKind));
    const CString strSource = JoinInfoSourceText(lpszKeyFormat, lpszProvider, lpszPathKey, lpszFileName);
    CString strAddress, strLocalDir;
    switch (wType)
    {
    case 0x0501:
    case 0x0502:
        if (!ResolveInfoIndexSource(pKey, lpszKeyFormat, &strAddress, &strLocalDir, lpszProvider, lpszPathKey,
                                    lpszFileName, NULL))
            return Refuse(p, nLength);
        break;
    case 0x0503:
    case 0x0507:
        if (!ResolveInfoContentSource(pKey, pRecord, lpszKeyFormat, &strAddress, &strLocalDir, lpszProvider,
                                      lpszPathKey, lpszFileName, NULL))
            return Refuse(p, nLength);
        // For the commentary provider without a file name, the record's own connection replaces
        // the server kind set above.
        if (pRecord != NULL && bNoFile && lpszProvider != NULL && strcmp(lpszProvider, INFO_COMMENTARY_PROVIDER) == 0)
            SetPacketServerKind(p, INFO_REQUEST_LENGTH, pRecord->nConnectionId);
        if (pRecord != NULL)
        {
            // The end is start plus length: offset 1000 and length 250 give 1000 and 1250. The sum
            // is taken unsigned because signed overflow is undefined.
            Put<long>(p, INFO_REQUEST_RANGE_START, pRecord->lContentOffset);
            Put<long>(p, INFO_REQUEST_RANGE_END,
                      (long)((unsigned long)pRecord->lContentOffset + (unsigned long)pRecord->lContentLength));
        }
        break;
    case 0x0504:
        strAddress = lpszKeyFormat != NULL ? lpszKeyFormat : "";
        break;
    default:
        return Refuse(p, nLength);
    }
    // The title is cut at the field size rather than refused, and strnlen keeps the read inside
    // szTitle when it has no terminator.
    if (wType != 0x0501 && wType != 0x0502 && pRecord != NULL)
        memcpy(p + INFO_REQUEST_TITLE, pRecord->szTitle,
               strnlen(pRecord->szTitle, std::min((size_t)INFO_REQUEST_TITLE_SIZE, sizeof(pRecord->szTitle))));
    if (!PutText(p + INFO_REQUEST_ADDRESS, INFO_REQUEST_ADDRESS_SIZE, strAddress))
        return Refuse(p, nLength);
    // A user-defined item carries neither key nor source text, so an overlong source does not
    // refuse it.
    if (wType != 0x0504)
    {
        if (pKey != NULL)
            pHead->key = *pKey;
        if (!PutText(p + INFO_REQUEST_SOURCE, INFO_SOURCE_TEXT_SIZE, strSource))
            return Refuse(p, nLength);
    }
    nLength = INFO_REQUEST_LENGTH;
    return p;
}

BYTE* BuildSiteVersionRequest(LPCSTR lpszPath, BYTE cSerial, int& nLength, WORD wFileKind, int nVersionKind,
                              BOOL bReadVersion)
{
    nLength = 0;
    if (lpszPath == NULL || *lpszPath == '\0')
        return NULL;
    BYTE* p = NewPacket(SITE_VERSION_REQUEST_LENGTH, 0x0405, cSerial, SITE_VERSION_REQUEST_COUNT);
    Put<WORD>(p, SITE_VERSION_KIND, wFileKind);
    // When the kinds differ or no reading is asked for, the value stays 0, the same as for a file
    // without the key.
    if (bReadVersion && wFileKind == nVersionKind)
        Put<long>(p, SITE_VERSION_VALUE, GetIniInt(SITE_VERSION_SECTION, SITE_VERSION_KEY, 0, lpszPath));
    if (!PutText(p + SITE_VERSION_PATH, SITE_VERSION_PATH_SIZE, lpszPath))
        return Refuse(p, nLength);
    nLength = SITE_VERSION_REQUEST_LENGTH;
    return p;
}

BYTE* BuildDownloadFileRequest(LPCSTR lpszPath, BYTE cSerial, int& nLength, BOOL bSkipStamp, long lFirstValue)
{
    nLength = 0;
    const CString strPath(lpszPath != NULL ? lpszPath : "");
    const CString strName = GetFileNamePart(strPath);
    if (strName.IsEmpty())
        return NULL;
    const CString strFolder = strPath.Left(strPath.GetLength() - strName.GetLength());
    BYTE* p = NewPacket(FILE_REQUEST_LENGTH, 0x0505, cSerial, FILE_REQUEST_COUNT);
    if (!PutText(p + FILE_REQUEST_NAME, FILE_REQUEST_NAME_SIZE, strName))
        return Refuse(p, nLength);
    if (!bSkipStamp)
    {
        ReadFileStamp(p + FILE_REQUEST_STAMP, strFolder, strName, FILE_STAMP_FILE);
        Put<long>(p, FILE_REQUEST_STAMP_FLAG, 1);
    }
    // This comes after the stamp because it overwrites the stamp's first four bytes. It does not
    // touch the flag, which stays 0 with bSkipStamp.
    if (lFirstValue != 0)
        Put<long>(p, FILE_REQUEST_STAMP, lFirstValue);
    nLength = FILE_REQUEST_LENGTH;
    return p;
}

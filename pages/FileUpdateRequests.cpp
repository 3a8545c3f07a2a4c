// The settings packages and the listed files asked for at start-up.
#include "pages/FileUpdateRequests.h"
#include "pages/LoginStringLists.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "fw/File.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"

namespace {

// Byte offsets and sizes of two request layouts and of the stored DLL header. The fields fit the
// packet lengths exactly: the name at 24 plus 256 bytes ends at 280, where the 4-byte kind brings
// the total to 284. In the listed request the name at 36 plus 256 ends at 292, and the body length
// 272 is 292 less 20.
enum
{
    UPDATE_COUNT_VALUE = 33,
    UPDATE_VERSION = 20,
    UPDATE_NAME = 24,
    NAME_SIZE = 256,
    UPDATE_KIND = 280,
    LISTED_BODY_LENGTH = 272,
    LISTED_VALUE = 20,
    LISTED_VERSION = 24,
    LISTED_NAME = 36,
    STORED_HEADER_SIZE = 285,
    STORED_HEADER_VERSION = 20,
};

// The settings packages in the order they are asked for.
const int kPackageKinds[] = { SYSPATH_SELFBLOCK, SYSPATH_SETTING, SYSPATH_SELFDIR, SYSPATH_FACE,
                              SYSPATH_SPLITDIR, SYSPATH_SPLITRESTOREDIR, SYSPATH_SPLITSETTING, SYSPATH_EXTERNDLL };

// Copies at most 256 bytes and writes no terminator. A shorter name ends in zeros only because the
// callers clear the packet first; a name of 256 bytes or more fills the field without one.
void PutName(BYTE* p, const CString& strName)
{
    const int nCopy = strName.GetLength() < NAME_SIZE ? strName.GetLength() : NAME_SIZE;
    memcpy(p, (LPCSTR)strName, (size_t)nCopy);
}

// Takes over pPacket: it is either freed here or handed on through packets, whose receiver must
// free it with delete[]. Both arrays grow together, so lengths[i] belongs to packets[i].
void Append(CPtrArray& packets, CDWordArray& lengths, BYTE* pPacket, int nLength, int nLinkId)
{
    if (pPacket == NULL || nLength <= 0)
    {
        delete[] pPacket;
        return;
    }
    SetPacketServerKind(pPacket, nLength, nLinkId);
    packets.Add(pPacket);
    lengths.Add((DWORD)nLength);
}

} // namespace

BYTE* BuildFileUpdateRequest(WORD wType, BYTE cSerial, short& nLength, const CString& strName,
                             const CString& strFolder, int nFolderKind)
{
    long lVersion = GetIniInt("LastUpdated", strName, 0, GetAppProfilePath());
    // The profile may still hold a version for a file that has since been deleted; reporting 0
    // keeps the request from claiming a copy that is not there.
    if (::GetFileAttributesA(strFolder + strName) == INVALID_FILE_ATTRIBUTES)
        lVersion = 0;
    nLength = FILE_UPDATE_REQUEST_LENGTH;
    BYTE* p = new BYTE[FILE_UPDATE_REQUEST_LENGTH];
    memset(p, 0, FILE_UPDATE_REQUEST_LENGTH);
    PacketHead head = {};
    head.wType = wType;
    head.cRequestIndex = cSerial;
    head.nCount = UPDATE_COUNT_VALUE;
    memcpy(p, &head, sizeof(head));
    memcpy(p + UPDATE_VERSION, &lVersion, sizeof(lVersion));
    PutName(p + UPDATE_NAME, strName);
    long lKind = nFolderKind;
    memcpy(p + UPDATE_KIND, &lKind, sizeof(lKind));
    return p;
}

void BuildPackageUpdateRequests(BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, int nLinkId)
{
    const CString strSetting = GetSysPath(SYSPATH_SETTING);
    for (int nKind : kPackageKinds)
    {
        short nLength = 0;
        BYTE* p = BuildFileUpdateRequest(FILE_UPDATE_REQUEST, cSerial, nLength, GetSelfSettingsZipName(nKind),
                                         strSetting, nKind);
        Append(packets, lengths, p, nLength, nLinkId);
    }
}

// The file is read as a 4-byte length, that many bytes, then a 285-byte header with the version at
// offset 20. With a length of 1000 the header starts at 1004 and the version lies at 1024.
long GetStoredDllVersion(const CString& strName)
{
    if (strName.GetLength() < 4 || strName.Right(4).CompareNoCase(".dll") != 0)
        return 0;
    CFile file;
    if (!file.Open(GetSysPath(SYSPATH_EXTERNDLL) + strName, CFile::modeRead | CFile::shareDenyNone))
        return 0;
    const ULONGLONG nSize = file.GetLength();
    long lHalf = 0;
    // The length comes from the file itself, so zero, negative or larger than the file is rejected
    // before it is used to seek.
    if (file.Read(&lHalf, sizeof(lHalf)) != sizeof(lHalf) || lHalf <= 0 || (ULONGLONG)lHalf > nSize)
        return 0;
    file.Seek(lHalf, CFile::current);
    BYTE header[STORED_HEADER_SIZE];
    if (file.Read(header, sizeof(header)) != sizeof(header))
        return 0;
    long lVersion;
    memcpy(&lVersion, header + STORED_HEADER_VERSION, sizeof(lVersion));
    return lVersion;
}

BYTE* BuildDllFileRequest(const CString& strName, short& nLength, WORD wValue, long lRequester)
{
    nLength = 0;
    // An empty name leaves nLength at 0 and returns NULL, a pair that Append drops without adding
    // an entry.
    if (strName.IsEmpty())
        return NULL;
    BYTE* p = new BYTE[LISTED_FILE_REQUEST_LENGTH];
    memset(p, 0, LISTED_FILE_REQUEST_LENGTH);
    PacketHead head = {};
    head.wType = LISTED_FILE_REQUEST;
    head.lRequester = lRequester;
    head.nCount = LISTED_BODY_LENGTH;
    memcpy(p, &head, sizeof(head));
    memcpy(p + LISTED_VALUE, &wValue, sizeof(wValue));
    const long lVersion = GetStoredDllVersion(strName);
    memcpy(p + LISTED_VERSION, &lVersion, sizeof(lVersion));
    PutName(p + LISTED_NAME, strName);
    nLength = LISTED_FILE_REQUEST_LENGTH;
    return p;
}

void BuildLoginFileRequests(CPtrArray& packets, CDWordArray& lengths, int nLinkId, WORD wValue, long lRequester)
{
    const CStringArray& files = DataSourceStringList();
    for (INT_PTR i = 0; i < files.GetSize(); i++)
    {
        CString strName = files[i];
        // "a.dll:3" asks for "a.dll", and a text without a colon is used whole. A text that starts
        // with a colon gives an empty name and therefore no request.
        const int nColon = strName.Find(':');
        if (nColon >= 0)
            strName = strName.Left(nColon);
        short nLength = 0;
        BYTE* p = BuildDllFileRequest(strName, nLength, wValue, lRequester);
        Append(packets, lengths, p, nLength, nLinkId);
    }
}

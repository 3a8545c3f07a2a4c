/*
 * Builds and sends the server's packets, splits received content blocks and supplies small lookups
 * for the dialogs. A state change passes through two layers: its payload is built first, then
 * SendInfoPacket wraps it in the packet head and hands it to the active child frame. The builders
 * report refusal with an empty vector, which the senders turn into 0. ParseInfoContent is the
 * receiving side and works from the end of the block towards its start. Nothing is kept here
 * between calls.
 */
#include "info/publish/InfoItemOperations.h"
#include "base/IniFile.h"
#include "fw/ProfileBatch.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <cstring>

std::vector<BYTE> BuildInfoPacket(short nType, const void* pPayload, int nLength)
{
    std::vector<BYTE> packet;
    if (pPayload == NULL || nLength <= 0)
        return packet;
    // Rounds up to the next multiple of 8: 13 bytes become 16, and 264 stay 264. The sum is done
    // in 64 bits so that a length near the int limit cannot overflow before the check below.
    const long long nPadded = ((long long)nLength + 7) / 8 * 8;
    if (nPadded + INFO_PACKET_HEAD_SIZE > 0x7FFFFFFFLL)
        return packet;
    packet.assign((size_t)(INFO_PACKET_HEAD_SIZE + nPadded), 0);
    memcpy(&packet[0], &nType, sizeof(nType));
    // The length stored is the one before padding, so the fill can be told from the payload.
    const long lLength = nLength;
    memcpy(&packet[4], &lLength, sizeof(lLength));
    const short nCount = -1;
    memcpy(&packet[16], &nCount, sizeof(nCount));
    memcpy(&packet[INFO_PACKET_HEAD_SIZE], pPayload, (size_t)nLength);
    return packet;
}

int SendInfoPacket(short nType, const void* pPayload, int nLength)
{
    const std::vector<BYTE> packet = BuildInfoPacket(nType, pPayload, nLength);
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (packet.empty() || pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return 0;
    return pFrame->SendPacket(packet.data(), (int)packet.size(), 0, 1);
}

std::vector<BYTE> BuildInfoStateChange(const InfoItem* pItem, int nIndex, int nValue)
{
    std::vector<BYTE> payload;
    if (pItem == NULL || nIndex < 0)
        return payload;
    payload.assign(INFO_STATE_PAYLOAD_SIZE, 0);
    // Value and index take 4 bytes each and the item 256, which gives the 264 of the payload.
    const long lValue = nValue, lIndex = nIndex;
    memcpy(&payload[0], &lValue, 4);
    memcpy(&payload[4], &lIndex, 4);
    memcpy(&payload[8], pItem, sizeof(InfoItem));
    return payload;
}

int SendInfoStateChange(const InfoItem* pItem, int nIndex, int nValue)
{
    const std::vector<BYTE> payload = BuildInfoStateChange(pItem, nIndex, nValue);
    if (payload.empty())
        return 0;
    return SendInfoPacket(INFO_PACKET_STATE, payload.data(), (int)payload.size());
}

// Peels the block from its end: first the name entries, then the CR LF, then the tagged headers;
// what remains in front is the text. The array is touched only with a shown item, and the headers
// are looked for only when both outputs are given. A header that is not found leaves its output as
// the caller passed it.
int ParseInfoContent(const InfoItem* pShown, const BYTE* pContent, int nLength, CString& strText,
                     AttachmentRecordArray& arrAttachments, InfoRequestHeader* pCredit, InfoRequestHeader* pEditor)
{
    if (pContent == NULL || nLength <= 0)
        return 0;
    strText = CString((const char*)pContent, nLength);
    long long n = nLength;
    if (pShown != NULL)
    {
        // Records from an earlier item are freed here, so pointers to them must not be used after
        // the call.
        FreeAttachmentRecords(arrAttachments);
        long lCount = pShown->lIndexNumber != 0 ? pShown->lSlots[0] : pShown->GetAttachmentCount();
        // A count from the server outside 0..5 names no attachments.
        if (lCount < 0 || lCount > INFO_MAX_ATTACHMENTS)
            lCount = 0;
        // The names take the last 82 bytes each. With 1000 bytes and two attachments n is 836, and
        // the entries start at 836 and 918. Without attachments n stays the whole length.
        n = (long long)nLength - (long long)INFO_NAME_ENTRY_SIZE * lCount;
        if (lCount > 0 && n > 0)
        {
            strText = CString((const char*)pContent, (int)n) + "\r\n";
            for (int i = 0; i < (int)lCount; i++)
            {
                AttachmentRecord* pRecord = AttachmentRecord::Create(0, NULL);
                if (pRecord == NULL)
                    break;
                const char* pName = (const char*)pContent + n + (long long)i * INFO_NAME_ENTRY_SIZE;
                pRecord->SetName(CString(pName, (int)strnlen(pName, ATTACHMENT_NAME_SIZE)));
                pRecord->dwId = (DWORD)pShown->lSlots[i];
                // Numbers start at 1, so the first record gets 0x81: number 1 with the not-fetched
                // bit. The data is still to come, hence the size of 0 above.
                pRecord->cFlags = (BYTE)((i + 1) | ATTACHMENT_NOT_FETCHED);
                arrAttachments.Add(pRecord);
            }
        }
    }
    if (pCredit == NULL || pEditor == NULL)
        return 1;
    // Steps over the CR LF that closes the text part. With n at 836 the end is 834, and the last
    // header would occupy bytes 764 to 833. When the names leave nothing in front, the whole
    // length is used instead.
    long long nEnd = n > 0 ? n - 2 : (long long)nLength - 2;
    while (nEnd >= INFO_HEADER_SIZE)
    {
        const BYTE* pBlock = pContent + nEnd - INFO_HEADER_SIZE;
        if (!InfoRequestHeader::IsValid(pBlock))
            break;
        // The kind byte follows the tag directly. A tagged block of another kind is stored nowhere
        // but is still taken off the text. Of two blocks of one kind, the one nearer the start
        // wins, as it is copied later.
        const BYTE cKind = pBlock[INFO_HEADER_TAG_SIZE];
        if (cKind == INFO_HEADER_KIND_CREDIT)
            memcpy(pCredit, pBlock, INFO_HEADER_SIZE);
        else if (cKind == INFO_HEADER_KIND_EDITOR)
            memcpy(pEditor, pBlock, INFO_HEADER_SIZE);
        nEnd -= INFO_HEADER_SIZE;
    }
    // Replaces the text set above, so the headers and the final CR LF are gone from it. With
    // nothing left in front, the earlier text stays.
    if (nEnd > 0)
        strText = CString((const char*)pContent, (int)nEnd);
    return 1;
}

CString FormatInfoTitleLine(const InfoItem& item)
{
    return FormatInfoItemCaption(item);
}

CString GetReviewStateText(long lFlags)
{
    return (lFlags & INFO_FLAG_REVIEWED) != 0 ? "已审核" : "未审核";
}

CString GetValidityStateText(long lFlags)
{
    return (lFlags & INFO_FLAG_VOIDED) != 0 ? "已作废" : "";
}

CString GetReturnStateText(long lFlags)
{
    return (lFlags & INFO_FLAG_RETURNED) != 0 ? "已退回" : "";
}

long PickStarGrade(long lWord)
{
    if (lWord == 0)
    {
        CUserServiceInfo* pService = GetUserServiceInfo();
        lWord = pService != NULL ? (long)pService->m_dwRights : 0;
    }
    return GetStarKey(lWord);
}

long HighestLowBit(long lValue)
{
    // Bits above 0x00400000 are ignored: 0x00800028 gives 0x20. The loop ends when the bit is
    // shifted out to 0.
    for (long lBit = 0x00400000; lBit != 0; lBit >>= 1)
        if ((lValue & lBit) != 0)
            return lBit;
    return 0;
}

CString GetStarGradeName(long lGrade, const IdNameItemMap& grades)
{
    IdNameItem item;
    return grades.Lookup((int)PickStarGrade(lGrade), item) ? item.name : CString();
}

CString GetIdName(int nId, const IdNameItemMap& map)
{
    IdNameItem item;
    return map.Lookup(nId, item) ? item.name : CString();
}

void WriteServiceTreeIni(const IdNameItemMap& columns)
{
    if (columns.GetCount() == 0)
        return;
    const CString strFile = GetSysPath(SYSPATH_SETTING) + "ServiceTree.ini";
    CProfileBatch batch;   // the columns written in one replacement of the file
    WriteIniString("资讯类别", NULL, NULL, strFile);
    // The map's own order is not defined, so it is scanned once per position to write the lines by
    // ascending item id. A column whose id lies outside 0 to count - 1 is not written.
    for (int nPosition = 0; nPosition < (int)columns.GetCount(); nPosition++)
    {
        POSITION pos = columns.GetStartPosition();
        while (pos != NULL)
        {
            int nKey = 0;
            IdNameItem item;
            columns.GetNextAssoc(pos, nKey, item);
            if (item.id != nPosition)
                continue;
            CString strKey, strValue;
            strKey.Format("%d", nKey);
            // The doubled percent sign leaves a literal %s in the file: key 12 gives
            // "12\12;12\%s".
            strValue.Format("%d\\%d;%d\\%%s", nKey, nKey, nKey);
            WriteIniString("资讯类别", strKey, strValue, strFile);
        }
    }
}

namespace {

// The default value of the key as a terminated registry string.
bool ReadDefaultString(HKEY hRoot, const CString& strKey, CString& strValue)
{
    HKEY hKey = NULL;
    if (RegOpenKeyExA(hRoot, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    char szValue[1024] = {};
    DWORD dwType = 0, dwSize = sizeof(szValue) - 1;
    const LONG lResult = RegQueryValueExA(hKey, NULL, NULL, &dwType, (BYTE*)szValue, &dwSize);
    RegCloseKey(hKey);
    // The registry does not guarantee a terminator on stored strings, so one is demanded as the
    // last byte counted. The size test comes first because a size of 0 would index before the
    // buffer. Values over 1023 bytes already fail in the query.
    if (lResult != ERROR_SUCCESS || dwType != REG_SZ || dwSize == 0 || szValue[dwSize - 1] != '\0')
        return false;
    strValue = szValue;
    return true;
}

} // namespace

// Follows the registry in two steps: the extension's default value names a file type, and that
// type's shell key lists verbs. The first verb containing "open" that has a usable command ends
// the search with 1. A name without a dot, an unregistered extension or a type without a shell key
// gives 0.
int HasOpenCommandForFile(const CString& strName)
{
    const int nDot = strName.ReverseFind('.');
    if (nDot < 0)
        return 0;
    const CString strExtension = strName.Mid(nDot);
    CString strType;
    if (!ReadDefaultString(HKEY_CLASSES_ROOT, strExtension, strType) || strType.IsEmpty())
        return 0;
    HKEY hShell = NULL;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, strType + "\\shell", 0, KEY_READ, &hShell) != ERROR_SUCCESS)
        return 0;
    int nResult = 0;
    char szVerb[256];
    for (DWORD i = 0; nResult == 0; i++)
    {
        // Set again on each pass because the call overwrites it with the length of the name it
        // returned.
        DWORD dwLength = sizeof(szVerb);
        if (RegEnumKeyExA(hShell, i, szVerb, &dwLength, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        CString strVerb(szVerb);
        strVerb.MakeLower();
        // A verb counts if "open" occurs anywhere in it. The lowered copy serves this test alone;
        // the key path below uses the name as enumerated.
        if (strVerb.Find("open") < 0)
            continue;
        CString strCommand;
        // More than two characters are required, so a command of just a pair of quotes does not
        // count.
        if (ReadDefaultString(HKEY_CLASSES_ROOT, strType + "\\shell\\" + szVerb + "\\command", strCommand) &&
            strCommand.GetLength() > 2)
            nResult = 1;
    }
    RegCloseKey(hShell);
    return nResult;
}

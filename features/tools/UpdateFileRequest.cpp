/*
 * Builds and reads the fixed-offset packets that fetch update files. BuildUpdateFileRequest fills
 * one request, JoinUpdateRequests packs several into one composite, and ReadUpdateFileAnswer
 * checks a reply and points into it. Fields are moved with memcpy because the offsets need not be
 * aligned for their types.
 */
#include "features/tools/UpdateFileRequest.h"
#include <algorithm>
#include "market/PacketHead.h"

void BuildUpdateFileRequest(const CString& strName, DWORD dwRequesterKey, BYTE (&request)[UPDATE_FILE_REQUEST_SIZE])
{
    memset(request, 0, sizeof(request));
    const WORD wType = UPDATE_FILE_PACKET;
    const WORD wFollowing = UPDATE_FILE_REQUEST_SIZE - 20;
    memcpy(request, &wType, sizeof(wType));
    memcpy(request + 4, &dwRequesterKey, sizeof(dwRequesterKey));
    memcpy(request + 16, &wFollowing, sizeof(wFollowing));
    // A longer name is cut at 256 bytes, which fills the packet exactly (32 + 256 = 288) and
    // leaves no NUL after it.
    const int nName = std::min(strName.GetLength(), (int)UPDATE_FILE_NAME_SIZE);
    memcpy(request + UPDATE_FILE_NAME_AT, (LPCSTR)strName, (size_t)nName);
}

bool JoinUpdateRequests(const std::vector<CByteArray*>& parts, CByteArray& composite)
{
    composite.RemoveAll();
    const size_t n = parts.size();
    // The count is stored as a signed 16-bit value, hence the limit of 0x7FFF.
    if (n == 0 || n > 0x7FFF)
        return false;
    // Two 288-byte requests need 18 + 4 for the head and length table, then 576 for the parts: 598
    // bytes.
    size_t nTotal = 18 + 2 * n;
    for (const CByteArray* pPart : parts)
    {
        if (pPart == NULL || pPart->GetSize() <= 0 || pPart->GetSize() > 0xFFFF)
            return false;
        nTotal += (size_t)pPart->GetSize();
    }
    composite.SetSize((INT_PTR)nTotal);
    BYTE* p = composite.GetData();
    memset(p, 0, nTotal);
    const WORD wType = PACKET_COMPOSITE;
    const short nParts = (short)n;
    memcpy(p, &wType, sizeof(wType));
    p[3] = 1;
    memcpy(p + 16, &nParts, sizeof(nParts));
    size_t nAt = 18 + 2 * n;
    for (size_t i = 0; i < n; i++)
    {
        const WORD wLength = (WORD)parts[i]->GetSize();
        memcpy(p + 18 + 2 * i, &wLength, sizeof(wLength));
        memcpy(p + nAt, parts[i]->GetData(), wLength);
        nAt += wLength;
    }
    return true;
}

UpdateAnswerResult ReadUpdateFileAnswer(const BYTE* pPacket, long lLength, UpdateFileAnswer& answer)
{
    answer.dwRequesterKey = 0;
    answer.pData = NULL;
    answer.dwLength = 0;
    answer.strSetupDigest.Empty();
    WORD wType = 0;
    if (pPacket == NULL || lLength < 20)
        return UPDATE_ANSWER_NOT_FILE;
    memcpy(&wType, pPacket, sizeof(wType));
    if (wType != UPDATE_FILE_PACKET)
        return UPDATE_ANSWER_NOT_FILE;
    memcpy(&answer.dwRequesterKey, pPacket + 4, sizeof(answer.dwRequesterKey));
    if (answer.dwRequesterKey == 0)
        return UPDATE_ANSWER_NO_KEY;
    if (lLength < UPDATE_FILE_DATA_AT)
        return UPDATE_ANSWER_EMPTY;
    // One character that is not a hexadecimal digit means no digest is declared; the file's data
    // is still read.
    const char* pDigest = (const char*)pPacket + UPDATE_FILE_DIGEST_AT;
    bool bDigest = true;
    for (int i = 0; i < UPDATE_FILE_DIGEST_SIZE && bDigest; i++)
        bDigest = isxdigit((unsigned char)pDigest[i]) != 0;
    if (bDigest)
        answer.strSetupDigest = CString(pDigest, UPDATE_FILE_DIGEST_SIZE);
    DWORD dwLength = 0;
    memcpy(&dwLength, pPacket + UPDATE_FILE_LENGTH_AT, sizeof(dwLength));
    // The length was checked to be at least 280 above, so the subtraction cannot go negative. A
    // 300-byte packet can declare at most 20 bytes.
    if (dwLength == 0 || (unsigned long)(lLength - UPDATE_FILE_DATA_AT) < dwLength)
        return UPDATE_ANSWER_EMPTY;
    // Not a copy: the pointer is good only as long as the caller keeps the packet.
    answer.pData = pPacket + UPDATE_FILE_DATA_AT;
    answer.dwLength = dwLength;
    return UPDATE_ANSWER_OK;
}

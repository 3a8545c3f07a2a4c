/*
 * Turns template values into service packets and answer packets into a map of columns. Outgoing,
 * FormatServiceText makes the text, BuildServiceRequest puts the body header before it and
 * WrapServiceRequest adds the packet head. Incoming, LocateServiceBody checks the framing,
 * CheckServicePacket decides where the text starts and ParseServiceAnswer splits it into the map.
 * Both directions share one body header layout. The map owns heap arrays, so its user calls
 * FreeServiceAnswerMap when done.
 */
#include "market/UserServiceCodec.h"
#include "base/SysPath.h"
#include <stdlib.h>

namespace
{
DWORD ReadLE32(const BYTE* p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

// The answer header mixes byte orders: LocateServiceBody reads bytes 4-7 with this as a length,
// while ServiceCheckWord reads the same bytes little-endian.
DWORD ReadBE32(const BYTE* p)
{
    return ((DWORD)p[0] << 24) | ((DWORD)p[1] << 16) | ((DWORD)p[2] << 8) | (DWORD)p[3];
}

DWORD RotateLeft(DWORD dw, int n)
{
    return (dw << n) | (dw >> (32 - n));
}

// A template part as it goes on the wire: CR LF pairs removed, single-byte
// commas made separators (double-byte characters left whole).
CString TemplateText(const CString& strPart)
{
    CString strText(strPart);
    strText.Replace("\r\n", "");
    CString strOut;
    LPCSTR p = strText;
    int nLength = strText.GetLength();
    for (int i = 0; i < nLength; i++)
    {
        // The pair is copied whole, so a trail byte is never tested as a comma. A lead byte that
        // ends the text is handled as a single byte.
        if (::IsDBCSLeadByte((BYTE)p[i]) && i + 1 < nLength)
        {
            strOut.AppendChar(p[i]);
            strOut.AppendChar(p[++i]);
        }
        else
            strOut.AppendChar(p[i] == ',' ? (char)SERVICE_FIELD_SEPARATOR : p[i]);
    }
    return strOut;
}
} // namespace

void FreeServiceAnswerMap(ServiceAnswerMap& map)
{
    for (POSITION pos = map.GetStartPosition(); pos != NULL;)
    {
        CString strKey;
        CObject* pValue = NULL;
        map.GetNextAssoc(pos, strKey, pValue);
        delete pValue;
    }
    map.RemoveAll();
}

// The array still belongs to the map, so callers must not delete it. The unchecked cast relies on
// the map holding only CStringArray objects, as ParseServiceAnswer stores them.
CStringArray* GetServiceColumn(const ServiceAnswerMap& map, LPCSTR lpszColumn)
{
    CObject* pValue = NULL;
    if (!map.Lookup(lpszColumn, pValue))
        return NULL;
    return static_cast<CStringArray*>(pValue);
}

int SplitToArray(const CString& strText, CStringArray& arrParts, const CString& strSeparator)
{
    if (strText.IsEmpty() || strSeparator.IsEmpty())
        return 0;
    arrParts.RemoveAll();
    int nStart = 0;
    int nFound;
    while ((nFound = strText.Find(strSeparator, nStart)) >= 0)
    {
        arrParts.Add(strText.Mid(nStart, nFound - nStart));
        nStart = nFound + strSeparator.GetLength();
    }
    // With the separator ";", "a;;b;" gives "a", "" and "b": an empty part in the middle counts,
    // one at the end does not.
    if (nStart < strText.GetLength())
        arrParts.Add(strText.Mid(nStart));
    return (int)arrParts.GetSize();
}

int BuildServiceRequest(short nFunction, const CString& strText, CByteArray& arrRequest, DWORD dwCaller)
{
    int nTextLength = strText.GetLength();
    arrRequest.SetSize(sizeof(ServiceBodyHeader) + nTextLength);
    ServiceBodyHeader header;
    memset(&header, 0, sizeof(header));
    header.cVersion = 1;
    header.wOne = 1;
    header.nFunction = nFunction;
    header.dwCaller = dwCaller;
    header.dwTextLength = (DWORD)nTextLength;
    memcpy(arrRequest.GetData(), &header, sizeof(header));
    memcpy(arrRequest.GetData() + sizeof(header), (LPCSTR)strText, nTextLength);
    return (int)arrRequest.GetSize();
}

int WrapServiceRequest(const CByteArray& arrRequest, CByteArray& arrPacket, long lRequester)
{
    int nRequest = (int)arrRequest.GetSize();
    int nTotal = SERVICE_PACKET_HEAD_SIZE + nRequest;
    arrPacket.SetSize(nTotal);
    ServicePacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = PACKET_USER_SERVICE;
    head.lRequester = lRequester;
    // The word wraps for long packets, and lRequestLength keeps the full size: a request of 70000
    // bytes makes 70024 in total, stored here as 4488.
    head.wTotalLength = (WORD)nTotal;
    head.lRequestLength = nRequest;
    memcpy(arrPacket.GetData(), &head, sizeof(head));
    if (nRequest > 0)
        memcpy(arrPacket.GetData() + sizeof(head), arrRequest.GetData(), nRequest);
    return nTotal;
}

bool FormatServiceText(const CStringArray& arrValues, LPCSTR lpszTemplate, CString& strText)
{
    CStringArray arrParts;
    int nParts = SplitString(lpszTemplate != NULL ? lpszTemplate : "", "%", arrParts);
    int nValues = (int)arrValues.GetSize();
    // Part 0 is the text before the first placeholder, so n values need at least n + 1 parts; this
    // also keeps arrParts[i + 1] in range below.
    if (nValues == 0 || nValues >= nParts)
        return false;

    strText = TemplateText(arrParts[0]);
    for (int i = 0; i < nValues; i++)
    {
        const CString& strValue = arrValues[i];
        if (strValue.Find((char)SERVICE_FIELD_SEPARATOR) >= 0)
        {
            strText.Empty();
            return false;
        }
        // Each later part starts with its placeholder letter. For "a=%d,b=%s" with the values "7"
        // and "x,y" the parts are "a=", "d,b=" and "s", and the result is "a=7", a separator,
        // "b=x,y".
        const CString& strPart = arrParts[i + 1];
        char chLetter = strPart.IsEmpty() ? '\0' : (char)tolower((BYTE)strPart[0]);
        CString strConverted;
        switch (chLetter)
        {
        case 'd':
            strConverted.Format("%d", atoi(strValue.IsEmpty() ? "0" : (LPCSTR)strValue));
            break;
        case 's':
            strConverted = strValue;
            break;
        case 'c':
            strConverted = CString(strValue.IsEmpty() ? '0' : strValue[0], 1);
            break;
        case 'f':
            strConverted.Format("%f", atof(strValue));
            break;
        default:
            continue;   // an unknown letter adds nothing
        }
        strText += strConverted;
        strText += TemplateText(strPart.Mid(1));
    }
    return true;
}

int BuildServiceRequestFromTemplate(const CStringArray& arrValues, LPCSTR lpszTemplate, CByteArray& arrPacket,
                                    long lRequester, short nFunction)
{
    CString strText;
    if (!FormatServiceText(arrValues, lpszTemplate, strText))
        return 0;
    CByteArray arrRequest;
    BuildServiceRequest(nFunction, strText, arrRequest);
    return WrapServiceRequest(arrRequest, arrPacket, lRequester);
}

// Bytes 0-3 take no part. With bytes 4-7 as 00 00 00 13 and 8-11 zero, w1 is 0x13000000, and its
// rotation by 19 gives the check word 0x00009800.
DWORD ServiceCheckWord(const BYTE* pHeader16)
{
    DWORD w1 = ReadLE32(pHeader16 + 4);
    DWORD w2 = ReadLE32(pHeader16 + 8);
    return RotateLeft(w2, 25) ^ RotateLeft(w1, 19);
}

int CheckServicePacket(ServiceAnswerMap& map, const BYTE* pBytes, int nLength, CString& strError)
{
    const BYTE* p = NULL;
    int n = 0;
    const int nResult = LocateServiceBody(pBytes, nLength, &p, &n, strError);
    if (nResult != 0)
        return nResult;
    ServiceBodyHeader header;
    memcpy(&header, p, sizeof(header));
    if (header.nFunction == SERVICE_FUNCTION_VERIFY)
    {
        // This is 547 bytes into the body. The stated text length is not used for this kind of
        // answer: everything from there on is text, at least one byte.
        const int nVerifyAt = SERVICE_VERIFY_TEXT_OFFSET - SERVICE_ANSWER_HEAD_SIZE;
        if (n <= nVerifyAt)
        {
            strError = "验证(-30000)长度错误";
            return -10;
        }
        return ParseServiceAnswer(map, &header, (const char*)p + nVerifyAt, n - nVerifyAt, strError);
    }
    // The stated text must lie inside the bytes received.
    const int nTextAt = (int)sizeof(ServiceBodyHeader);
    // LocateServiceBody guarantees n >= 19, so the difference can't be negative. The unsigned
    // comparison refuses huge lengths, and accepted ones fit the int cast below.
    if (header.dwTextLength > (DWORD)(n - nTextAt))
    {
        strError = "数据包Packet数据长度错误";
        return -5;
    }
    return ParseServiceAnswer(map, &header, (const char*)p + nTextAt, (int)header.dwTextLength, strError);
}

// On success *ppBody points into pBytes, so it is valid only as long as that buffer; on failure
// neither output is written.
int LocateServiceBody(const BYTE* pBytes, int nLength, const BYTE** ppBody, int* pnBody, CString& strError)
{
    if (pBytes == NULL || nLength < 0)
        nLength = 0;
    const BYTE* p = pBytes;
    int n = nLength;
    if (n >= 4 && memcmp(p, "2003", 4) == 0)
    {
        if (n < 8)
            return -1;
        if ((long)ReadLE32(p + 4) != (long)n - 8)
        {
            strError = "Worning!!!!";
            return -2;
        }
        p += 8;
        n -= 8;
    }
    if (n < SERVICE_ANSWER_HEAD_SIZE)
    {
        strError = "数据Tcp头长度错误";
        return -3;
    }
    if (ReadLE32(p + 12) != ServiceCheckWord(p))
    {
        strError = "数据头校验错误";
        return -4;
    }
    const int nBodyAt = SERVICE_ANSWER_HEAD_SIZE;
    const int nTextAt = nBodyAt + (int)sizeof(ServiceBodyHeader);
    // The body header must be there as well as stated.
    if (ReadBE32(p + 4) < sizeof(ServiceBodyHeader) || n < nTextAt)
    {
        strError = "数据包Packet数据长度错误";
        return -5;
    }
    *ppBody = p + nBodyAt;
    *pnBody = n - nBodyAt;
    return 0;
}

int ParseServiceAnswer(ServiceAnswerMap& map, const ServiceBodyHeader* pHeader, const char* pText, int nTextLength,
                       CString& strError)
{
    CStringArray arrFields;
    CString strText = pText != NULL && nTextLength > 0 ? CString(pText, nTextLength) : CString();
    int nFields = SplitToArray(strText, arrFields, CString((char)SERVICE_FIELD_SEPARATOR, 1));
    if (nFields < 2)
    {
        if (nFields == 1)
            strError = arrFields[0];
        return -99;
    }
    // The fields are the column count, the row count, the column names, then the values row by
    // row. The fields 2, 1, a, b, x, y give column a with x and column b with y.
    int nColumns = atoi(arrFields[0]);
    int nRows = atoi(arrFields[1]);
    if (nColumns < 1)
    {
        strError = "行列返回错误！";
        return -1;
    }
    // Names and rows make nRows + 1 groups of nColumns; in the example (6 - 2) / 2 = 2 = 1 + 1.
    // The division drops a remainder, and the wide type keeps nRows + 1 from overflowing.
    if ((long long)((nFields - 2) / nColumns) != (long long)nRows + 1)
    {
        strError = "行列返回错误！";
        return -99;
    }
    for (int j = 0; j < nColumns && 2 + j < nFields; j++)
    {
        CObject* pOld = NULL;
        // SetAt replaces only the pointer, so an array left from an earlier answer has to be
        // deleted first. Columns this answer doesn't name stay in the map.
        if (map.Lookup(arrFields[2 + j], pOld))
            delete pOld;
        map.SetAt(arrFields[2 + j], new CStringArray);
    }
    for (int k = 1; k <= nRows; k++)
    {
        for (int j = 0; j < nColumns; j++)
        {
            int nAt = 2 + nColumns * k + j;
            if (nAt >= nFields || 2 + j >= nFields)
                continue;
            CStringArray* pValues = GetServiceColumn(map, arrFields[2 + j]);
            if (pValues != NULL)
                pValues->Add(arrFields[nAt]);
        }
    }
    // The table is parsed before the result is looked at, because a failed answer can carry its
    // message in the column error_info.
    if (pHeader == NULL || pHeader->lResult == 0)
        return 0;
    CStringArray* pInfo = GetServiceColumn(map, "error_info");
    if (pInfo != NULL && pInfo->GetSize() > 0)
        strError = pInfo->GetAt(0);
    return pHeader->lResult;
}

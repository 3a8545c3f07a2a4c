/*
 * Turns template values into request bytes and cuts answer texts into parts. A request passes
 * through FormatInfoServiceText, BuildInfoServiceRequest and WrapServiceFrame in that order, and
 * an empty text or a size of 0 tells the caller that the step gave nothing to send. The two
 * splitters step over double-byte characters as a whole, so a trail byte that equals the separator
 * does not cut a character in half.
 */
#include "features/account/InfoServiceText.h"
#include "datastore/DataBuffer.h"
#include "market/UserServiceCodec.h"

namespace {

// Copies the bytes into the buffer, resized and zeroed; false when no
// memory could be had.
bool FillBuffer(CDataBuffer& buffer, const CByteArray& bytes)
{
    const int nSize = (int)bytes.GetSize();
    if (buffer.Allocate(nSize) == NULL)
        return false;
    memset(buffer.m_pData, 0, (size_t)nSize);
    memcpy(buffer.m_pData, bytes.GetData(), (size_t)nSize);
    return true;
}

} // namespace

CString FormatInfoServiceText(LPCSTR lpszTemplate, const CStringArray& arrValues)
{
    CString strText;
    if (!FormatServiceText(arrValues, lpszTemplate, strText))
        strText.Empty();
    return strText;
}

CString InfoValue(int nValue)
{
    CString strValue;
    strValue.Format("%d", nValue);
    return strValue;
}

CString InfoValue(char cValue)
{
    return CString(cValue, 1);
}

CString InfoValue(float fValue)
{
    CString strValue;
    strValue.Format("%f", (double)fValue);
    return strValue;
}

int BuildInfoServiceRequest(const CString& strText, short nFunction, long lCaller, CDataBuffer& buffer)
{
    if (strText.IsEmpty())
        return 0;
    CByteArray bytes;
    BuildServiceRequest(nFunction, strText, bytes, (DWORD)lCaller);
    // 0 stands for a failed allocation as well as for an empty text.
    return FillBuffer(buffer, bytes) ? buffer.m_nSize : 0;
}

int WrapServiceFrame(const CDataBuffer& inner, CDataBuffer& frame, long lCaller)
{
    CByteArray request;
    // An inner buffer without data is wrapped as an empty request, not refused.
    if (inner.m_pData != NULL && inner.m_nSize > 0)
    {
        request.SetSize(inner.m_nSize);
        memcpy(request.GetData(), inner.m_pData, (size_t)inner.m_nSize);
    }
    CByteArray bytes;
    WrapServiceRequest(request, bytes, lCaller);
    return FillBuffer(frame, bytes) ? frame.m_nSize : 0;
}

int SplitOnce(const CString& strText, CString& strFirst, CString& strRest, const CString& strSeparator)
{
    if (strText.IsEmpty() || strSeparator.IsEmpty())
        return 0;
    LPCSTR p = strText;
    const int nLength = strText.GetLength();
    const int nSeparator = strSeparator.GetLength();
    for (int i = 0; i < nLength; i++)
    {
        // Splitting "a=b=c" at "=" gives "a" and "b=c". The length test keeps memcmp inside the
        // text when the separator is longer than what is left.
        if (i + nSeparator <= nLength && memcmp(p + i, (LPCSTR)strSeparator, (size_t)nSeparator) == 0)
        {
            strFirst = strText.Left(i);
            strRest = strText.Mid(i + nSeparator);
            return 1;
        }
        // A GBK trail byte can be 0x7C, the code of '|', so it must be skipped together with its
        // lead byte.
        if (::IsDBCSLeadByte((BYTE)p[i]) && i + 1 < nLength)
            i++;
    }
    strFirst = strText;
    strRest.Empty();
    return 1;
}

int SplitFields(const CString& strText, char cSeparator, CStringArray& arrParts, bool bDropEmpty)
{
    if (strText.IsEmpty())
        return 0;
    arrParts.RemoveAll();
    LPCSTR p = strText;
    const int nLength = strText.GetLength();
    int nStart = 0;
    for (int i = 0; i < nLength; i++)
    {
        if (p[i] == cSeparator)
        {
            // "a,,b" gives "a", "" and "b", or just "a" and "b" with bDropEmpty.
            if (!bDropEmpty || i > nStart)
                arrParts.Add(CString(p + nStart, i - nStart));
            nStart = i + 1;
        }
        else if (::IsDBCSLeadByte((BYTE)p[i]) && i + 1 < nLength)
            i++;
    }
    // After a closing separator nStart equals nLength, so "a," gives one piece.
    if (nStart < nLength)
        arrParts.Add(CString(p + nStart, nLength - nStart));
    return (int)arrParts.GetSize();
}

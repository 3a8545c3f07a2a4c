/*
 * Builds the packet in one zero-filled buffer, so head bytes that are not written stay 0 and the
 * text's terminator is already there; the length at 16 leaves that terminator out.
 */
#include "features/infopublish/ServiceTextRequest.h"
#include "info/publish/InfoMaintAnswer.h"
#include <cstring>

std::vector<BYTE> MakeServiceTextRequest(LPCSTR lpszVerb, const CString& strDefault, DWORD dwRequester)
{
    const CString strText = CString("Action=") + lpszVerb + "\r\n" + strDefault;
    const long lLength = strText.GetLength();
    std::vector<BYTE> packet(20 + (size_t)lLength + 1, 0);
    const WORD wType = INFO_ANSWER_SERVICE_TEXT;
    memcpy(&packet[0], &wType, 2);
    memcpy(&packet[4], &dwRequester, 4);
    memcpy(&packet[16], &lLength, 4);
    memcpy(&packet[20], (LPCSTR)strText, (size_t)lLength);
    return packet;
}

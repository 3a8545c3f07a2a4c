/*
 * Decodes the length and kind at the front of a frame and decides whether such a frame may come
 * now. The length counts the kind byte too, so a stated 1 means an empty body.
 */
#include "WireFrameHead.h"
#include "WireProtocol.h"

DWORD WireFrameHeadLength(const BYTE* pHead)
{
    return (DWORD)pHead[0] | ((DWORD)pHead[1] << 8) | ((DWORD)pHead[2] << 16) | ((DWORD)pHead[3] << 24);
}

WireHeadCheck CheckWireFrameHead(const BYTE* pHead, bool bLoggingIn, BYTE& cKind, int& nBodyLength)
{
    const DWORD dwLength = WireFrameHeadLength(pHead);
    if (dwLength < 1 || dwLength > WIRE_MAX_FRAME)
        return WIRE_HEAD_BAD_LENGTH;
    const int nBody = (int)dwLength - 1;
    if (bLoggingIn && nBody > (pHead[4] == WIRE_LOGIN_OK ? WIRE_MAX_LOGIN_ANSWER : WIRE_MAX_LOGIN_FRAME))
        return WIRE_HEAD_TOO_LARGE_NOW;
    cKind = pHead[4];
    nBodyLength = nBody;
    return WIRE_HEAD_OK;
}

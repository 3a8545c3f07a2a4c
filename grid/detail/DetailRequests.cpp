/*
 * Builds request packets byte by byte in fresh heap buffers, with PutHead filling the first 20
 * bytes and each maker the rest.
 */
#include "grid/detail/DetailRequests.h"
#include "base/AddressField.h"

namespace {

void PutHead(BYTE* p, WORD wType, BYTE cIndex, const void* pRequester, const StockKey& key, short nAt16)
{
    memcpy(p, &wType, 2);
    p[2] = cIndex;
    p[3] = 0;
    // The requester's address travels as a 4-byte field, whatever the pointer size.
    const DWORD dwRequester = AddressToField32(pRequester);
    memcpy(p + 4, &dwRequester, 4);
    memcpy(p + 8, &key, 8);
    memcpy(p + 16, &nAt16, 2);
    memset(p + 18, 0, 2);
}

} // namespace

BYTE* MakeKeyRequest(WORD wType, BYTE cIndex, const void* pRequester, const StockKey& key)
{
    BYTE* p = new BYTE[DETAIL_KEY_REQUEST_SIZE];
    PutHead(p, wType, cIndex, pRequester, key, 1);
    memcpy(p + 20, &key, 8);
    return p;
}

BYTE* MakeBarRequest(BYTE cIndex, const void* pRequester, const StockKey& key, const PeriodRequest& block)
{
    BYTE* p = new BYTE[DETAIL_BAR_REQUEST_SIZE];
    PutHead(p, DETAIL_REQ_BARS, cIndex, pRequester, key, 3);
    memcpy(p + 20, &block, 20);
    // new BYTE[] leaves memory uninitialised, so the last 4 of the 44 bytes are cleared
    // explicitly.
    memset(p + 40, 0, 4);
    return p;
}

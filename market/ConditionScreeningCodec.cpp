/*
 * Builds condition requests and unpacks the stock keys of their answers. Fields are moved with
 * memcpy, so the packet buffers need no particular alignment.
 */
#include "market/ConditionScreeningCodec.h"
#include <string.h>

void BuildConditionRequest(BYTE abRequest[CONDITION_REQUEST_SIZE], LPCSTR lpszCondition, BYTE cSerial,
                           DWORD dwRequester)
{
    memset(abRequest, 0, CONDITION_REQUEST_SIZE);
    const WORD wType = CONDITION_PACKET_TYPE;
    memcpy(abRequest, &wType, sizeof(wType));
    abRequest[2] = cSerial;
    memcpy(abRequest + 4, &dwRequester, sizeof(dwRequester));
    const WORD wLength = CONDITION_REQUEST_SIZE;
    memcpy(abRequest + 16, &wLength, sizeof(wLength));
    // A name of 32 bytes or more fills the field and leaves no terminator in it.
    if (lpszCondition != NULL)
        memcpy(abRequest + CONDITION_NAME_OFFSET, lpszCondition, strnlen(lpszCondition, CONDITION_NAME_SIZE));
}

int ReadConditionAnswerKeys(const BYTE* pAnswer, size_t nSize, std::vector<StockKey>& keys)
{
    if (pAnswer == NULL || nSize < CONDITION_ANSWER_LENGTH_OFFSET + sizeof(long))
        return 0;
    long lLength = 0;
    memcpy(&lLength, pAnswer + CONDITION_ANSWER_LENGTH_OFFSET, sizeof(lLength));
    if (lLength < 4)
        return 0;
    const size_t nClaimed = (size_t)(lLength - 4) / sizeof(StockKey);
    // The size test keeps the unsigned subtraction from wrapping when the answer ends before
    // offset 56. For example, a length of 28 claims (28 - 4) / 8 = 3 keys, but an answer of 75
    // bytes holds (75 - 56) / 8 = 2, so two are read.
    const size_t nPresent = nSize > CONDITION_ANSWER_KEYS_OFFSET ? (nSize - CONDITION_ANSWER_KEYS_OFFSET) / sizeof(StockKey) : 0;
    const size_t nCount = nClaimed < nPresent ? nClaimed : nPresent;
    for (size_t i = 0; i < nCount; i++)
    {
        StockKey key;
        memcpy(&key, pAnswer + CONDITION_ANSWER_KEYS_OFFSET + i * sizeof(StockKey), sizeof(key));
        keys.push_back(key);
    }
    return (int)nCount;
}

// The server screening packets (type 0x0408): the 64-byte condition request
// and the keys of its answer. The answer's int32 at offset 48 claims a
// length L of the block at offset 52 (4 bytes, then the 8-byte stock keys
// from offset 56, (L - 4) / 8 of them); only whole keys inside the bytes
// that arrived are read, whatever L claims (a negative L or one below 4:
// none).
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include <vector>

enum
{
    CONDITION_PACKET_TYPE = 0x0408,
    CONDITION_REQUEST_SIZE = 64,
    CONDITION_NAME_OFFSET = 24,
    CONDITION_NAME_SIZE = 32,
    CONDITION_ANSWER_LENGTH_OFFSET = 48,
    CONDITION_ANSWER_KEYS_OFFSET = 56,
};

// Fills the 64 bytes of a request for the condition (its name cut to 32
// bytes, NUL-padded) with the serial and the requester.
void BuildConditionRequest(BYTE abRequest[CONDITION_REQUEST_SIZE], LPCSTR lpszCondition, BYTE cSerial,
                           DWORD dwRequester);

// The keys of an answer of nSize bytes, appended in order; their number.
int ReadConditionAnswerKeys(const BYTE* pAnswer, size_t nSize, std::vector<StockKey>& keys);

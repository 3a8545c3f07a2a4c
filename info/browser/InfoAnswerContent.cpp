// The content of an information answer, bounds-checked.
#include "info/browser/InfoAnswerContent.h"
#include "base/InfoIndexAnswer.h"
#include <string.h>

const BYTE* GetInfoAnswerContent(const BYTE* pPacket, int nLength, int& nContent)
{
    nContent = 0;
    if (pPacket == NULL || nLength < INFO_ANSWER_DATA_OFFSET)
        return NULL;
    long lStated = 0;
    memcpy(&lStated, pPacket + INFO_ANSWER_LENGTH_OFFSET, sizeof(lStated));
    // The subtraction cannot go negative after the check above. With 500 bytes received, 500 - 420
    // leaves 80: a stated 80 is accepted, 81 refused.
    if (lStated < 0 || lStated > nLength - INFO_ANSWER_DATA_OFFSET)
        return NULL;
    nContent = (int)lStated;
    return pPacket + INFO_ANSWER_DATA_OFFSET;
}

// The load figures of a login answer and the wait they give.
#include "datastore/ServerLoad.h"

#include <string.h>

BOOL ParseServerLoad(const BYTE* pAnswer, int nLength, ServerLoad& load)
{
    // Zeroed ahead of the checks, so a caller that gets FALSE holds zeros and not stale figures.
    memset(&load, 0, sizeof(load));
    // With a 4-byte long the answer needs 24 + 4 x 6 = 48 bytes; this bound also covers the status
    // word and the text length read next.
    if (pAnswer == NULL || nLength < LOGIN_LOAD_OFFSET + (int)sizeof(load.lFigures[0]) * SERVER_LOAD_FIGURES)
        return FALSE;
    WORD wStatus = 0;
    int nTextLength = 0;
    memcpy(&wStatus, pAnswer + LOGIN_STATUS_OFFSET, sizeof(wStatus));
    memcpy(&nTextLength, pAnswer + LOGIN_TEXT_LENGTH_OFFSET, sizeof(nTextLength));
    if ((wStatus & LOGIN_STATUS_LOAD) == 0 || nTextLength != 0)
        return FALSE;
    for (int i = 0; i < SERVER_LOAD_FIGURES; i++)
    {
        int nValue = 0;
        memcpy(&nValue, pAnswer + LOGIN_LOAD_OFFSET + i * (int)sizeof(nValue), sizeof(nValue));
        load.lFigures[i] = nValue;
    }
    return TRUE;
}

int ServerLoadScore(long lCur, long lMax)
{
    if (lCur <= 0)
        return 0;
    if (lMax <= 0)
        lMax = SERVER_LOAD_DEFAULT_MAX;
    // Holds the score at 100: Cur 7000 with Max 6000 gives 100, not 116.
    if (lCur >= lMax)
        lMax = lCur;
    // 64 bits: Cur x 100 never overflows.
    return (int)((long long)lCur * 100 / lMax);
}

int ServerLoadDelay(long lCur, long lMax)
{
    const int nScore = ServerLoadScore(lCur, lMax);
    // The wait jumps at the threshold: score 49 gives 0, 50 gives 1000 ms, 4500 of 6000 (75) gives
    // 1500 ms, and 2000 ms is the longest.
    return nScore < 50 ? 0 : nScore * 20;
}

CString FormatServerLoad(const ServerLoad& load)
{
    CString strText;
    strText.Format("Cur:%d Max:%d Delay:%d Err:%d CPU:%d MEM:%d", (int)load.lFigures[0], (int)load.lFigures[1],
                   (int)load.lFigures[2], (int)load.lFigures[3], (int)load.lFigures[4], (int)load.lFigures[5]);
    return strText;
}

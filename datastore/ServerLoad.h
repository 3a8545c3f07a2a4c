// ServerLoad: the load figures a server puts in its login answer when it is
// asked to be measured (the distribution tool's site test), and the wait
// the test gives a measured server before it settles on it.
#pragma once
#include "fw/afx.h"

enum
{
    // Status word of the login answer (u16 at 10): the answer carries load
    // figures.
    LOGIN_STATUS_LOAD = 0x0800,
    LOGIN_STATUS_OFFSET = 10,
    LOGIN_TEXT_LENGTH_OFFSET = 20,
    // The six int32 figures follow the (empty) text at 24.
    LOGIN_LOAD_OFFSET = 24,
    SERVER_LOAD_FIGURES = 6,
    // Figures in their order.
    SERVER_LOAD_CUR = 0,
    SERVER_LOAD_MAX = 1,
    // The Max taken when the server states none.
    SERVER_LOAD_DEFAULT_MAX = 6000,
};

struct ServerLoad
{
    long lFigures[SERVER_LOAD_FIGURES];   // Cur, Max, Delay, Err, CPU, MEM
};

// Reads the figures of a login answer of nLength bytes: FALSE unless the
// status word has LOGIN_STATUS_LOAD, the answer carries no items (text
// length 0) and all six figures lie within the bytes.
BOOL ParseServerLoad(const BYTE* pAnswer, int nLength, ServerLoad& load);
// The score Cur x 100 / Max (Max 6000 when 0 or less, Cur when Cur is not
// below it), and the wait it gives: 0 under 50, else score x 20 ms.
int ServerLoadScore(long lCur, long lMax);
int ServerLoadDelay(long lCur, long lMax);
// "Cur:%d Max:%d Delay:%d Err:%d CPU:%d MEM:%d".
CString FormatServerLoad(const ServerLoad& load);

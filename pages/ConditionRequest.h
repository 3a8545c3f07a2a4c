// The server screening request (type 0x0408) of a named condition: the
// 系统选股 window asks for each condition the user picks, and the page
// frame asks for the system stock pool (27190) the same way.
#pragma once
#include "fw/afxwin.h"
#include "market/ConditionScreeningCodec.h"

class CKqChildFrame;

// Builds the 64-byte request (a new serial, the requester, the name cut to
// 32 bytes) and sends it through the page frame to the quote server (flag
// 1). Nothing without a frame. When given, abSent receives the request as
// sent. 1 when sent, else 0.
int SendConditionRequest(CKqChildFrame* pFrame, LPCSTR lpszCondition, DWORD dwRequester,
                         BYTE* abSent = NULL);

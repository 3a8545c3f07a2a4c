// The content that an information answer (0x0502 to 0x0507) carries: its
// length at 416 and its bytes from 420.
#pragma once
#include "fw/afx.h"

// The content of a packet of nLength bytes; NULL (nContent 0) when the
// packet is shorter than 420 bytes or its stated length is negative or
// runs past the bytes that came: such an answer is ignored whole.
const BYTE* GetInfoAnswerContent(const BYTE* pPacket, int nLength, int& nContent);

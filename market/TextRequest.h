// The text request (0x0506) of the information tree: a packet header whose
// unit count u is ceil((n + 9) / 8) for a text of n bytes, a 32-bit value,
// the 32-bit text length and the text, zero-filled to 20 + 8 u bytes. The
// routing byte, requester, stock key and option stay zero for the caller.
#pragma once
#include "fw/afx.h"

enum
{
    PACKET_TEXT_REQUEST = 0x0506,
};

// A new packet (delete[] it after sending) and its size in nSize; null
// when the text is too long for a 16-bit size.
BYTE* BuildTextRequest(LPCSTR lpszText, BYTE cSerial, WORD& nSize, long lValue);

// The fields of an answer or a push, read from their bytes at any alignment
// (the caller has checked that they lie inside the packet).
#pragma once
#include "fw/afx.h"
#include <cstring>

namespace packetfields {

inline long Long(const BYTE* p)
{
    long l;
    memcpy(&l, p, 4);
    return l;
}

inline DWORD Dword(const BYTE* p)
{
    DWORD dw;
    memcpy(&dw, p, 4);
    return dw;
}

inline short Short(const BYTE* p)
{
    short n;
    memcpy(&n, p, 2);
    return n;
}

} // namespace packetfields

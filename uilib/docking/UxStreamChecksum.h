// CUxStreamChecksum: the checksum of a stream kept in the registry: four
// 32-bit lanes taking the bytes in turn, each mixed as h = (h << 4) + b
// with the top nibble folded back.
#pragma once
#include "fw/afxwin.h"

class CUxStreamChecksum
{
public:
    CUxStreamChecksum() { Reset(); }
    void Reset();
    void Add(const BYTE* p, size_t n);
    // The lanes 0 to 3, each as four upper-case hex bytes from the most
    // significant, separated by spaces (47 characters).
    CString Text() const;

private:
    int m_nLane;
    DWORD m_lanes[4];
};

// SerialFileHeader: the 16-byte header in front of an object kept alone in
// a file (four int32 words, written as 0 and 1 and two reserved words that
// stay 0; no reader looks at them).
#pragma once
#include "fw/afx.h"

class CArchive;

class SerialFileHeader
{
public:
    SerialFileHeader() : m_lWord0(0), m_lWord1(1), m_lReserved2(0), m_lReserved3(0) {}

    // The four words in order; reading past the end throws the archive's
    // end-of-file exception.
    void Serialize(CArchive& ar);

    LONG m_lWord0;
    LONG m_lWord1;
    LONG m_lReserved2;
    LONG m_lReserved3;
};

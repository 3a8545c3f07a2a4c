// Setting\UniteAnalyseColName.def, the linked analysis window's column set
// in the framework's archive form (little-endian): int32 count, then per
// column an int16 id and the title as an archived string (length 1 byte
// below 255; else 0xFF and 16 bits below 0xFFFE; else 0xFF, 0xFFFF and 32
// bits; then the GBK bytes). Reading checks every count and length against
// the bytes there: a damaged file is refused as a whole.
#pragma once
#include "fw/afx.h"
#include <string>
#include <vector>

class UniteColumnFile
{
public:
    struct Column
    {
        short nId;
        std::string strTitle;
    };

    static std::string Encode(const std::vector<Column>& columns);
    // False (and nothing in columns) for a damaged image.
    static bool Decode(const BYTE* pData, size_t nSize, std::vector<Column>& columns);

    // The file written whole under a temporary name that then replaces it
    // in one step; false on failure (the old file then stays).
    static bool Save(LPCSTR lpszPath, const std::vector<Column>& columns);
    // False for a missing, unreadable or damaged file.
    static bool Load(LPCSTR lpszPath, std::vector<Column>& columns);
};

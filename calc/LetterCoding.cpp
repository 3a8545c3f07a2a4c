/*
 * Turns each byte into two characters, low digit first, and back. Encoding works on signed bytes,
 * so the digits of values from 0x80 up are zero or negative and fall on or before 'A'; decoding
 * recombines them modulo 256. The marked variants put four marker bytes in front and check for
 * them.
 */
#include "calc/LetterCoding.h"
#include <string.h>
#include <vector>

namespace {

const BYTE MARKER = 0xFE;
const int MARKER_LENGTH = 4;

} // namespace

CString EncodeLetters(const void* pData, int nLength)
{
    if (pData == NULL || nLength <= 0)
        return CString();
    const signed char* pBytes = static_cast<const signed char*>(pData);
    std::vector<char> text((size_t)nLength * 2 + 1, '\0');
    for (int i = 0; i < nLength; i++)
    {
        // 0x25 is 37: remainder 5 gives 'F', quotient 2 gives 'C'. 0xFE is -2: remainder -2 gives
        // '?', quotient 0 gives 'A'.
        const int v = pBytes[i];
        text[(size_t)i * 2] = (char)('A' + v % 16);
        text[(size_t)i * 2 + 1] = (char)('A' + v / 16);
    }
    return CString(text.data());
}

CString EncodeMarkedLetters(const void* pData, int nLength)
{
    if (pData == NULL || nLength < 0)
        nLength = 0;
    std::vector<BYTE> block((size_t)nLength + MARKER_LENGTH, 0);
    memset(block.data(), MARKER, MARKER_LENGTH);
    if (nLength > 0)
        memcpy(block.data() + MARKER_LENGTH, pData, (size_t)nLength);
    return EncodeLetters(block.data(), (int)block.size());
}

void DecodeLetters(const char* pszText, int nTextLength, void* pOut, int nOutSize)
{
    if (pszText == NULL || pOut == NULL || nOutSize <= 0)
        return;
    BYTE* pBytes = static_cast<BYTE*>(pOut);
    int i = 0;
    for (; 2 * i < nTextLength; i++)
    {
        if (pszText[2 * i] == '\0' || i >= nOutSize)
            break;
        // An odd length pairs the last character with the text's NUL.
        const int c1 = (unsigned char)pszText[2 * i];
        const int c2 = 2 * i + 1 < nTextLength ? (unsigned char)pszText[2 * i + 1] : 0;
        // The two 'A' offsets add 65 + 16 * 65 = 1105, which is 81 modulo 256. For "?A": 63 + 1040
        // - 81 = 1022, whose low byte is 0xFE.
        pBytes[i] = (BYTE)((c1 + 16 * c2 - 81) & 0xFF);
    }
    pBytes[i] = 0;
}

int DecodeMarkedLetters(const char* pszText, int nTextLength, void* pOut, int nOutSize)
{
    DecodeLetters(pszText, nTextLength, pOut, nOutSize);
    if (pszText == NULL || pOut == NULL || nOutSize < MARKER_LENGTH)
        return 0;
    const BYTE* pBytes = static_cast<const BYTE*>(pOut);
    // The marker stays in the output, so the record itself begins at byte 4 of pOut.
    for (int i = 0; i < MARKER_LENGTH; i++)
        if (pBytes[i] != MARKER)
            return 0;
    return 1;
}

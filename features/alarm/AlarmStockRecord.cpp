/*
 * Keeps one stock's alarm limits and converts them to and from the byte form of the alarm file.
 * AppendTo and ReadFrom must name the fields in the same order and widths, since the bytes carry
 * no field tags. Reading moves a shared position forward through small bounds-checked steps, and
 * the first step that fails ends the record. Stocks are compared through one packed number, so
 * bytes after a code's first zero do not matter.
 */
#include "features/alarm/AlarmStockRecord.h"
#include <string.h>

namespace {

template <class T>
void AppendValue(std::string& strOut, const T& value)
{
    strOut.append((const char*)&value, sizeof(value));
}

template <class T>
BOOL ReadValue(const BYTE* pData, int nSize, int* pnPos, T& value)
{
    // The remaining size is compared by subtraction, so a position near the end cannot overflow as
    // position plus size could.
    if (*pnPos < 0 || nSize - *pnPos < (int)sizeof(T))
        return FALSE;
    memcpy(&value, pData + *pnPos, sizeof(T));
    *pnPos += (int)sizeof(T);
    return TRUE;
}

// The archive's string: a length byte, or 0xFF and a 16-bit length, or
// 0xFF, 0xFFFF and a 32-bit length; 0xFF, 0xFFFE first marks 2-byte
// characters. The first six characters are kept.
BOOL ReadArchiveCode(const BYTE* pData, int nSize, int* pnPos, char (&szCode)[6])
{
    BOOL bWide = FALSE;
    BYTE cLength = 0;
    if (!ReadValue(pData, nSize, pnPos, cLength))
        return FALSE;
    unsigned long ulLength = cLength;
    if (cLength == 0xFF)
    {
        WORD wLength = 0;
        if (!ReadValue(pData, nSize, pnPos, wLength))
            return FALSE;
        // The marker 0xFFFE is followed by a fresh length in the same scheme: bytes FF FE FF 06
        // announce six 2-byte characters, so 12 bytes of text follow.
        if (wLength == 0xFFFE)
        {
            bWide = TRUE;
            if (!ReadValue(pData, nSize, pnPos, cLength))
                return FALSE;
            ulLength = cLength;
            if (cLength == 0xFF)
            {
                if (!ReadValue(pData, nSize, pnPos, wLength))
                    return FALSE;
                ulLength = wLength;
            }
            else
                wLength = 0;
        }
        else
            ulLength = wLength;
        if (wLength == 0xFFFF)
        {
            DWORD dwLength = 0;
            if (!ReadValue(pData, nSize, pnPos, dwLength))
                return FALSE;
            ulLength = dwLength;
        }
    }
    unsigned long ulBytes = bWide ? ulLength * 2 : ulLength;
    // The limit on the character count also rejects lengths whose doubling above could have
    // wrapped, so a wrapped byte count is never used.
    if (ulLength > 0x7FFFFFFF / 2 || (unsigned long)(nSize - *pnPos) < ulBytes)
        return FALSE;
    memset(szCode, 0, sizeof(szCode));
    for (unsigned long i = 0; i < ulLength && i < 6; i++)
    {
        // For wide text the low byte of each character is taken. Characters after the sixth are
        // not stored, but the position still moves past them to reach the next field.
        const BYTE* p = pData + *pnPos + (bWide ? i * 2 : i);
        szCode[i] = (char)p[0];
    }
    *pnPos += (int)ulBytes;
    return TRUE;
}

} // namespace

unsigned long long AlarmKeyValue(const StockKey& key)
{
    unsigned long long v = key.wMarketType;
    // The market word fills bits 0 to 15 and code byte i starts at bit 16 + 8 * i, so six bytes
    // end exactly at bit 63.
    for (int i = 0; i < 6 && key.szCode[i] != '\0'; i++)
        v |= (unsigned long long)(BYTE)key.szCode[i] << (16 + 8 * i);
    return v;
}

AlarmStockRecord::AlarmStockRecord() : dUpper(0), dLower(0), lHigh(0), lLow(0), lLastVolume(-1)
{
    memset(&key, 0, sizeof(key));
}

void AlarmStockRecord::Init(const StockKey& stock, double dPrice, double dBand, long lRefPrice)
{
    key = stock;
    // At a price of 10 and a band of 0.05 the limits are 10.5 and 9.5.
    dUpper = dPrice * (1.0 + dBand);
    dLower = dPrice - dPrice * dBand;
    lHigh = lRefPrice;
    lLow = lRefPrice;
    lLastVolume = -1;
}

BOOL AlarmStockRecord::IsStock(const StockKey& other) const
{
    return AlarmKeyValue(key) == AlarmKeyValue(other);
}

void AlarmStockRecord::AppendTo(std::string& strOut) const
{
    char szCode[7];
    StockCodeText(key, szCode);
    BYTE cLength = (BYTE)strlen(szCode);
    AppendValue(strOut, cLength);
    strOut.append(szCode, cLength);
    AppendValue(strOut, key.wMarketType);
    AppendValue(strOut, dUpper);
    AppendValue(strOut, dLower);
    // The long values are narrowed to int32_t so that each takes four bytes in the file whatever
    // the size of long.
    int32_t n = (int32_t)lHigh;
    AppendValue(strOut, n);
    n = (int32_t)lLow;
    AppendValue(strOut, n);
    n = (int32_t)lLastVolume;
    AppendValue(strOut, n);
}

// Fields are filled as they are read, so after FALSE the record may be partly overwritten and
// should be dropped.
BOOL AlarmStockRecord::ReadFrom(const BYTE* pData, int nSize, int* pnPos)
{
    int32_t nHigh = 0, nLow = 0, nVolume = 0;
    if (!ReadArchiveCode(pData, nSize, pnPos, key.szCode) ||
        !ReadValue(pData, nSize, pnPos, key.wMarketType) ||
        !ReadValue(pData, nSize, pnPos, dUpper) || !ReadValue(pData, nSize, pnPos, dLower) ||
        !ReadValue(pData, nSize, pnPos, nHigh) || !ReadValue(pData, nSize, pnPos, nLow) ||
        !ReadValue(pData, nSize, pnPos, nVolume))
        return FALSE;
    lHigh = nHigh;
    lLow = nLow;
    lLastVolume = nVolume;
    return TRUE;
}

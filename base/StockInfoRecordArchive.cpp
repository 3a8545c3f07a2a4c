// The archive form of the 72-byte stock record, as page files keep it.
#include "base/StockInfoRecord.h"

void StockInfoRecord::Serialize(CArchive& ar, int nVersion)
{
    if (ar.IsStoring())
    {
        char szCode[7];
        ar << (LONG)lValue;
        ar << (LONG)lKindWord;
        ar << (WORD)key.wMarketType;
        ar << CString(StockCodeText(key, szCode));
        // The name goes out as 32 raw bytes without a length, so a full, unterminated name
        // survives.
        ar.Write(szName, sizeof(szName));
        if (nVersion > 0)
        {
            for (int i = 0; i < 12; i++)
                ar << awValues[i];
        }
        return;
    }
    LONG lFirst = 0, lSecond = 0;
    WORD wType = 0;
    CString strCode;
    char szNameIn[sizeof(szName)];
    ar >> lFirst;
    ar >> lSecond;
    ar >> wType;
    ar >> strCode;
    // CArchive::Read reports a short read through its count and does not throw, so the check is
    // made here.
    if (ar.Read(szNameIn, sizeof(szNameIn)) != sizeof(szNameIn))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    WORD awIn[12] = {};
    // Version 0 data has no such words, and reading them would consume whatever follows in the
    // archive.
    if (nVersion > 0)
    {
        for (int i = 0; i < 12; i++)
            ar >> awIn[i];
    }
    // Only a record read whole replaces the old one.
    lValue = lFirst;
    lKindWord = lSecond;
    key.wMarketType = wType;
    SetStockCode(key, strCode);
    memcpy(szName, szNameIn, sizeof(szName));
    // For version 0 the record keeps the values it already had.
    if (nVersion > 0)
        memcpy(awValues, awIn, sizeof(awValues));
}

/*
 * Turns the editor's texts into 40-byte day records and wraps finished records in an upload
 * packet. BuildRecord converts the texts and BuildPacket copies record bytes unchanged behind a
 * 26-byte head. An empty vector is BuildPacket's only sign of refusal. No state is kept between
 * calls.
 */
#include "features/download/DayRecordUpload.h"
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

const WORD UPLOAD_TYPE = 0x0403;

// A value as an int32: out of range or not a number gives 0.
long ToLong(double d)
{
    // The negated range also catches NaN, which fails both comparisons; casting such a value to
    // long would be undefined.
    if (!(d > -2147483648.0 && d < 2147483648.0))
        return 0;
    return (long)d;
}

long RoundPrice(LPCSTR lpszText, long lUnit)
{
    const double d = atof(lpszText != NULL ? lpszText : "") * lUnit;
    // Negative values are mirrored so that halves round away from zero: 1.5 gives 2 and -1.5 gives
    // -2.
    return ToLong(d >= 0 ? floor(d + 0.5) : -floor(-d + 0.5));
}

void Put(BYTE* p, long l)
{
    memcpy(p, &l, sizeof(l));
}

} // namespace

void DayRecordUpload::BuildRecord(LPCSTR lpszDate, LPCSTR lpszOpen, LPCSTR lpszHigh, LPCSTR lpszLow,
                                  LPCSTR lpszClose, LPCSTR lpszVolume, LPCSTR lpszAmount, long lPriceUnit,
                                  BYTE (&record)[RECORD_SIZE])
{
    memset(record, 0, sizeof(record));
    Put(record + 0, atol(lpszDate != NULL ? lpszDate : ""));
    Put(record + 4, RoundPrice(lpszOpen, lPriceUnit));
    Put(record + 8, RoundPrice(lpszHigh, lPriceUnit));
    Put(record + 12, RoundPrice(lpszLow, lPriceUnit));
    Put(record + 16, RoundPrice(lpszClose, lPriceUnit));
    // Amount is stored before volume, the reverse of the parameters: 1234567 becomes 1234.
    Put(record + 20, ToLong(atof(lpszAmount != NULL ? lpszAmount : "") * 0.001));
    Put(record + 24, ToLong(atof(lpszVolume != NULL ? lpszVolume : "")));
}

WORD DayRecordUpload::FlagOfKind(int nKind)
{
    switch (nKind)
    {
    case 109:
        return 192;
    case 110:
        return 48;
    case 111:
        return 16;
    default:
        return 0;
    }
}

std::vector<BYTE> DayRecordUpload::BuildPacket(int nKind, const StockKey& key, const BYTE* pRecords, int nCount,
                                               DWORD dwRequester)
{
    const WORD wFlag = FlagOfKind(nKind);
    // The division comes first: 32767 / 40 is 819, times 8 allows 6552 records, which fits the
    // int16 count.
    if (wFlag == 0 || pRecords == NULL || nCount <= 0 || nCount > 0x7FFF / RECORD_SIZE * 8)
        return std::vector<BYTE>();
    const DWORD dwLength = (DWORD)nCount * RECORD_SIZE;
    std::vector<BYTE> packet(HEAD_SIZE + dwLength, 0);
    const WORD wType = UPLOAD_TYPE;
    const short nRecords = (short)nCount;
    memcpy(&packet[0], &wType, 2);
    memcpy(&packet[4], &dwRequester, 4);
    memcpy(&packet[8], &key, sizeof(key));
    memcpy(&packet[16], &nRecords, 2);
    memcpy(&packet[20], &wFlag, 2);
    // This offset is not a multiple of 4, hence memcpy.
    memcpy(&packet[22], &dwLength, 4);
    memcpy(&packet[HEAD_SIZE], pRecords, dwLength);
    return packet;
}

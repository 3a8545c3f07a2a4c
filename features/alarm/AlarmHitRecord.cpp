/*
 * Formats a hit's time and gives hits a matching equality and hash, so that equal hits can be
 * found by hash.
 */
#include "features/alarm/AlarmHitRecord.h"
#include <string.h>
#include <functional>
#include <string>

AlarmHitRecord::AlarmHitRecord() : lTime(0), dPrice(0), lVolume(0)
{
    memset(&key, 0, sizeof(key));
}

CString AlarmHitRecord::GetTimeText() const
{
    CString strHours, strMinutes, strText;
    // The HHMM number is split by 100: 930 gives 9 and 30, padded to "09" and "30".
    strHours.Format("%02d", (int)(lTime / 100));
    strMinutes.Format("%02d", (int)(lTime % 100));
    strText.Format("%s:%s", (LPCSTR)strHours, (LPCSTR)strMinutes);
    return strText;
}

BOOL AlarmHitRecord::IsSame(const AlarmHitRecord& other) const
{
    return lTime == other.lTime && memcmp(&key, &other.key, sizeof(key)) == 0 && dPrice == other.dPrice &&
           lVolume == other.lVolume && strcmp(strReason, other.strReason) == 0;
}

// Must cover no field that IsSame ignores, or equal hits could hash differently; a field added to
// one belongs in the other.
size_t AlarmHitRecord::Hash() const
{
    std::string strBytes((const char*)&key, sizeof(key));
    strBytes.append((const char*)&lTime, sizeof(lTime));
    double dValue = dPrice == 0 ? 0.0 : dPrice;  // -0.0 and 0.0 compare equal
    strBytes.append((const char*)&dValue, sizeof(dValue));
    strBytes.append((const char*)&lVolume, sizeof(lVolume));
    strBytes.append((LPCSTR)strReason);
    return std::hash<std::string>()(strBytes);
}

// CPublicData: which quote fields a request must carry for a set of field
// ids (the star field asks the server for the fields of its two columns).
#include "base/PublicData.h"
#include <cstdarg>

namespace {

struct FieldFlags
{
    int nId;
    DWORD dwMask;
    long lExtra;
};

// Bit k of the mask is field k of the quote record; 0x4000000 goes with
// every volume (the volume-unit word). The extra bits name the
// supplementary record's current (2), outer (4) and inner (8) volume.
const FieldFlags s_flags[] = {
    {10048, 0x1, 0},       {10049, 0x8, 0},       {10050, 0x8, 0},       {10057, 0x8, 0},
    {10124, 0x8, 0},       {10051, 0x4000010, 0}, {10052, 0x4000000, 2}, {10053, 0x2, 0},
    {10054, 0x4, 0},       {10055, 0x40, 0},      {10061, 0x40, 0},      {10102, 0x40, 0},
    {10056, 0x10000, 0},   {10063, 0x10000, 0},   {10112, 0x10000, 0},   {10060, 0x10, 0},
    {10122, 0x10, 0},      {10062, 0x4000080, 0}, {10103, 0x4000080, 0}, {10064, 0x4020000, 0},
    {10113, 0x4020000, 0}, {10065, 0x4000000, 8}, {10066, 0x4000000, 4}, {10067, 0x20, 0},
    {10069, 0x30, 0},      {10070, 0x6, 0},       {10071, 0x2AAAA80, 0}, {10072, 0x6AAAA80, 0},
    {10104, 0x100, 0},     {10106, 0x400, 0},     {10108, 0x1000, 0},    {10110, 0x4000, 0},
    {10105, 0x4000200, 0}, {10107, 0x4000800, 0}, {10109, 0x4002000, 0}, {10111, 0x4008000, 0},
    {10114, 0x40000, 0},   {10116, 0x100000, 0},  {10118, 0x400000, 0},  {10120, 0x1000000, 0},
    {10115, 0x4080000, 0}, {10117, 0x4200000, 0}, {10119, 0x4800000, 0}, {10121, 0x6000000, 0},
};

void AddFlagsOf(int nId, DWORD* pMask, long* pExtra)
{
    for (const FieldFlags& f : s_flags)
        if (f.nId == nId)
        {
            *pMask |= f.dwMask;
            *pExtra |= f.lExtra;
            return;
        }
}

} // namespace

BOOL CPublicData::GetFieldRequestFlagsOf(DWORD* pMask, long* pExtra, const int* pnIds, int nCount)
{
    DWORD dwMask = 0;
    long lExtra = 0;
    for (int i = 0; pnIds != NULL && i < nCount && pnIds[i] != 0; i++)
        AddFlagsOf(pnIds[i], &dwMask, &lExtra);
    if (pMask != NULL)
        *pMask = dwMask;
    if (pExtra != NULL)
        *pExtra = lExtra;
    return dwMask != 0 || lExtra != 0;
}

BOOL CPublicData::GetFieldRequestFlags(void* pRequest, long* pExtra, ...)
{
    DWORD dwMask = 0;
    long lExtra = 0;
    va_list args;
    va_start(args, pExtra);
    for (int nId = va_arg(args, int); nId != 0; nId = va_arg(args, int))
        AddFlagsOf(nId, &dwMask, &lExtra);
    va_end(args);
    if (pRequest != NULL)
        memcpy(pRequest, &dwMask, sizeof(dwMask));
    if (pExtra != NULL)
        *pExtra = lExtra;
    return dwMask != 0 || lExtra != 0;
}

// The records the program hands the library, by their fixed layout: the
// message block, the placement record (the target window's handle as a
// 32-bit value at offset 16, the flags at 20), a market range with its
// stock entries (vtable word, key, name, pinyin initials), and the choice
// that goes back with "Compile Drag Data".
#pragma once
#include <windows.h>
#include <stddef.h>

#pragma pack(push, 1)
struct WizMessage
{
    void* pParam;
    void* pOwner;
    WORD wCode;
    WORD wReserved;
    void* pData1;
    void* pData2;
};

struct WizPlacement
{
    RECT rect;
    DWORD dwTarget;
    WORD wFlags;
    BYTE reserved[18];
    WORD wValue1;
    WORD wValue2;
};
static_assert(sizeof(WizPlacement) == 44, "placement record");

struct WizRange
{
    int nFirst;
    int nCount;
    void* pText;      // the program's empty text object, not read
    WORD wMarket;
    void** ppStocks;  // the market table's stock pointer array
};

struct WizKey
{
    WORD wMarketType;
    char szCode[6];
};

// A stock entry after its vtable word.
struct WizStockImage
{
    WizKey key;
    char szName[16];
    char szPinyin[16];
};

struct WizChoice
{
    long lKind;
    char szText[256];
    WizKey key;
    BYTE record[72];
};
static_assert(sizeof(WizChoice) == 340, "the program's choice record");
#pragma pack(pop)

enum
{
    WIZ_SECURITY = 4096,
    WIZ_PAGE = 4104,
    WIZ_PERIOD = 4114,
};

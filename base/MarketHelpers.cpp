/*
 * Answers small questions about markets, periods, prices and quote fields, mostly from fixed
 * tables and switches. Two answers depend on outside data: the exclusion check decodes a
 * hexadecimal parameter file and keeps the text in memory, and period type 9 is read from the
 * application profile on each call. The kept text is shared state, so it is read, filled and
 * cleared under one mutex; ResetStockExclusions empties it, which makes the next check load the
 * file again.
 */
#include "base/MarketHelpers.h"
#include "base/AppProfile.h"
#include "base/SysPath.h"
#include <mutex>
#include <stdio.h>

namespace {

// Allocated once and never deleted, so the mutex stays usable while static objects are being
// destroyed at exit.
std::mutex& ExclusionLock()
{
    static std::mutex* s_pLock = new std::mutex;
    return *s_pLock;
}

// Use the returned reference only while holding ExclusionLock.
CString& ExclusionText()
{
    static CString* s_pText = new CString;
    return *s_pText;
}

CString ReadWholeFile(const CString& strPath)
{
    CString strBytes;
    HANDLE h = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return strBytes;
    DWORD dwSize = ::GetFileSize(h, NULL);
    // An empty file, or one of 64 MB or more, yields the same empty text as a file that cannot be
    // opened.
    if (dwSize != INVALID_FILE_SIZE && dwSize > 0 && dwSize < (64u << 20))
    {
        char* p = strBytes.GetBuffer((int)dwSize);
        DWORD dwRead = 0;
        if (!::ReadFile(h, p, dwSize, &dwRead, NULL))
            dwRead = 0;
        strBytes.ReleaseBuffer((int)dwRead);
    }
    ::CloseHandle(h);
    return strBytes;
}

struct PeriodRow
{
    int nType;
    WORD wBase;
    WORD wMultiplier;
    const char* pszName;
};
// Length is base times multiplier: type 5 is 12 x 5 minutes = 60 minutes. Type 9 has no row
// because its length is the user's choice.
const PeriodRow kPeriods[] = {
    {1, PERIOD_BASE_1MIN, 1, "1分"},  {2, PERIOD_BASE_5MIN, 1, "5分"},   {3, PERIOD_BASE_5MIN, 3, "15分"},
    {4, PERIOD_BASE_5MIN, 6, "30分"}, {5, PERIOD_BASE_5MIN, 12, "60分"}, {6, PERIOD_BASE_DAY, 1, "日线"},
    {7, PERIOD_BASE_DAY, 7, "周线"},  {8, PERIOD_BASE_DAY, 30, "月线"},  {10, PERIOD_BASE_5MIN, 36, "180分"},
};

int ProfileInt(LPCSTR lpszKey, int nDefault)
{
    CString strValue;
    CString strDefault;
    strDefault.Format("%d", nDefault);
    if (!ReadAppProfileString(PERIOD_PROFILE_SECTION, lpszKey, strDefault, strValue))
        return nDefault;
    // A stored value that does not start with a number gives 0, not nDefault.
    return atoi(strValue);
}

} // namespace

static CString DecodeHex(LPCSTR lpszText, int nLength);

int HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return 0;
}

CString HexToBytes(LPCSTR lpszText)
{
    return DecodeHex(lpszText, lpszText != NULL ? (int)strlen(lpszText) : 0);
}

// Decodes nLength characters (the text may hold zero bytes).
static CString DecodeHex(LPCSTR lpszText, int nLength)
{
    CString strBytes;
    // Rounds up so that an odd last character still gets a byte: "1A7" gives 0x1A and 0x07.
    int nBytes = (nLength + 1) / 2;
    if (nBytes == 0)
        return strBytes;
    char* p = strBytes.GetBuffer(nBytes);
    for (int i = 0; i < nBytes; i++)
    {
        int nHigh = HexDigitValue(lpszText[2 * i]);
        p[i] = (char)(2 * i + 1 < nLength ? (nHigh << 4) | HexDigitValue(lpszText[2 * i + 1]) : nHigh);
    }
    strBytes.ReleaseBuffer(nBytes);
    return strBytes;
}

BOOL IsStockExcluded(WORD wMarketType, LPCSTR lpszCode)
{
    CString strText;
    {
        std::lock_guard<std::mutex> guard(ExclusionLock());
        // Empty means not loaded, so while the file is missing or empty every call tries it again.
        if (ExclusionText().IsEmpty())
        {
            CString strFile = ReadWholeFile(GetAppDir() + "Params\\CheckParams.dat");
            CString strDecoded = DecodeHex(strFile, strFile.GetLength());
            ExclusionText() = strDecoded;
        }
        // Copied under the lock so that the search below can run without holding it.
        strText = ExclusionText();
    }
    if (strText.IsEmpty())
        return FALSE;
    char szHex[16];
    snprintf(szHex, sizeof(szHex), "%x", (unsigned)wMarketType);
    CString strHex(szHex);
    if (strHex.GetLength() > 4)
        strHex = strHex.Right(4);
    // The bars on both sides force a whole-entry match: market 0x1100 with code 600000 looks for
    // "|1100-600000|", and without a code for "|1100|". Only the key is put in upper case, so
    // entries in the file match only if their letters are upper case too.
    CString strKey = "|" + strHex;
    if (lpszCode != NULL && *lpszCode != '\0')
        strKey += CString("-") + lpszCode;
    strKey += "|";
    strKey.MakeUpper();
    return strText.Find(strKey) >= 0 ? 1 : 0;
}

void ResetStockExclusions()
{
    std::lock_guard<std::mutex> guard(ExclusionLock());
    ExclusionText().Empty();
}

BOOL GetPeriodTypeInfo(int nPeriodType, WORD& wMultiplier, WORD& wBase, CString* pName, int* pKind)
{
    // Set before the lookup, so an unknown type still leaves a usable multiplier; wBase is then
    // left as the caller had it.
    wMultiplier = 1;
    for (const PeriodRow& row : kPeriods)
    {
        if (row.nType != nPeriodType)
            continue;
        wBase = row.wBase;
        wMultiplier = row.wMultiplier;
        if (pName != NULL)
            *pName = row.pszName;
        // pKind is written only for type 9; for the fixed types the caller's value stays.
        return TRUE;
    }
    if (nPeriodType != 9)
        return FALSE;
    // Kind 2 counts seconds and 1 minutes; any other value falls back to days.
    int nKind = ProfileInt("多周期类型", 0);
    const char* pszFormat;
    if (nKind == 2)
    {
        wBase = PERIOD_BASE_SECONDS;
        wMultiplier = (WORD)ProfileInt("多秒钟", 3);
        pszFormat = "%d秒";
    }
    else if (nKind == 1)
    {
        wBase = PERIOD_BASE_1MIN;
        wMultiplier = (WORD)ProfileInt("多分钟", 3);
        pszFormat = "%d分";
    }
    else
    {
        wBase = PERIOD_BASE_DAY;
        wMultiplier = (WORD)ProfileInt("多日线天数", 10);
        pszFormat = "%d日";
    }
    if (pName != NULL)
        pName->Format(pszFormat, (int)wMultiplier);
    if (pKind != NULL)
        *pKind = nKind;
    return TRUE;
}

CString GetTradedItemWord(WORD wMarketType)
{
    // Only the top four bits decide: 0x4300 gives 4, a contract.
    switch ((wMarketType >> 12) & 0xF)
    {
    case 4:
    case 5: return "合约";
    case 8: return "货币";
    default: return "股票";
    }
}

CString GetFuturesTradeKindText(long lVolume, long lChange, BYTE cBuyer)
{
    // The two equality tests must precede the sign tests. With volume 10, a change of -10 means
    // both sides closed and +10 both opened; a change of +4 gets past them, and cBuyer then picks
    // the long or short wording.
    if (lVolume + lChange == 0)
        return "双平仓";
    if (lVolume == lChange)
        return "双开仓";
    if (lChange == 0)
        return "换手";
    if (lChange < 0)
        return cBuyer ? "空平仓" : "多平仓";
    return cBuyer ? "多开仓" : "空开仓";
}

CString PadRight(LPCSTR lpszText, int nWidth)
{
    CString strText(lpszText != NULL ? lpszText : "");
    // The width counts bytes, so a double-byte Chinese character takes two; longer text is
    // returned uncut.
    while (strText.GetLength() < nWidth)
        strText += ' ';
    return strText;
}

float GetHKPriceStep(float fPrice, WORD wMarketType)
{
    if ((wMarketType & 0xF) == 3)
        return 0.05f;
    static const float kBounds[][2] = {
        {0.25f, 0.001f}, {0.5f, 0.005f}, {2.0f, 0.01f}, {5.0f, 0.025f}, {30.0f, 0.05f},
        {50.0f, 0.1f},   {100.0f, 0.25f}, {200.0f, 0.5f}, {1000.0f, 1.0f}, {9995.0f, 2.5f},
    };
    // Bounds ascend and are inclusive, so the first one not below the price wins: 30.0 gives 0.05,
    // 30.1 gives 0.1.
    for (const auto& row : kBounds)
    {
        if (row[0] >= fPrice)
            return row[1];
    }
    return 0.001f;
}

int GetQuoteFieldIndex(int nFieldId)
{
    switch (nFieldId)
    {
    case 10048: return 0;
    case 10053: return 1;
    case 10054: return 2;
    case 10049: return 3;
    case 10051: return 4;
    case 10067: return 5;
    // Ids on one line share a position, so different ids can read the same slot.
    case 10055: case 10061: case 10102: return 6;
    case 10062: case 10103: return 7;
    case 10056: case 10063: case 10112: return 16;
    case 10064: case 10113: return 17;
    case 10126: case 10127: return 27;
    default: break;
    }
    // Consecutive ids map to consecutive positions: 10104 to 10111 give 8 to 15, and the next
    // range gives 18 to 25.
    if (nFieldId >= 10104 && nFieldId <= 10111)
        return 8 + nFieldId - 10104;
    if (nFieldId >= 10114 && nFieldId <= 10121)
        return 18 + nFieldId - 10114;
    return -1;
}

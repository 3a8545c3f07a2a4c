/*
 * Decides where local data files lie and creates the folders they need. InitDataPaths must run
 * first: it fills the two global roots from the profile or from defaults, and the other path
 * functions read the after-hours root without checking that this has happened, except
 * CreateNamedDataFolders, which refuses an empty one. GetLocalDataFilePath then joins root, market
 * folder, kind sub-folder, cleaned code and extension. Codes are repaired into usable file names,
 * whereas folder names supplied by a caller are refused when unsuitable.
 */
#include "datastore/DataPaths.h"
#include "base/DeviceNames.h"
#include "base/IniFile.h"
#include "base/SysPath.h"

CString AfterHoursDataRoot;
CString IntradayDataRoot;

namespace {

bool s_bPathsReady = false;

const char SECTION_DATA_PATHS[] = "数据读取路径";
const char KEY_AFTER_HOURS[] = "盘后数据";
const char KEY_INTRADAY[] = "盘中数据";
const char KEY_INFO_NAME[] = "当前缺省资讯数据路径";

struct MarketFolder
{
    WORD wType;
    const char* pszName;
};

// These texts are folder names on disk, so changing one makes the program look in a different
// folder from the one that already holds that market's data.
const MarketFolder s_folders[] = {
    {0x1100, "国内股票-上证证券"}, {0x1200, "国内股票-深证证券"},
    {0x2100, "港股-主板市场"}, {0x2200, "港股-创业板市场"}, {0x2300, "港股-指数市场"},
    {0x4100, "期货-大连期货"}, {0x4200, "期货-上海期货"}, {0x4300, "期货-郑州期货"},
    {0x4400, "期货-黄金期货"}, {0x4500, "期货-股指期货"}, {0x4600, "期货-自定义"},
    {0x4610, "期货-大宗钢铁"}, {0x4620, "期货-大连套利"}, {0x4630, "期货-有色金属"},
    {0x8100, "外汇-基本汇率"}, {0x8200, "外汇-交叉汇率"}, {0x8300, "外汇-期汇"},
    {0x5110, "国际指数-澳洲"}, {0x5120, "国际指数-欧洲"}, {0x5130, "国际指数-美洲"},
    {0x5140, "国际指数-泰国"}, {0x5150, "国际指数-印尼"}, {0x5160, "国际指数-日韩"},
    {0x5170, "国际指数-新加坡"}, {0x5180, "国际指数-菲律宾"}, {0x5190, "国际指数-中国大陆"},
    {0x51A0, "国际指数-中国台湾"}, {0x51B0, "国际指数-马来西亚"},
    {0x5210, "外盘-场内铜"}, {0x5220, "外盘-场内铝"}, {0x5230, "外盘-场内镍"},
    {0x5240, "外盘-场内铅"}, {0x5250, "外盘-场内锌"}, {0x5260, "外盘-场外铝"},
    {0x5270, "外盘-场外"}, {0x5300, "外盘-CBOT"}, {0x5400, "外盘-NYMEX"},
    {0x5500, "外盘-COMEX"}, {0x5600, "外盘-TOCOM"}, {0x5700, "外盘-IPE"},
    {0x5800, "外盘-NYBOT"}, {0x5900, "外盘-贵金属"}, {0x5A00, "外盘-期指"},
    {0x5B00, "外盘-SICOM"}, {0x5C00, "外盘-LIBOR"}, {0x5F10, "外盘-黄金期货"},
    {0x5F20, "外盘-金银现货"}, {0x5F30, "外盘-新加坡"},
};

// Reads a root from the profile: an empty value is written back so that the
// key exists for the user; a value gets its trailing backslash.
CString ReadRoot(LPCSTR lpszKey, LPCSTR lpszProfile)
{
    CString strValue;
    ReadIniString(SECTION_DATA_PATHS, lpszKey, strValue, lpszProfile);
    if (strValue.IsEmpty())
        WriteIniString(SECTION_DATA_PATHS, lpszKey, "", lpszProfile);
    else if (strValue.Right(1) != "\\")
        strValue += "\\";
    return strValue;
}

// Where the file of a kind lies and how it is named.
struct KindRule
{
    const char* pszFolder;     // sub-folder, NULL for none
    const char* pszExtension;  // added always, NULL for none
    const char* pszListFile;   // a list file in the root instead of a code
    bool bNoCode;              // the path is the folder itself
};

// The rule is cleared first, so an unknown kind leaves no folder, extension or list file behind;
// GetLocalDataFilePath then yields just the base folder plus the code.
bool FindKindRule(WORD wKind, KindRule& rule)
{
    rule = KindRule{NULL, NULL, NULL, false};
    switch (wKind)
    {
    case DATA_KIND_ONE_MINUTE: rule.pszFolder = "min1\\"; rule.pszExtension = ".nmn"; return true;
    case DATA_KIND_TREND:
    case DATA_KIND_TREND_B: rule.pszFolder = "tend\\"; rule.pszExtension = ".ten"; return true;
    case DATA_KIND_TICKS: rule.pszFolder = "TICK\\"; rule.pszExtension = ".tik"; return true;
    case DATA_KIND_TREND_EXTRA: rule.pszFolder = "tend\\"; rule.pszExtension = ".bso"; return true;
    case DATA_KIND_FINANCE: rule.pszFolder = "FINANCE\\"; rule.pszExtension = ".fin"; return true;
    case DATA_KIND_BASE_INFO: rule.pszFolder = "BASE\\"; rule.pszExtension = ".txt"; return true;
    // bNoCode keeps the code out of the path, so callers get the OTHER folder itself and add their
    // own file name.
    case DATA_KIND_MASS_DATA:
    case DATA_KIND_GENERATED: rule.pszFolder = "OTHER\\"; rule.bNoCode = true; return true;
    case DATA_KIND_NOTICE: rule.pszListFile = "notice.txt"; return true;
    case DATA_KIND_SH_NEW: rule.pszListFile = "shNew.txt"; return true;
    case DATA_KIND_SZ_NEW: rule.pszListFile = "szNew.txt"; return true;
    case DATA_KIND_QL_NEW: rule.pszListFile = "qlNew.txt"; return true;
    case DATA_KIND_QS_NEW: rule.pszListFile = "qsNew.txt"; return true;
    case DATA_KIND_QT_NEW: rule.pszListFile = "qtNew.txt"; return true;
    default: return false;
    }
}

// A character that a file or folder name must not hold: separators, the
// drive colon, wildcards and control characters.
bool IsPathCharacter(BYTE b)
{
    // The control-character test comes first and also covers a zero byte, which strchr would
    // otherwise find as the terminator of the list.
    return b < 0x20 || strchr("\\/:*?\"<>|", b) != NULL;
}

// The code of a key as a file name: up to six characters (four from
// position 2 for Shenzhen in mode 1), characters that could leave the
// folder replaced by '_', and a '_' before a code that names a device.
CString CodeFileName(const StockKey& key, int nMode)
{
    char szCode[7];
    StockCodeText(key, szCode);
    CString strCode(szCode);
    // The range covers Shenzhen with any value in the low four bits. For example, "000001" becomes
    // "0001".
    if (nMode == DATA_PATH_SZ_SHORT && key.wMarketType >= 0x1200 && key.wMarketType <= 0x120F)
        strCode = strCode.Mid(2, 4);
    int nLength = strCode.GetLength();
    LPSTR p = strCode.GetBuffer();
    bool bDotsOnly = nLength > 0;
    for (int i = 0; i < nLength; i++)
    {
        BYTE b = (BYTE)p[i];
        // Both bytes of a double-byte character are skipped, because a trail byte can have the
        // value of a backslash and replacing it would destroy the character. A lead byte with
        // nothing after it is treated as a single byte.
        if (IsDBCSLeadByte(b) && i + 1 < nLength)
        {
            i++;
            bDotsOnly = false;
            continue;
        }
        if (IsPathCharacter(b))
            p[i] = '_';
        if (p[i] != '.' && p[i] != ' ')
            bDotsOnly = false;
    }
    // A name of dots and blanks could mean the current or parent folder, so its dots are replaced:
    // ".." becomes "__". Dots in other codes stay.
    if (bDotsOnly)
        for (int i = 0; i < nLength; i++)
            if (p[i] == '.')
                p[i] = '_';
    strCode.ReleaseBuffer(nLength);
    // This runs after the replacements so that it judges the final name. The added underscore can
    // make the result seven characters long.
    if (IsDeviceFileName(strCode))
        strCode.Insert(0, '_');
    return strCode;
}

// Whether a folder name opens a device: the device names, and besides them
// CONSOLE and COM or LPT with any number, which some Windows versions also
// take for devices.
bool IsDeviceFolderName(LPCSTR lpszName)
{
    if (IsDeviceFileName(lpszName))
        return true;
    CString strBase = lpszName;
    const int nDot = strBase.Find('.');
    if (nDot >= 0)
        strBase = strBase.Left(nDot);
    strBase.TrimRight(" .");
    strBase.MakeUpper();
    if (strBase == "CONSOLE")
        return true;
    const CString strPrefix = strBase.Left(3);
    if (strBase.GetLength() <= 3 || (strPrefix != "COM" && strPrefix != "LPT"))
        return false;
    return strBase.Mid(3).SpanIncluding("0123456789") == strBase.Mid(3);
}

// One folder name that stays where it is put: not empty, no path
// characters (the trail bytes of double-byte characters are not looked at),
// not ending in a dot or blank (Windows drops those, so that ".." or ". ."
// would name the folder above), no device.
bool IsPlainFolderName(LPCSTR lpszName)
{
    const int nLength = lpszName != NULL ? (int)strlen(lpszName) : 0;
    if (nLength == 0 || lpszName[nLength - 1] == '.' || lpszName[nLength - 1] == ' ')
        return false;
    if (IsDeviceFolderName(lpszName))
        return false;
    for (int i = 0; i < nLength; i++)
    {
        const BYTE b = (BYTE)lpszName[i];
        if (IsDBCSLeadByte(b) && i + 1 < nLength)
            i++;
        else if (IsPathCharacter(b))
            return false;
    }
    return true;
}

} // namespace

CString StockCodeFileName(const StockKey& key, int nMode)
{
    return CodeFileName(key, nMode);
}

CString GetAppProfilePath()
{
    return GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
}

const char INFO_SPECIAL_FOLDER[] = "special";

// Later calls return at once, so profile changes made after the first run have no effect on the
// roots in this process.
void InitDataPaths()
{
    if (s_bPathsReady)
        return;
    CString strProfile = GetAppProfilePath();
    AfterHoursDataRoot = ReadRoot(KEY_AFTER_HOURS, strProfile);
    IntradayDataRoot = ReadRoot(KEY_INTRADAY, strProfile);
    // The defaults are set in memory and not written to the profile, where the key stays empty.
    // Each root falls back separately, so one may be configured while the other lies under the
    // program folder.
    if (AfterHoursDataRoot.IsEmpty() || IntradayDataRoot.IsEmpty())
    {
        CString strAppDir = GetAppDir();
        if (AfterHoursDataRoot.IsEmpty())
            AfterHoursDataRoot = strAppDir + "data\\";
        if (IntradayDataRoot.IsEmpty())
            IntradayDataRoot = strAppDir + "ZEVI\\dat\\";
    }
    MakeDir(AfterHoursDataRoot + "qsinfo\\", TRUE);
    MakeDir(AfterHoursDataRoot + "OTHER\\", TRUE);
    MakeDir(IntradayDataRoot, TRUE);

    CString strInfoName;
    // The default name applies when the read reports failure, not when it succeeds with an empty
    // value.
    if (!ReadIniString(SECTION_DATA_PATHS, KEY_INFO_NAME, strInfoName, strProfile))
        strInfoName = "zozo";
    CString strInfo = GetSysPath(SYSPATH_INFODATA) + strInfoName;
    MakeDir(strInfo, TRUE);
    if (strInfo.Right(1) != "\\")
        strInfo += "\\";
    static const char* const exchanges[] = {"SHASE\\", "SZNSE\\"};
    static const char* const kinds[] = {"INFO2\\", "INFO1\\", "F10\\"};
    for (const char* pszExchange : exchanges)
    {
        MakeDir(strInfo + pszExchange, TRUE);
        for (const char* pszKind : kinds)
            MakeDir(strInfo + pszExchange + pszKind, TRUE);
    }
    MakeDir(strInfo + INFO_SPECIAL_FOLDER + "\\", TRUE);
    s_bPathsReady = true;
}

void ResetDataPathsForTest()
{
    s_bPathsReady = false;
}

LPSTR GetMarketFolderName(WORD wMarketType, LPSTR lpszBuffer, int nSize)
{
    if (lpszBuffer == NULL || nSize <= 0)
        return lpszBuffer;
    // Clearing the whole buffer and copying at most nSize - 1 characters guarantees a terminator,
    // which strncpy alone does not write when it truncates.
    memset(lpszBuffer, 0, (size_t)nSize);
    WORD wType = MarketTypeOf(wMarketType);
    const char* pszName = NULL;
    for (const MarketFolder& f : s_folders)
        if (f.wType == wType)
            pszName = f.pszName;
    char szHex[8];
    if (pszName == NULL)
    {
        // Every market still gets a folder of its own: the full word in hex.
        sprintf(szHex, "%hx", wMarketType);
        pszName = szHex;
    }
    strncpy(lpszBuffer, pszName, (size_t)nSize - 1);
    return lpszBuffer;
}

// For example, with no root given, a key of market 0x1100 and code 600000, day bars and multiplier
// 7 give AfterHoursDataRoot + "国内股票-上证证券\week\600000.week", and the week folder is created on the
// way.
CString GetLocalDataFilePath(CString& strPath, const StockKey* pKey, WORD wKind, int nMode, LPCSTR lpszRoot,
                             const void* pPeriod)
{
    CString strRoot = lpszRoot != NULL ? lpszRoot : "";
    // True when the caller passed no root, so the application's own tree is used. If the key is
    // missing too, the base stays empty and the path comes out relative.
    const bool bOwnRoot = strRoot.IsEmpty();
    CString strBase;
    if (bOwnRoot && pKey != NULL)
    {
        char szFolder[260];
        GetMarketFolderName(pKey->wMarketType, szFolder, sizeof(szFolder));
        strBase.Format("%s%s\\", (LPCSTR)AfterHoursDataRoot, szFolder);
    }
    else
    {
        strBase = strRoot;
    }
    const bool bSubFolder = bOwnRoot || nMode == DATA_PATH_SUBFOLDERS;
    WORD wMultiplier = 0;
    // Without a period the multiplier stays 0, which selects the default branches below: plain day
    // or five-minute bars.
    if (pPeriod != NULL)
        memcpy(&wMultiplier, pPeriod, sizeof(WORD));

    const char* pszFolder = NULL;
    const char* pszExtension = NULL;
    KindRule rule = {};
    // Under a caller's root outside mode 2, bar files get neither folder nor extension, while the
    // kinds handled by FindKindRule still get their extension.
    if (wKind == DATA_KIND_DAY_BARS || wKind == DATA_KIND_MINUTE_BARS)
    {
        if (bSubFolder)
        {
            if (wKind == DATA_KIND_DAY_BARS)
            {
                switch (wMultiplier)
                {
                case 7: pszFolder = "week\\"; pszExtension = ".week"; break;
                case 30: pszFolder = "month\\"; pszExtension = ".month"; break;
                case 90: pszFolder = "season\\"; pszExtension = ".season"; break;
                case 360: pszFolder = "year\\"; pszExtension = ".year"; break;
                default: pszFolder = "day\\"; pszExtension = ".day"; break;
                }
            }
            else
            {
                // The multiplier counts five-minute units: 3 gives 15 minutes and 24 gives 120. An
                // unlisted value shares the five-minute file.
                switch (wMultiplier)
                {
                case 3: pszFolder = "min15\\"; pszExtension = ".15"; break;
                case 6: pszFolder = "min30\\"; pszExtension = ".30"; break;
                case 12: pszFolder = "min60\\"; pszExtension = ".60"; break;
                case 24: pszFolder = "min120\\"; pszExtension = ".120"; break;
                default: pszFolder = "min\\"; pszExtension = ".nmn"; break;
                }
            }
        }
    }
    else if (FindKindRule(wKind, rule))
    {
        // List files lie directly in the after-hours root, so the key, the mode and even a
        // caller's root are ignored.
        if (rule.pszListFile != NULL)
        {
            strPath = AfterHoursDataRoot + rule.pszListFile;
            return strPath;
        }
        if (bSubFolder)
            pszFolder = rule.pszFolder;
        pszExtension = rule.pszExtension;
    }

    strPath = strBase;
    if (pszFolder != NULL)
    {
        strPath += pszFolder;
        // With an empty base the sub-folder would be created relative to the current directory, so
        // it is not made.
        if (!strBase.IsEmpty())
            MakeDir(strPath, TRUE);
    }
    if (pKey != NULL && !rule.bNoCode)
        strPath += CodeFileName(*pKey, nMode);
    // Trailing blanks of the code must go before the extension is added, or they would end up
    // inside the file name.
    strPath.TrimRight();
    if (pszExtension != NULL)
        strPath += pszExtension;
    return strPath;
}

BOOL CreateNamedDataFolders(LPCSTR lpszName)
{
    if (AfterHoursDataRoot.IsEmpty() || !IsPlainFolderName(lpszName))
        return FALSE;
    static const char* const folders[] = {"BASE\\", "DAY\\", "MIN\\", "MONTH\\", "TREND\\",
                                          "TICK\\", "OTHER\\", "WEEK\\", "WEIGHT\\", "FINANCE\\"};
    const CString strBase = AfterHoursDataRoot + lpszName + "\\";
    // A failure does not stop the loop: the remaining folders are still tried, and those already
    // made stay in place when FALSE is returned.
    BOOL bAll = TRUE;
    for (const char* pszFolder : folders)
        if (!MakeDir(strBase + pszFolder, TRUE))
            bAll = FALSE;
    return bAll;
}

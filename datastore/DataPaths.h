// The local data tree: where the after-hours data of every market lies, the
// market folder names, and the one function that gives the path of a local
// data file from a stock key, a data kind and a period.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

// Data kinds of GetLocalDataFilePath: the period codes of the bar files and
// the request types of the other files.
enum : WORD
{
    DATA_KIND_DAY_BARS     = 0x0010,   // day\ .day; by multiplier week\ month\ season\ year\ .
    DATA_KIND_MINUTE_BARS  = 0x0030,   // min\ .nmn (5 minutes); by multiplier min15\ min30\ min60\ min120\ .
    DATA_KIND_ONE_MINUTE   = 0x00C0,   // min1\ .nmn
    DATA_KIND_MASS_DATA    = 0x0205,   // OTHER\ (the folder itself)
    DATA_KIND_TREND        = 0x0304,   // tend\ .ten
    DATA_KIND_TICKS        = 0x0305,   // TICK\ .tik
    DATA_KIND_TREND_B      = 0x0309,   // tend\ .ten
    DATA_KIND_NOTICE       = 0x0505,   // notice.txt in the root
    DATA_KIND_TREND_EXTRA  = 0x0602,   // tend\ .bso
    DATA_KIND_FINANCE      = 0x0802,   // FINANCE\ .fin
    DATA_KIND_GENERATED    = 0x0901,   // OTHER\ (the folder itself)
    DATA_KIND_SH_NEW       = 0x0B01,   // shNew.txt in the root
    DATA_KIND_SZ_NEW       = 0x0B02,   // szNew.txt
    DATA_KIND_QL_NEW       = 0x0B03,   // qlNew.txt
    DATA_KIND_QS_NEW       = 0x0B04,   // qsNew.txt
    DATA_KIND_BASE_INFO    = 0x0B05,   // BASE\ .txt
    DATA_KIND_QT_NEW       = 0x0B06,   // qtNew.txt
};

// Modes of GetLocalDataFilePath.
enum
{
    DATA_PATH_ORDINARY = 0,
    DATA_PATH_SZ_SHORT = 1,       // Shenzhen codes by their last four characters
    DATA_PATH_SUBFOLDERS = 2,     // sub-folders and extensions under a caller's root too
};

// Roots of the after-hours data tree and of the intraday data folder; both
// end in a backslash once InitDataPaths has run.
extern CString AfterHoursDataRoot;
extern CString IntradayDataRoot;

// Reads "盘后数据", "盘中数据" and "当前缺省资讯数据路径" of section
// "数据读取路径" of the application profile, fills both roots and creates the
// start-up folders and the information folders. Runs once per process.
// The information folder's sub-folder of special information ("special"),
// beside the two exchanges' folders; made at start-up for the information
// downloads that file special reports there.
extern const char INFO_SPECIAL_FOLDER[];

void InitDataPaths();
// For tests only: lets the next InitDataPaths run again.
void ResetDataPathsForTest();

// The application profile, Setting\Torquelin.ini.
CString GetAppProfilePath();
// The code of a key as a file name: characters that could leave a folder
// become '_' (nMode DATA_PATH_SZ_SHORT: Shenzhen codes by four characters).
CString StockCodeFileName(const StockKey& key, int nMode);

// The folder name of a market type (its kind ignored): the Chinese name of
// the market group and market, else the market-type word in lower-case
// hexadecimal. Written into a buffer of nSize bytes (cleared first, at most
// nSize - 1 characters) and returned.
LPSTR GetMarketFolderName(WORD wMarketType, LPSTR lpszBuffer, int nSize);

// The path of a local data file (see the kinds above). With an empty root
// the file lies in AfterHoursDataRoot + market folder + "\"; the sub-folder
// of the kind is then appended and created. A caller's own root gets
// sub-folders and bar extensions only in mode 2. pPeriod may be NULL; its
// first 16-bit value is the period multiplier. Characters of the code that
// could leave the folder (\ / : * ? " < > |, control characters, a code of
// dots only) are replaced by '_'. The path is also written to strPath.
CString GetLocalDataFilePath(CString& strPath, const StockKey* pKey, WORD wKind, int nMode, LPCSTR lpszRoot,
                             const void* pPeriod);

// Creates the folders "BASE\", "DAY\", "MIN\", "MONTH\", "TREND\", "TICK\",
// "OTHER\", "WEEK\", "WEIGHT\" and "FINANCE\" under AfterHoursDataRoot + the
// name + "\". The name must be one folder name: an empty name, one ending
// in a dot or blank ("..", ". ."), separators, drive colons, wildcard and
// control characters are refused, as is an unset root (FALSE). TRUE when
// every folder could be made.
BOOL CreateNamedDataFolders(LPCSTR lpszName);

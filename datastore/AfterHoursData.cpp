/*
 * Validates a request and its bars, works out the local path and writes the whole array as raw
 * records with no header. The checks all come before OpenDataFile, so a refused request never
 * opens the file.
 */
#include "datastore/AfterHoursData.h"
#include "base/DateTimeHelpers.h"
#include "base/RunLog.h"
#include "base/ServerFlags.h"
#include "datastore/DataFiles.h"
#include "datastore/DataPaths.h"
#include "datastore/FuturesCode.h"

int SaveAfterHoursData(const PeriodRequest* pPeriod, const KLineRecord* pBars, int nCount)
{
    if (pPeriod == NULL || pBars == NULL || nCount < 1)
    {
        WriteRunLog("盘后数据保存:数据为空");
        return 0;
    }
    BOOL bKept;
    if (g_wServerFlags & SERVER_FLAG_PERIOD_MULTIPLES)
        bKept = IsStandardPeriodMultiple(pPeriod->wMultiplier);
    else
        bKept = pPeriod->wPeriodCode == PERIOD_CODE_DAY || pPeriod->wPeriodCode == PERIOD_CODE_FIVE_MIN ||
                pPeriod->wPeriodCode == PERIOD_CODE_ONE_MIN;
    if (!bKept)
    {
        WriteRunLog("盘后数据保存:类型错误");
        return 0;
    }
    // A local copy takes the normalised futures key, so the path is found under that key while the
    // caller's const record stays unchanged.
    PeriodRequest period = *pPeriod;
    StockKey normalised;
    if (NormalizeFuturesCode(&period.key, &normalised))
        period.key = normalised;
    CString strPath;
    GetLocalDataFilePath(strPath, &period.key, period.wPeriodCode, DATA_PATH_ORDINARY, "", &period);
    if (strPath.IsEmpty())
    {
        WriteRunLog("盘后数据保存:行情数据没有初始化或代码不存在");
        return 0;
    }
    // Write takes a UINT byte count; at 40 bytes a record, 53,687,091 bars is the most that
    // passes.
    if ((long long)nCount * sizeof(KLineRecord) > 0x7FFFFFFF)
        return 0;
    CFile* pFile = OpenDataFile(strPath, FALSE);
    if (pFile == NULL)
    {
        WriteRunLog(CString("盘后数据保存:文件不能打开") + strPath);
        return 0;
    }
    int nResult = 1;
    TRY
    {
        pFile->Write(pBars, (UINT)(nCount * sizeof(KLineRecord)));
        pFile->Close();
    }
    CATCH(CFileException, e)
    {
        nResult = 0;
    }
    END_CATCH
    delete pFile;
    return nResult;
}

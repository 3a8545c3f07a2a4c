// CDataGenerator: writes the day or five-minute records of the Shanghai and
// Shenzhen source files (shase\day, sznse\day or shase\min, sznse\min below
// the after-hours data root of the profile, the client's "data" folder when
// none is set) for one day or a list of days into one .qel file: a 16-byte
// header {12344321, creation time, source file count, 4000}, one block per
// source file that gave records (-1, the stock key, three zeros, the byte
// length, 30-byte records: the first 30 bytes of each 40-byte source
// record), and the end mark {-1, 0}. The securities are those of the
// calculation range; with an empty range every file of the folders.
//
// Each source file is read once; the days of the list are picked from it
// by lookup, so a run costs the size of the files, not files x days.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "datastore/DataGenerationRequest.h"
#include <string>
#include <unordered_map>
#include <vector>

enum : long
{
    QEL_HEADER_VERSION = 4000,
};

class CDataGenerator
{
public:
    CDataGenerator();
    ~CDataGenerator();

    // Where progress goes ("PIM_DOWNLOADDATA_MSG", wParam 2); no window, no
    // progress. The answer to the first message (state 0) is the address of
    // the window's continue flag, which it sets to 0 to cancel.
    void SetProgressTarget(HWND hWnd, UINT nMessage);
    // Runs the whole generation; the result text, also in strResult.
    CString Generate(CString& strResult, const DataGenerationRequest& request);

    // The folder the sources are read below (without trailing separator).
    const CString& GetSourceRoot() const { return m_strRoot; }

private:
    struct Source
    {
        CString strPath;
        WORD wMarketType;
    };
    // One source file read whole: its 40-byte records.
    struct SourceFile
    {
        std::string bytes;
        size_t Count() const { return bytes.size() / 40; }
        long Stamp(size_t i) const;
    };

    void CollectSources(long lFolderKind);
    void CollectFolder(const CString& strFolder, WORD wMarketType);
    bool CollectDays(const DataGenerationRequest& request);
    LRESULT SendProgress(long lState, long lTotal, long lCurrent);
    // The records of one file for the day list, in list order; new dates of
    // the file join the list first when all history is wanted.
    void PickRecords(const SourceFile& file, long lRecordMode, std::string& block);
    void AddDay(long lDay);
    CString Run(const DataGenerationRequest& request, long lRecordMode, bool bSingleDay);

    HWND m_hProgressWnd;
    UINT m_nProgressMsg;
    CString m_strRoot;
    CString m_strOutput;
    std::vector<Source> m_sources;
    long m_header[4];
    int m_nShanghaiFiles;
    int m_nShenzhenFiles;
    bool m_bAllHistory;
    std::vector<long> m_days;                       // the day list, in order
    std::unordered_map<long, size_t> m_dayIndex;    // day -> its place in the list
    std::vector<unsigned> m_dayMarks;               // per day: the last file that gave it a record
    unsigned m_fileMark;
    std::vector<std::pair<size_t, size_t>> m_picked;
    std::unordered_map<long, std::vector<size_t>> m_monthDayPlaces;   // MMDD -> places of its days in the list
};

// The data generation that the data installer runs for an export job
// (InstallLocalData's generator hook): pJob is a DataGenerationRequest.
CString GenerateLocalData(HWND hNotifyWnd, UINT nMessage, const void* pJob);
// Installs GenerateLocalData as the installer's data generator.
void InstallDataGenerator();

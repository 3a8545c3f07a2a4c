// CDayHistoryFile: one security's records per trading day, for up to the
// capacity of its kind (a rolling window: a new day in a full file replaces
// the oldest). The type code in the header selects record size, entry size
// and capacity.
//
// Writes never touch the bytes of a day that is stored: a day's records go
// to fresh space at the end of the file and the directory is written after
// them, so a failed write leaves the file as it was. The space of replaced
// days is given back by rebuilding the file under another name that then
// takes its place. A file whose header or directory is not sound is set
// aside (name + ".bad") by Load and a new one begun; a day whose block lies
// outside the file reads as an error while the other days stay readable.
#pragma once
#include "fw/afx.h"
#include "datastore/DataError.h"
#include "datastore/DayHistory.h"
#include <vector>

class CDiskBuffer;

class CDayHistoryFile
{
public:
    // Opens (creating when missing, never truncating) the file of a kind.
    // An unknown type code makes every operation refuse.
    CDayHistoryFile(LPCSTR lpszPath, long lTypeCode);
    // Works on a file the caller opened for reading and writing (a memory
    // file, say), which stays the caller's: Close leaves it open. Such a
    // file has no other name: a damaged one is emptied and begun anew in
    // place (nothing is set aside), and it is never rebuilt smaller.
    CDayHistoryFile(CFile* pFile, long lTypeCode);
    ~CDayHistoryFile();

    // Reads the stored header and directory (see above). 1, or 0 on a file
    // or memory error or an unknown type code.
    int Load();
    // Finds a day and reads some of its records: lKey < 0 counts days back
    // from the newest (-1: the day before today when today is stored, else
    // the newest), 0 means today, > 0 a date. nStart -1 reads the whole
    // day; else the nCount records that end nStart records before the
    // day's newest. With pEntry the entry (up to nEntrySize bytes) is
    // copied out. 1 when only the entry was asked for and found, or when
    // the buffer holds at least one record; else 0.
    int ReadDay(CDiskBuffer* pOut, void* pEntry, int nEntrySize, long lKey, int nStart, int nCount, long lToday);
    // Stores a day's nCount records (1..65535), replacing the day when it is
    // stored. The entry takes the template's bytes (up to nTemplateSize,
    // the rest of the entry zero) when one is given, with the data offset
    // stored into it first. 1, or 0 on refusal or error.
    int WriteDay(const void* pRecords, int nCount, const void* pTemplate, int nTemplateSize, long lKey);
    void Close();

    const DayFileHeader& GetHeader() const { return m_header; }
    int GetDayCount() const { return m_header.lCount; }
    // The i-th entry in use (oldest first), NULL outside.
    const DayEntry* GetEntry(int i) const;
    int GetError() const { return m_nError; }
    CString GetPath() const { return m_strPath; }

    // Record size, entry size and capacity of a type code; FALSE when unknown.
    static BOOL GetTypeLayout(long lTypeCode, WORD& wRecordSize, WORD& wEntrySize, long& lCapacity);

private:
    CDayHistoryFile(const CDayHistoryFile&) = delete;
    CDayHistoryFile& operator=(const CDayHistoryFile&) = delete;

    DayEntry* EntryAt(int i) { return reinterpret_cast<DayEntry*>(&m_directory[(size_t)i * m_header.wEntrySize]); }
    const DayEntry* EntryAt(int i) const
    {
        return reinterpret_cast<const DayEntry*>(&m_directory[(size_t)i * m_header.wEntrySize]);
    }
    long DirectoryEnd() const { return (long)sizeof(DayFileHeader) + m_header.lCapacity * m_header.wEntrySize; }
    bool IsEntrySound(const DayEntry& e, ULONGLONG ullFileLength) const;
    BOOL OpenFile();
    BOOL StartNewFile();
    BOOL WriteDirectory();
    void SortDirectory();
    void CompactIfWasteful();
    BOOL Compact();
    int FailWith(int nError, int nLine, LPCSTR lpszWhat);

    void SetLayout(long lTypeCode);

    CString m_strPath;
    CFile* m_pFile;
    bool m_bOwnsFile;   // opened here from the path
    DayFileHeader m_header;
    std::vector<BYTE> m_directory;
    bool m_bLoaded;
    int m_nError;
};

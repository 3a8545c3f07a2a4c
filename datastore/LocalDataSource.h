// CLocalDataSource: a source of bar data for the bar installer: a folder of
// local bar files (served by CKqDisk) or a file of a foreign format. The
// installer opens a source, then reads the bars of one security after the
// other.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

class KLineRecordBuffer;

#pragma pack(push, 1)
// What a source is asked to read: the data kind (a period code) in the first
// 16-bit word, the security's key at byte 20.
struct BarSourceRequest
{
    WORD wKind;
    BYTE reserved[18];
    StockKey key;
};
#pragma pack(pop)
static_assert(sizeof(BarSourceRequest) == 28, "the bar source request record");

class CLocalDataSource
{
public:
    virtual ~CLocalDataSource() {}
    // Opens the source; 0 when it cannot be read.
    virtual int OpenSource(CString strSource) = 0;
    // The bars of one security, in a buffer the source keeps until its next
    // read; NULL when the source holds none.
    virtual KLineRecordBuffer* ReadBars(const BarSourceRequest* pRequest) = 0;
};

// The folder that a folder source reads its bar files from (the installer
// sets it before it reads a folder's securities and empties it afterwards);
// empty: the local data tree itself.
void SetBarSourceRoot(LPCSTR lpszRoot);
CString GetBarSourceRoot();

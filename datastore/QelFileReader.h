// CQelFileReader: the reader of .qel day-data files (see DadFileReader.h
// for the format); it keeps the .dad reader's GetBlockData.
#pragma once
#include "datastore/DadFileReader.h"

enum { QEL_FILE_MAGIC = 12344321, QEL_FILE_HEADER = 16 };

class CQelFileReader : public CDadFileReader
{
public:
    CQelFileReader();

    // Date, open, high, low, close, amount and volume as stored; the bar's
    // value field 0x7FFFFFFF (no value); the multiplier is not used.
    KLineRecordBuffer* ReadKLineRecords(const StockKey& key, int nMultiplier) override;
    const std::vector<BYTE>* ReadRawRecords(const StockKey& key) override;

protected:
    BOOL ReadBlockKey(LONGLONG nOffset, StockKey& key) override;
    BOOL GetBlockSize(LONGLONG& nOffset, long& nSize) override;
    LPCSTR GetExtension() const override { return ".qel"; }
    // A file shorter than 16 bytes or without the magic does not open.
    BOOL CheckFile() override;
};

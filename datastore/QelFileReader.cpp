/*
 * Supplies the format-specific steps for reading day records stored in blocks, each with a 28-byte
 * header. The overrides check the file, step from block to block and read a block's key, while the
 * two record readers take a security's bytes from GetBlockData. Each of them returns a pointer to
 * a member that its next successful call refills.
 */
#include "datastore/QelFileReader.h"
#include <string.h>

namespace {

const DWORD BLOCK_MARK = 0xFFFFFFFF;
const int QEL_BLOCK_HEADER = 28;
const int QEL_RECORD = 30;

} // namespace

CQelFileReader::CQelFileReader()
{
    m_nHeaderSize = QEL_BLOCK_HEADER;
    m_nRecordSize = QEL_RECORD;
}

BOOL CQelFileReader::CheckFile()
{
    long lMagic = 0;
    return m_nLength >= QEL_FILE_HEADER && ReadAt(0, &lMagic, 4) && lMagic == QEL_FILE_MAGIC;
}

BOOL CQelFileReader::GetBlockSize(LONGLONG& nOffset, long& nSize)
{
    BYTE header[QEL_BLOCK_HEADER];
    DWORD dwMark;
    if (!ReadAt(nOffset, header, sizeof(header)))
        return FALSE;
    memcpy(&dwMark, header, 4);
    memcpy(&nSize, header + 24, 4);
    if (dwMark != BLOCK_MARK || nSize < 0)
        return FALSE;
    // The offset moves only after the mark and size have passed, so a failure leaves it alone.
    // Offset 16 with 60 data bytes moves to 104.
    nOffset += QEL_BLOCK_HEADER + (LONGLONG)nSize;
    return TRUE;
}

BOOL CQelFileReader::ReadBlockKey(LONGLONG nOffset, StockKey& key)
{
    // The key follows the 4-byte mark.
    return ReadAt(nOffset + 4, &key, sizeof(key));
}

KLineRecordBuffer* CQelFileReader::ReadKLineRecords(const StockKey& key, int /*nMultiplier*/)
{
    const std::vector<BYTE>* pData = GetBlockData(key);
    // An incomplete record at the end is dropped: 65 bytes count as 2 records.
    const int n = pData != NULL ? (int)(pData->size() / QEL_RECORD) : 0;
    if (n <= 0 || !m_bars.SetCount(n))
        return NULL;
    for (int i = 0; i < n; i++)
    {
        KLineRecord& bar = m_bars[i];
        memset(&bar, 0, sizeof(bar));
        const BYTE* p = pData->data() + (size_t)i * QEL_RECORD;
        // Fields are copied bytewise because 30-byte steps do not keep them aligned; the last 2
        // bytes of each record are not used.
        memcpy(&bar.dwTime, p, 4);
        memcpy(&bar.lOpen, p + 4, 4);
        memcpy(&bar.lHigh, p + 8, 4);
        memcpy(&bar.lLow, p + 12, 4);
        memcpy(&bar.lClose, p + 16, 4);
        memcpy(&bar.lAmount, p + 20, 4);
        memcpy(&bar.dwVolume, p + 24, 4);
        bar.lValue = 0x7FFFFFFF;
    }
    return &m_bars;
}

const std::vector<BYTE>* CQelFileReader::ReadRawRecords(const StockKey& key)
{
    const std::vector<BYTE>* pData = GetBlockData(key);
    if (pData == NULL || pData->size() < (size_t)QEL_RECORD)
        return NULL;
    m_raw.assign(pData->begin(), pData->begin() + (pData->size() / QEL_RECORD) * QEL_RECORD);
    return &m_raw;
}

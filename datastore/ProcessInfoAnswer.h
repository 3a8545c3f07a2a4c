// ProcessInfoAnswer: a server's process figures (0x0C03), which the
// distribution tool keeps in the settings folder as
// "<host><number>.<process>.srvProcessinfo". Read with every length checked;
// the server's names become a file name only when each is a plain name.
#pragma once
#include "fw/afx.h"

enum
{
    PACKET_PROCESS_INFO = 0x0C03,
    PROCESS_INFO_HOST_OFFSET = 20,
    PROCESS_INFO_NAME_SIZE = 32,
    PROCESS_INFO_NUMBER_OFFSET = 52,
    PROCESS_INFO_PROCESS_OFFSET = 56,
    PROCESS_INFO_LENGTH_OFFSET = 88,
    PROCESS_INFO_DATA_OFFSET = 92,
};

struct ProcessInfoAnswer
{
    // Up to the first zero of their 32-byte fields.
    CString strHost;
    long lNumber = 0;
    CString strProcess;
    // The figures: points into the packet.
    const BYTE* pData = NULL;
    int nDataLength = 0;
};

enum ProcessInfoStoreResult
{
    PROCESS_INFO_STORED,
    PROCESS_INFO_NAME_REFUSED,   // a part is no plain name; a run-log line says so
    PROCESS_INFO_NOT_STORED,     // the file could not be written
};

// Reads a complete, unpacked answer: FALSE for another type, or one shorter
// than its head or than the length it states.
BOOL ParseProcessInfoAnswer(const BYTE* pPacket, int nLength, ProcessInfoAnswer& answer);
// The file name "%s%i.%s.srvProcessinfo" of the answer's parts, or "" when
// a part (or the name they make) is no plain file name.
CString ProcessInfoFileName(const ProcessInfoAnswer& answer);
// Writes the figures to strFolder + the file name (replacing an older one).
ProcessInfoStoreResult StoreProcessInfo(const CString& strFolder, const ProcessInfoAnswer& answer,
                                        CString& strPath);

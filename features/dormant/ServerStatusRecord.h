// ServerStatusRecord: one sample of a quote server's running state, as the
// server keeps it in its history file "EveryReport" and as the monitor
// writes folded samples (178 bytes, little-endian, no padding).
#pragma once
#include "fw/FwDefs.h"

#pragma pack(push, 1)
struct ServerStatusRecord
{
    long lTime;            // seconds since 1970-01-01
    long lCpu;             // CPU load in percent
    long lConnections;     // current client connections
    long lTotalMemory;     // MB
    long lUsedMemory;      // MB
    long lReceived;        // bytes received since the previous sample
    long lSent;            // bytes sent since the previous sample
    char szText1[50];      // the server's, carried unchanged
    char szText2[100];     // the server's, carried unchanged
};
#pragma pack(pop)
static_assert(sizeof(ServerStatusRecord) == 178, "stored record");

enum
{
    SERVER_STATUS_RECORD_SIZE = 178,
    SERVER_FILE_REQUEST_SIZE = 292,        // head and 272-byte payload
    SERVER_FILE_ANSWER_COUNT_OFFSET = 276, // int32 byte count
    SERVER_FILE_ANSWER_DATA_OFFSET = 280,  // the file's bytes
    SERVER_FILE_KIND_HISTORY = 1,
    PACKET_SERVER_FILE = 0x0404,
};

// The server monitor's answer with the server's history file (0x0404): its
// bytes within the packet, stored as EveryReport, read back as whole
// 178-byte samples and folded into 1- and 15-minute groups.
#include "FuzzHelpers.h"
#include "features/dormant/ServerStatusFile.h"
#include "market/PacketHead.h"
#include <cstdlib>
#include <cstring>

using namespace fuzz;

namespace {

void ServerFileSeeds(std::vector<Bytes>& seeds)
{
    for (int nRecords : {0, 1, 3})
        for (int nExtra : {0, 1000})
        {
            Bytes b(280, 0);
            const WORD wType = PACKET_SERVER_FILE;
            memcpy(b.data(), &wType, 2);
            const int32_t nCount = 178 * nRecords + nExtra;
            memcpy(b.data() + 276, &nCount, 4);
            for (int i = 0; i < nRecords; i++)
            {
                ServerStatusRecord r = {};
                r.lTime = 1700000000 + 30 * i;
                r.lCpu = 10 + i;
                r.lReceived = 1000 * i;
                b.insert(b.end(), (const BYTE*)&r, (const BYTE*)&r + sizeof(r));
            }
            seeds.push_back(b);
        }
}

void RunServerFile(const BYTE* pData, size_t nSize)
{
    int nCount = 0, nBytes = 0;
    const BYTE* pBytes = ServerFileAnswerBytes(pData, (int)nSize, &nCount, &nBytes);
    if (pBytes == NULL || nCount <= 0)
        return;
    // The history file's records as they are read from memory; its share
    // of the inputs also through the file, stored and read back.
    std::vector<ServerStatusRecord> records, folded;
    if (AlsoThroughDisk(pData, nSize))
    {
        std::vector<ServerStatusRecord> read;
        if (!StoreServerHistory(pBytes, nBytes) || !ReadServerStatusFile(NULL, read))
            return;
        ServerStatusRecordsOf(pBytes, nBytes, records);
        if (read.size() != records.size() ||
            (!read.empty() && memcmp(read.data(), records.data(), read.size() * sizeof(read[0])) != 0))
            ::abort();   // the file would give other records than the bytes it was written from
    }
    else if (!ServerStatusRecordsOf(pBytes, nBytes, records))
        return;
    FoldServerStatusRecords(records, folded, 1);
    FoldServerStatusRecords(records, folded, 15);
}

void ServerFileTearDown()
{
    ::DeleteFileA(GetServerHistoryPath());
}

} // namespace

FUZZ_TARGET(serverfile, "answer.serverfile", "answer", ServerFileSeeds, RunServerFile, NULL, ServerFileTearDown);

// The update prompt's file answers (0x0401: requester key, declared setup
// digest, data length at 276 within the bytes received) and the test
// window's real-time record (0x0201 / 0x0A01 first entry) with its text.
#include "FuzzHelpers.h"
#include "features/account/TestRecordText.h"
#include "features/tools/UpdateFileRequest.h"

using namespace fuzz;

namespace {

void UpdateFileSeeds(std::vector<Bytes>& seeds)
{
    // Five bytes of data follow the head, so the declared lengths are none, one less than is
    // there, exactly what is there, and far more than was received.
    for (uint32_t nLength : {0u, 4u, 5u, 0xFFFFFFFFu})
    {
        Bytes b(UPDATE_FILE_DATA_AT, 0);
        PutAt(b, 0, (uint16_t)UPDATE_FILE_PACKET);
        PutAt(b, 4, (uint32_t)7);
        for (int i = 0; i < 64; i++)
            b[UPDATE_FILE_DIGEST_AT + i] = (BYTE)"0123456789abcdef"[i % 16];
        PutAt(b, UPDATE_FILE_LENGTH_AT, nLength);
        AddText(b, "[a]\r\n");
        seeds.push_back(b);
    }
}

void RunUpdateFile(const BYTE* pData, size_t nSize)
{
    UpdateFileAnswer answer;
    if (ReadUpdateFileAnswer(pData, (long)nSize, answer) == UPDATE_ANSWER_OK && answer.dwLength > 0)
    {
        // Touching the first and last byte faults if the accepted range leaves readable memory,
        // and volatile keeps the reads from being optimised away. Length 0 is kept out above, as
        // its last index would wrap round.
        volatile BYTE sum = 0;
        sum = (BYTE)(sum + answer.pData[0] + answer.pData[answer.dwLength - 1]);
    }
}

void TestRecordSeeds(std::vector<Bytes>& seeds)
{
    for (uint16_t wMarket : {(uint16_t)0x1101, (uint16_t)0x1100, (uint16_t)0x2001, (uint16_t)0x4001})
    {
        Bytes b(20 + 32 + 112, 0);
        PutAt(b, 0, (uint16_t)0x0201);
        PutAt(b, 16, (int16_t)1);
        PutAt(b, 20, wMarket);
        memcpy(&b[22], "990001", 6);
        // The 28 values of four bytes fill the packet from 52 to its end at 164. They fall on both
        // sides of 1000: i = 3 gives 979, i = 4 gives 1044.
        for (int i = 0; i < 28; i++)
            PutAt(b, 52 + 4 * i, (int32_t)(1000 + i * (i % 3 == 0 ? -7 : 11)));
        seeds.push_back(b);
    }
}

void RunTestRecord(const BYTE* pData, size_t nSize)
{
    TestRecordFigures figures;
    if (!ReadTestRecord(pData, (long)nSize, figures))
        return;
    TestOrderRatio(figures);
    // The closes cover zero, a small value, a negative one and the largest a 32-bit long can hold,
    // so the text's arithmetic meets its extremes.
    for (long lClose : {0L, 1L, -5L, 2147483647L})
        FormatTestRecordText(figures, "n", "c", "请求", lClose, 100, 2);
}

} // namespace

FUZZ_TARGET(updatefile, "answer.updatefile", "answer", UpdateFileSeeds, RunUpdateFile, NULL, NULL);
FUZZ_TARGET(testrecord, "answer.testrecord", "answer", TestRecordSeeds, RunTestRecord, NULL, NULL);

// The information-service answer parser: ParseAnswer of 20054 answers
// (the user's column tree) of 5,000 and 50,000 rows of 8 columns.
#include "features/account/UserServiceRequest.h"
#include "market/UserServiceCodec.h"
#include <stdio.h>
#include <string>
#include <vector>
#include "bench/BenchClock.h"

namespace {

// Fabricates a service answer and times how long the parser takes to turn it into rows. The body
// is a binary header followed by text in which each field ends with \x01: the column count, the
// row count, eight column names, then the values row by row. For 5,000 rows that makes 40,000
// values. The header carries the text's length, so no terminator is added.
std::vector<BYTE> MakeAnswer(int nRows)
{
    std::string text = "8\x01" + std::to_string(nRows) + "\x01";
    for (const char* name : {"l_service_no", "vc_service_site", "vc_service_name", "vc_service_type",
                             "vc_service_content", "l_color", "l_crc_zx", "l_title"})
        text += std::string(name) + "\x01";
    for (int r = 0; r < nRows; r++)
    {
        const std::string n = std::to_string(r);
        // The eight values must follow the order of the column names above, since a value is tied
        // to its column only by position.
        for (const std::string& value : {n, "0" + n, "栏目" + n, std::string("1"), "内容说明" + n,
                                         std::string("255"), std::string("0"), std::string("1")})
            text += value + "\x01";
    }
    ServiceBodyHeader header;
    memset(&header, 0, sizeof(header));
    header.cVersion = 1;
    header.wOne = 1;
    header.nFunction = 20054;
    header.dwTextLength = (DWORD)text.size();
    std::vector<BYTE> bytes(sizeof(header) + text.size());
    memcpy(bytes.data(), &header, sizeof(header));
    memcpy(bytes.data() + sizeof(header), text.data(), text.size());
    return bytes;
}

} // namespace

int main()
{
    // Unbuffered output shows the first figure before the much longer second run ends.
    setvbuf(stdout, NULL, _IONBF, 0);
    for (int nRows : {5000, 50000})
    {
        const std::vector<BYTE> answer = MakeAnswer(nRows);
        UserServiceRequest request;
        // The large answer gets 3 rounds and the small one 20, to keep the total time down.
        const int nRounds = nRows > 10000 ? 3 : 20;
        double dBest = 1e30;
        int nResult = 0;
        for (int i = 0; i < nRounds; i++)
        {
            const double t0 = BenchMilliseconds();
            nResult = request.ParseAnswer(answer.data(), (int)answer.size());
            const double dTime = BenchMilliseconds() - t0;
            dBest = dTime < dBest ? dTime : dBest;
        }
        printf("20054 answer of %d rows x 8 columns (%u bytes): result %d, %d rows, best of %d: %.1f ms\n", nRows,
               (unsigned)answer.size(), nResult, request.GetRowCount(), nRounds, dBest);
    }
    return 0;
}

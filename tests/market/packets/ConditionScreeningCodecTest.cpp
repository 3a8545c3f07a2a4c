// The condition request's bytes and the keys read from condition answers
// whose claimed length and received bytes disagree.
#include "market/ConditionScreeningCodec.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// An answer of 56 bytes of head with L at 48, then the keys, cut to nSize
// bytes when given.
std::string Answer(long lLength, const std::vector<std::string>& codes, size_t nSize = std::string::npos)
{
    // The head starts as zeros, and only the two type bytes and L are filled in. L is written as
    // given, so that it can contradict the keys that follow.
    std::string s(CONDITION_ANSWER_KEYS_OFFSET, '\0');
    s[0] = 0x08;
    s[1] = 0x04;
    memcpy(&s[CONDITION_ANSWER_LENGTH_OFFSET], &lLength, sizeof(lLength));
    for (const std::string& code : codes)
    {
        // A key is 8 bytes, the kind and six code characters without a terminator, which is why
        // Codes also takes exactly six.
        StockKey key = {};
        key.wMarketType = 0x1101;
        memcpy(key.szCode, code.data(), 6);
        s.append((const char*)&key, sizeof(key));
    }
    return nSize == std::string::npos ? s : s.substr(0, nSize);
}

std::vector<std::string> Codes(const std::string& answer)
{
    std::vector<StockKey> keys;
    // The reader gets the size that really arrived, apart from the length claimed inside the
    // answer.
    const int n = ReadConditionAnswerKeys((const BYTE*)answer.data(), answer.size(), keys);
    std::vector<std::string> codes;
    for (const StockKey& key : keys)
        codes.push_back(std::string(key.szCode, 6));
    EXPECT_EQ((size_t)n, codes.size());
    return codes;
}

} // namespace

TEST(ConditionScreeningCodec, TheRequestCarriesSerialRequesterLengthAndTheCutName)
{
    BYTE abRequest[CONDITION_REQUEST_SIZE];
    // Filled with a pattern, so that the zeros checked below must have been written by the
    // builder.
    memset(abRequest, 0xCC, sizeof(abRequest));
    BuildConditionRequest(abRequest, "放量上攻", 7, 0x12345678);
    EXPECT_EQ(abRequest[0], 0x08);
    EXPECT_EQ(abRequest[1], 0x04);
    EXPECT_EQ(abRequest[2], 7);
    EXPECT_EQ(abRequest[3], 0);
    DWORD dwRequester = 0;
    memcpy(&dwRequester, abRequest + 4, 4);
    EXPECT_EQ(dwRequester, 0x12345678u);
    WORD wLength = 0;
    memcpy(&wLength, abRequest + 16, 2);
    EXPECT_EQ(wLength, 64);
    EXPECT_EQ(std::string((const char*)abRequest + 24), "放量上攻");
    // Samples of the bytes between the fields: the serial's high byte, then the ends of the gaps
    // behind the requester, the length and the name.
    for (int i : {3, 8, 15, 18, 23, 56, 63})
        EXPECT_EQ(abRequest[i], 0) << i;

    // a name over 32 bytes is cut; 32 bytes leave no terminator
    BuildConditionRequest(abRequest, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 1, 0);
    // The name field covers bytes 24 to 55. A name that fills it has to be read with its length;
    // the zero at 56 lies outside the field.
    EXPECT_EQ(std::string((const char*)abRequest + 24, 32), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(abRequest[56], 0);
}

TEST(ConditionScreeningCodec, OnlyWholeKeysThatArrivedAreRead)
{
    // L counts its own 4 bytes and 8 for each key, so 20 stands for two keys and 12 for one. The
    // smaller of claim and arrival decides: 8004 claims 1000 keys but two are there. The cut
    // answer has 56 + 8 + 5 bytes, one whole key and five bytes of the next. With 50 bytes only
    // half of L, at 48 to 51, has arrived.
    const struct
    {
        const char* what;
        std::string answer;
        std::vector<std::string> codes;
    } cases[] = {
        {"two keys as claimed", Answer(20, {"600000", "600001"}), {"600000", "600001"}},
        {"L = 4: none", Answer(4, {"600000"}), {}},
        {"L below 4", Answer(3, {"600000"}), {}},
        {"negative L", Answer(-100, {"600000"}), {}},
        {"L claims more than arrived", Answer(4 + 8 * 1000, {"600000", "600001"}), {"600000", "600001"}},
        {"L claims fewer than arrived", Answer(12, {"600000", "600001"}), {"600000"}},
        {"a cut key is not read", Answer(20, {"600000", "600001"}, 56 + 8 + 5), {"600000"}},
        {"no room for L", Answer(20, {"600000"}, 50), {}},
        {"head only", Answer(20, {}, 56), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codes(c.answer), c.codes) << c.what;
    std::vector<StockKey> keys;
    // A missing buffer gives no keys, even with a size that would hold some.
    EXPECT_EQ(ReadConditionAnswerKeys(NULL, 100, keys), 0);
}

// The buffer of the information DLLs: sizes, texts and who frees the bytes.
#include "base/OutDataBuffer.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {
std::vector<int> s_asked;
BYTE s_block[64];
void* __cdecl FromBlock(int n, int nZero)
{
    s_asked.push_back(n);
    s_asked.push_back(nZero);
    return n <= (int)sizeof(s_block) ? s_block : NULL;
}
} // namespace

TEST(OutDataBuffer, SizesTextsAndOwnership)
{
    COutDataBuffer buffer(TRUE);
    EXPECT_FALSE(buffer.IsValid());
    buffer.SetSize(8);
    ASSERT_TRUE(buffer.IsValid());
    EXPECT_EQ(8, buffer.GetSize());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0, buffer.GetData()[i]);
    BYTE* pOld = buffer.GetData();
    buffer.SetSize(8);
    EXPECT_EQ(pOld, buffer.GetData()) << "the same size keeps the bytes";
    EXPECT_EQ(1, buffer.SetText("分时"));
    EXPECT_EQ(5, buffer.GetSize());
    EXPECT_STREQ("分时", (const char*)buffer.GetData());
    buffer.SetSize(0);
    EXPECT_FALSE(buffer.IsValid());
    EXPECT_EQ(NULL, buffer.GetData());

    // Bytes the buffer does not own are left alone by Free and size 0.
    BYTE outside[4] = {1, 2, 3, 4};
    COutDataBuffer borrowed(FALSE);
    borrowed.m_pData = outside;
    borrowed.m_nSize = 4;
    borrowed.Free();
    borrowed.SetSize(-1);
    EXPECT_EQ(outside, borrowed.GetData());
    EXPECT_EQ(4, borrowed.GetSize());
    borrowed.SetSize(0);
    EXPECT_EQ(outside, borrowed.GetData());
    EXPECT_EQ(4, borrowed.GetSize());
    EXPECT_EQ(1, outside[0]);
    borrowed.m_pData = NULL;
    borrowed.m_nSize = 0;

    // The allocator takes the heap's place; none obtained: SetText gives 0.
    COutDataBuffer allocated(TRUE);
    allocated.m_pfnAlloc = FromBlock;
    s_asked.clear();
    EXPECT_EQ(1, allocated.SetText("abc"));
    EXPECT_EQ((std::vector<int>{4, 0}), s_asked);
    EXPECT_EQ(s_block, allocated.GetData());
    EXPECT_EQ(0, allocated.SetText(std::string(100, 'x').c_str()));
    EXPECT_FALSE(allocated.IsValid());
}

// Byte blocks as letter texts: the pairs of known bytes, the round trip of
// every byte value, the marker, and where decoding stops.
#include "calc/LetterCoding.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

TEST(LetterCoding, KnownBytesGiveTheirPairs)
{
    struct Case
    {
        BYTE b;
        const char* pszPair;
    } cases[] = {
        {0x61, "BG"}, {0x00, "AA"}, {0x41, "BE"}, {0x7F, "PH"}, {0xFE, "?A"}, {0x80, "A9"}, {0xC1, "2>"},
        {0xFF, "@A"}, {0x0F, "PA"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszPair, (LPCSTR)EncodeLetters(&c.b, 1)) << (int)c.b;
    EXPECT_STREQ("BGCGDG", (LPCSTR)EncodeLetters("abc", 3));
}

TEST(LetterCoding, AbcDecodesWithItsTerminator)
{
    BYTE out[8];
    memset(out, 0x55, sizeof(out));
    DecodeLetters("BGCGDG", 6, out, 3);
    EXPECT_EQ(0x61, out[0]);
    EXPECT_EQ(0x62, out[1]);
    EXPECT_EQ(0x63, out[2]);
    EXPECT_EQ(0, out[3]);
    EXPECT_EQ(0x55, out[4]);
}

TEST(LetterCoding, EveryByteValueRoundTrips)
{
    BYTE all[256];
    for (int i = 0; i < 256; i++)
        all[i] = (BYTE)i;
    const CString text = EncodeLetters(all, 256);
    ASSERT_EQ(512, text.GetLength());
    for (int i = 0; i < text.GetLength(); i++)
    {
        const char c = text[i];
        EXPECT_TRUE(c >= '2' && c <= 'P') << i;
    }
    BYTE back[257];
    DecodeLetters(text, text.GetLength(), back, 256);
    EXPECT_EQ(0, memcmp(all, back, 256));
    EXPECT_EQ(0, back[256]);
}

TEST(LetterCoding, EmptyBlocks)
{
    EXPECT_STREQ("", (LPCSTR)EncodeLetters("", 0));
    EXPECT_STREQ("?A?A?A?A", (LPCSTR)EncodeMarkedLetters("", 0));
    EXPECT_STREQ("?A?A?A?A", (LPCSTR)EncodeMarkedLetters(NULL, 0));
    EXPECT_STREQ("?A?A?A?ABG", (LPCSTR)EncodeMarkedLetters("a", 1));
}

TEST(LetterCoding, DecodingStops)
{
    BYTE out[8];
    // At a NUL in a first-character position.
    memset(out, 0x55, sizeof(out));
    DecodeLetters("BG\0GDG", 6, out, 3);
    EXPECT_EQ(0x61, out[0]);
    EXPECT_EQ(0, out[1]);
    EXPECT_EQ(0x55, out[2]);
    // After m bytes of a longer text.
    memset(out, 0x55, sizeof(out));
    DecodeLetters("BGCGDG", 6, out, 2);
    EXPECT_EQ(0x62, out[1]);
    EXPECT_EQ(0, out[2]);
    // An odd length takes the text's NUL as the last pair's second half.
    memset(out, 0x55, sizeof(out));
    DecodeLetters("BGC", 3, out, 4);
    EXPECT_EQ(0x61, out[0]);
    EXPECT_EQ((BYTE)('C' - 81), out[1]);
    EXPECT_EQ(0, out[2]);
    // Nothing at all without text, buffer or room.
    memset(out, 0x55, sizeof(out));
    DecodeLetters(NULL, 6, out, 3);
    DecodeLetters("BG", 2, out, 0);
    DecodeLetters("BG", 2, out, -1);
    DecodeLetters("BG", 2, NULL, 3);
    EXPECT_EQ(0x55, out[0]);
}

TEST(LetterCoding, MarkedTexts)
{
    BYTE out[16];
    memset(out, 0, sizeof(out));
    EXPECT_EQ(1, DecodeMarkedLetters("?A?A?A?ABG", 10, out, 5));
    const BYTE expected[] = {0xFE, 0xFE, 0xFE, 0xFE, 0x61, 0x00};
    EXPECT_EQ(0, memcmp(expected, out, sizeof(expected)));
    EXPECT_EQ(0, DecodeMarkedLetters("BGBGBGBG", 8, out, 4));
    // Too little room for the marker, and a marker cut short by the text.
    EXPECT_EQ(0, DecodeMarkedLetters("?A?A?A?A", 8, out, 3));
    memset(out, 0xFE, sizeof(out));
    EXPECT_EQ(0, DecodeMarkedLetters("?A?A", 4, out, 8));
    EXPECT_EQ(0, DecodeMarkedLetters("?A?A?A?A", 8, NULL, 4));
}

} // namespace

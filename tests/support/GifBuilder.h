// A GIF made in memory for tests and benchmarks: a four-colour palette
// (global, or local to each frame), frames with or without a graphic
// control extension, optional application and comment extensions. The
// image data is LZW with a clear code before every pixel, so the code size
// never grows and any decoder reads it.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

namespace giftest {

struct Rgb
{
    unsigned char r, g, b;
};

struct GifFrame
{
    int nLeft, nTop, nWidth, nHeight;
    std::vector<unsigned char> pixels;   // palette indexes, row by row
    int nDelay = 0;                      // hundredths of a second
    int nDisposal = 0;
    bool bControl = true;                // write a graphic control extension
};

class GifBuilder
{
public:
    GifBuilder(int nWidth, int nHeight, const std::vector<Rgb>& palette, int nBackground, bool bGlobalTable = true)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_palette(palette), m_nBackground(nBackground),
          m_bGlobalTable(bGlobalTable)
    {
        m_palette.resize(4, Rgb{0, 0, 0});
    }

    // A frame of one colour.
    GifFrame& Add(int nLeft, int nTop, int nWidth, int nHeight, unsigned char nIndex, int nDelay = 0,
                  int nDisposal = 0)
    {
        GifFrame f;
        f.nLeft = nLeft;
        f.nTop = nTop;
        f.nWidth = nWidth;
        f.nHeight = nHeight;
        f.pixels.assign((size_t)nWidth * nHeight, nIndex);
        f.nDelay = nDelay;
        f.nDisposal = nDisposal;
        m_frames.push_back(f);
        return m_frames.back();
    }
    void AddApplicationExtension() { m_bApplication = true; }
    void AddComment(const std::string& s) { m_strComment = s; }

    std::string Bytes() const
    {
        std::string out = "GIF89a";
        Word(out, m_nWidth);
        Word(out, m_nHeight);
        out += (char)(m_bGlobalTable ? 0x81 : 0x00);   // 4 entries
        out += (char)m_nBackground;
        out += (char)0;
        if (m_bGlobalTable)
            Table(out);
        if (m_bApplication)
        {
            out += "\x21\xFF\x0B" "NETSCAPE2.0";
            out += std::string("\x03\x01\x00\x00\x00", 5);
        }
        if (!m_strComment.empty())
        {
            out += "\x21\xFE";
            out += (char)m_strComment.size();
            out += m_strComment;
            out += (char)0;
        }
        for (const GifFrame& f : m_frames)
        {
            if (f.bControl)
            {
                out += "\x21\xF9\x04";
                out += (char)((f.nDisposal & 7) << 2);
                Word(out, f.nDelay);
                out += (char)0;
                out += (char)0;
            }
            out += ',';
            Word(out, f.nLeft);
            Word(out, f.nTop);
            Word(out, f.nWidth);
            Word(out, f.nHeight);
            out += (char)(m_bGlobalTable ? 0x00 : 0x81);
            if (!m_bGlobalTable)
                Table(out);
            out += (char)2;   // code size
            SubBlocks(out, Lzw(f.pixels));
        }
        out += ';';
        return out;
    }

private:
    int m_nWidth, m_nHeight;
    std::vector<Rgb> m_palette;
    int m_nBackground;
    bool m_bGlobalTable;
    bool m_bApplication = false;
    std::string m_strComment;
    std::vector<GifFrame> m_frames;

    static void Word(std::string& out, int n)
    {
        out += (char)(n & 0xFF);
        out += (char)((n >> 8) & 0xFF);
    }
    void Table(std::string& out) const
    {
        for (const Rgb& c : m_palette)
        {
            out += (char)c.r;
            out += (char)c.g;
            out += (char)c.b;
        }
    }
    // Three-bit codes: clear (4) before each pixel, end (5) last.
    static std::string Lzw(const std::vector<unsigned char>& pixels)
    {
        std::string out;
        unsigned nBits = 0, nCount = 0;
        auto put = [&](unsigned code) {
            nBits |= code << nCount;
            nCount += 3;
            while (nCount >= 8)
            {
                out += (char)(nBits & 0xFF);
                nBits >>= 8;
                nCount -= 8;
            }
        };
        for (unsigned char p : pixels)
        {
            put(4);
            put(p & 3);
        }
        put(5);
        if (nCount > 0)
            out += (char)(nBits & 0xFF);
        return out;
    }
    static void SubBlocks(std::string& out, const std::string& data)
    {
        for (size_t i = 0; i < data.size(); i += 255)
        {
            const size_t n = std::min<size_t>(255, data.size() - i);
            out += (char)n;
            out.append(data, i, n);
        }
        out += (char)0;
    }
};

} // namespace giftest

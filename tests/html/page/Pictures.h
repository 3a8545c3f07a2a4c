// Small pictures made byte by byte for the page tests: a 24-bit BMP of
// given pixels, a GIF with a transparent colour, a PNG with alpha.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace pictures {

inline void Put16(std::string& s, unsigned v)
{
    s += (char)(v & 0xFF);
    s += (char)((v >> 8) & 0xFF);
}

inline void Put32(std::string& s, unsigned v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A bottom-up 24-bit BMP; pixels top row first.
inline std::string Bmp24(int cx, int cy, const std::vector<COLORREF>& pixels)
{
    int nStride = (cx * 3 + 3) & ~3;
    std::string s = "BM";
    Put32(s, 54 + nStride * cy);
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, cx);
    Put32(s, cy);
    Put16(s, 1);
    Put16(s, 24);
    Put32(s, 0);
    Put32(s, nStride * cy);
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, 0);
    Put32(s, 0);
    for (int row = cy - 1; row >= 0; --row)
    {
        for (int x = 0; x < cx; ++x)
        {
            COLORREF cr = pixels[row * cx + x];
            s += (char)GetBValue(cr);
            s += (char)GetGValue(cr);
            s += (char)GetRValue(cr);
        }
        s.append(nStride - cx * 3, '\0');
    }
    return s;
}

// A 2 by 1 GIF: the left pixel the transparent colour (index 0, blue in
// the table), the right one red.
inline std::string GifTransparentLeft()
{
    std::string s = "GIF89a";
    Put16(s, 2);
    Put16(s, 1);
    s += (char)0x80;   // a global table of two colours
    s += '\0';
    s += '\0';
    s += std::string("\x00\x00\xFF\xFF\x00\x00", 6);
    s += std::string("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);   // index 0 transparent
    s += std::string("\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00", 10);
    s += (char)2;                                              // LZW minimum code size
    s += std::string("\x02\x44\x0A\x00", 4);                   // clear, 0, 1, end
    s += ';';
    return s;
}

inline void PngChunk(std::string& s, const char* type, const std::string& body)
{
    std::string len;
    unsigned n = (unsigned)body.size();
    len += (char)(n >> 24), len += (char)(n >> 16), len += (char)(n >> 8), len += (char)n;
    s += len;
    std::string typed = std::string(type, 4) + body;
    s += typed;
    unsigned crc = (unsigned)crc32(0, (const Bytef*)typed.data(), (uInt)typed.size());
    s += (char)(crc >> 24), s += (char)(crc >> 16), s += (char)(crc >> 8), s += (char)crc;
}

// A truecolour-with-alpha PNG of cx by cy pixels of one colour.
inline std::string PngRgba(int cx, int cy, BYTE r, BYTE g, BYTE b, BYTE a)
{
    std::string s("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    Put32(ihdr, 0);
    ihdr.clear();
    auto Be32 = [](std::string& t, unsigned v) {
        t += (char)(v >> 24), t += (char)(v >> 16), t += (char)(v >> 8), t += (char)v;
    };
    Be32(ihdr, cx);
    Be32(ihdr, cy);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    PngChunk(s, "IHDR", ihdr);
    std::string raw;
    for (int y = 0; y < cy; ++y)
    {
        raw += '\0';
        for (int x = 0; x < cx; ++x)
            raw += (char)r, raw += (char)g, raw += (char)b, raw += (char)a;
    }
    std::vector<Bytef> packed(compressBound((uLong)raw.size()));
    uLongf nPacked = (uLongf)packed.size();
    compress(packed.data(), &nPacked, (const Bytef*)raw.data(), (uLong)raw.size());
    PngChunk(s, "IDAT", std::string((const char*)packed.data(), nPacked));
    PngChunk(s, "IEND", "");
    return s;
}

} // namespace pictures

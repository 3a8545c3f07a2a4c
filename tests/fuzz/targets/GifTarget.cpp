// The block walk over GIF data, as the animated picture control does it on
// a file it finds (Setting\home.gif, say): the input lies against a page
// the process may not read, so a read past its end stops the run, and every
// graphic block found must lie inside the input.
#include "FuzzHelpers.h"
#include "controls/GifLayout.h"
#include "support/GifBuilder.h"

using namespace fuzz;

namespace {

Bytes ToBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

void GifSeeds(std::vector<Bytes>& seeds)
{
    const std::vector<giftest::Rgb> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    giftest::GifBuilder three(16, 16, palette, 3);
    three.AddApplicationExtension();
    three.AddComment("home");
    three.Add(0, 0, 16, 16, 0, 10, 1);
    three.Add(4, 4, 8, 8, 1, 10, 2);
    three.Add(0, 0, 4, 4, 2, 10, 3).bControl = false;
    seeds.push_back(ToBytes(three.Bytes()));
    giftest::GifBuilder local(8, 8, palette, 0, false);
    local.Add(0, 0, 8, 8, 2);
    seeds.push_back(ToBytes(local.Bytes()));
    // A plain text extension ending a graphic block.
    std::string text = "GIF89a";
    text += std::string("\x08\x00\x08\x00\x00\x00\x00", 7);
    text += std::string("\x21\xF9\x04\x08\x0A\x00\x00\x00", 8);
    text += std::string("\x21\x01\x0C", 3) + std::string(12, '\x01') + std::string("\x02hi\x00", 4);
    text += ";";
    seeds.push_back(ToBytes(text));
}

void RunGif(const BYTE* pData, size_t nSize)
{
    // The input ends where an unreadable page begins.
    SYSTEM_INFO si;
    ::GetSystemInfo(&si);
    const size_t nPage = si.dwPageSize;
    const size_t nPages = (nSize + nPage - 1) / nPage + 1;
    BYTE* pBase = (BYTE*)::VirtualAlloc(NULL, nPages * nPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (pBase == NULL)
        return;
    DWORD dwOld = 0;
    ::VirtualProtect(pBase + (nPages - 1) * nPage, nPage, PAGE_NOACCESS, &dwOld);
    BYTE* pCopy = pBase + (nPages - 1) * nPage - nSize;
    if (nSize > 0)
        memcpy(pCopy, pData, nSize);
    CGifLayout layout;
    if (layout.Parse(pCopy, nSize))
    {
        if (layout.m_nHeaderSize > nSize || layout.m_blocks.empty())
            abort();
        for (const GifBlockSpan& span : layout.m_blocks)
        {
            if (span.nStart < layout.m_nHeaderSize || span.nStart >= span.nEnd || span.nEnd > nSize)
                abort();
            if (span.bHasImage && (span.nImage < span.nStart || span.nImage + 10 > span.nEnd))
                abort();
        }
    }
    ::VirtualFree(pBase, 0, MEM_RELEASE);
}

} // namespace

FUZZ_TARGET(gif, "file.gif", "file", GifSeeds, RunGif, NULL, NULL);

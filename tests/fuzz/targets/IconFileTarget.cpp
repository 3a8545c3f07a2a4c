// The .ico reading of the icon tool (an icon file the user picks): the
// input lies against a page the process may not read, so a read past its
// end stops the run, and every image found must lie inside the input.
#include "FuzzHelpers.h"
#include "base/ProgramIcon.h"

using namespace fuzz;

namespace {

Bytes IconBytes(int nImages, size_t nImageBytes)
{
    Bytes file;
    auto word = [&](WORD w) { file.push_back((BYTE)w); file.push_back((BYTE)(w >> 8)); };
    auto dword = [&](DWORD d) { word((WORD)d); word((WORD)(d >> 16)); };
    word(0);
    word(1);
    word((WORD)nImages);
    for (int i = 0; i < nImages; i++)
    {
        file.push_back(16);
        file.push_back(16);
        file.push_back(0);
        file.push_back(0);
        word(1);
        word(32);
        dword((DWORD)nImageBytes);
        dword((DWORD)(6 + 16 * nImages + i * nImageBytes));
    }
    for (int i = 0; i < nImages; i++)
        file.insert(file.end(), nImageBytes, (BYTE)(0x40 + i));
    return file;
}

void IconSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(IconBytes(1, 40));
    seeds.push_back(IconBytes(3, 24));
    Bytes overlapping = IconBytes(2, 16);
    overlapping[6 + 12] = 6;   // the first image's data start inside the directory
    seeds.push_back(overlapping);
}

void RunIcon(const BYTE* pData, size_t nSize)
{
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
    std::vector<IconFileImage> images;
    if (ParseIconFile(pCopy, nSize, images))
    {
        if (images.empty())
            abort();
        for (const IconFileImage& image : images)
            if (image.dwBytes == 0 || image.dwOffset > nSize || image.dwBytes > nSize - image.dwOffset)
                abort();
    }
    else if (!images.empty())
        abort();
    ::VirtualFree(pBase, 0, MEM_RELEASE);
}

} // namespace

FUZZ_TARGET(icon, "file.ico", "file", IconSeeds, RunIcon, NULL, NULL);

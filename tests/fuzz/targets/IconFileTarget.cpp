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

// The fuzzer hands every input at the very end of its region, before a
// page the process may not read: the input is read where it lies.
void RunIcon(const BYTE* pData, size_t nSize)
{
    std::vector<IconFileImage> images;
    if (ParseIconFile(pData, nSize, images))
    {
        if (images.empty())
            abort();
        for (const IconFileImage& image : images)
            if (image.dwBytes == 0 || image.dwOffset > nSize || image.dwBytes > nSize - image.dwOffset)
                abort();
    }
    else if (!images.empty())
        abort();
}

} // namespace

FUZZ_TARGET(icon, "file.ico", "file", IconSeeds, RunIcon, NULL, NULL);

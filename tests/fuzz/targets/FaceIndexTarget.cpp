// newface\face.ini as found beside the program: its count and names read,
// then the set loaded from a work folder holding one picture, a.bmp.
#include "FuzzHelpers.h"
#include "MemoryFolder.h"
#include "base/FaceImageSet.h"

using namespace fuzz;

namespace {

std::string g_strFolder;

void FaceSeeds(std::vector<Bytes>& seeds)
{
    Bytes b;
    AddText(b, "7\r\na.bmp a.bmp\tmissing.bmp\r\n..\\a.bmp a.bmp a.bmp a.bmp\r\n");
    seeds.push_back(b);
    Bytes c;
    AddText(c, "100000 a.bmp");
    seeds.push_back(c);
}

void FaceSetUp()
{
    g_strFolder = MakeFastWorkFolder("fuzzface");
    // A picture of the large size, as a skin's pictures are: 32 x 32 at 24
    // bits, headers, then 32 rows of 96 bytes.
    const long nSide = FACE_LARGE_SIZE;
    const DWORD dwPixels = (DWORD)(nSide * nSide * 3);
    Bytes bmp;
    Add(bmp, (WORD)0x4D42);
    Add(bmp, (DWORD)(54 + dwPixels));
    Add(bmp, (DWORD)0);
    Add(bmp, (DWORD)54);
    Add(bmp, (DWORD)40);
    Add(bmp, nSide);
    Add(bmp, nSide);
    Add(bmp, (WORD)1);
    Add(bmp, (WORD)24);
    for (int i = 0; i < 6; i++)
        Add(bmp, (DWORD)0);
    for (DWORD i = 0; i < dwPixels; i++)
        bmp.push_back((BYTE)(i * 13));
    HANDLE h = CreateFileA((g_strFolder + "a.bmp").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD dw = 0;
    WriteFile(h, &bmp[0], (DWORD)bmp.size(), &dw, NULL);
    CloseHandle(h);
    // The index is written in memory every input (on the disk road on disk
    // as well); the set reads the index and each picture once, through the
    // same file calls.
    HoldFolder(g_strFolder);
}

void FaceTearDown()
{
    ReleaseFolders();
    RemoveWorkFolder(g_strFolder);
}

void RunFace(const BYTE* pData, size_t nSize)
{
    std::vector<CString> names;
    FaceImageSet::ParseIndex((const char*)pData, nSize, names);
    for (const CString& s : names)
    {
        if (s.GetLength() >= MAX_PATH)
            abort();
    }
    FolderInput folder(AlsoThroughDisk(pData, nSize));
    const std::string strIndex = g_strFolder + FACE_INDEX_FILE;
    HANDLE h = CreateFileA(strIndex.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD dw = 0;
    if (nSize > 0)
        WriteFile(h, pData, (DWORD)nSize, &dw, NULL);
    CloseHandle(h);
    FaceImageSet set(g_strFolder.c_str());
    if (set.m_nCount != (int)set.m_largeBitmaps.size() || set.m_nCount > (int)nSize)
        abort();
}

} // namespace

FUZZ_TARGET(faceindex, "file.faceindex", "file", FaceSeeds, RunFace, FaceSetUp, FaceTearDown);

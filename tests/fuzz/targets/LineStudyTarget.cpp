// The line studies of a security (SaveDrawInfo\<code>.dawline), damaged or
// made by hand: each input is read from memory, behind the file's 16-byte
// header, into a figure pane without bars, as the pane reads its file: the
// count, then per study its tool key and record. Then the studies are drawn
// into a memory bitmap and written again.
#include "FuzzHelpers.h"
#include "chart/figure/KqMinuteFigure.h"
#include "chart/linestudies/DrawLineObj.h"
#include "chart/linestudies/LineStudyTools.h"
#include "fw/MemFile.h"

using namespace fuzz;

namespace {

Bytes StoreStudies(const std::vector<int>& keys)
{
    const RECT rect = {0, 0, 400, 300}, margins = {0, 0, 0, 0};
    CKqMinuteFigure figure(rect, margins);
    for (size_t i = 0; i < keys.size(); i++)
    {
        const RECT at = {10 + (long)i * 5, 20, 110 + (long)i * 5, 120};
        CDrawLineObj* pStudy = CreateLineStudy(keys[i], at, &figure);
        if (pStudy != NULL)
            figure.m_lineStudies.AddTail(pStudy);
    }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << (LONG)0 << (LONG)1 << (LONG)0 << (LONG)0;
        figure.SerializeStudies(ar);
        ar.Close();
    }
    const ULONGLONG nLength = file.GetLength();
    BYTE* p = file.Detach();
    Bytes b(p, p + nLength);
    free(p);
    return b;
}

void LineStudySeeds(std::vector<Bytes>& seeds)
{
    std::vector<int> all;
    for (int nKey = 30082; nKey <= 30100; nKey++)
        all.push_back(nKey);
    seeds.push_back(StoreStudies(all));
    seeds.push_back(StoreStudies({30084}));
    seeds.push_back(StoreStudies({30098, 30086, 30091}));
    seeds.push_back(StoreStudies({}));
}

// The bitmap the studies are drawn into, made once: the screen's device
// context and a bitmap like it cost Wine more than the read itself.
HDC g_hMemory = NULL;
HBITMAP g_hBitmap = NULL;
HGDIOBJ g_hOldBitmap = NULL;

void LineStudySetUp()
{
    HDC hScreen = ::GetDC(NULL);
    g_hMemory = ::CreateCompatibleDC(hScreen);
    g_hBitmap = ::CreateCompatibleBitmap(hScreen, 400, 300);
    ::ReleaseDC(NULL, hScreen);
    g_hOldBitmap = ::SelectObject(g_hMemory, g_hBitmap);
}

void LineStudyTearDown()
{
    ::SelectObject(g_hMemory, g_hOldBitmap);
    ::DeleteObject(g_hBitmap);
    ::DeleteDC(g_hMemory);
    g_hMemory = NULL;
    g_hBitmap = NULL;
}

void RunLineStudies(const BYTE* pData, size_t nSize)
{
    const RECT rect = {0, 0, 400, 300}, margins = {0, 0, 0, 0};
    CKqMinuteFigure figure(rect, margins);
    CMemFile file(const_cast<BYTE*>(pData), (UINT)nSize);
    try
    {
        CArchive ar(&file, CArchive::load);
        LONG alHeader[4];
        for (LONG& l : alHeader)
            ar >> l;
        figure.SerializeStudies(ar);
    }
    catch (CException* pEx)
    {
        pEx->Delete();
    }
    {
        CDC dc;
        dc.Attach(g_hMemory);
        figure.DrawLineStudies(&dc, 0);
        dc.Detach();
    }
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    figure.SerializeStudies(ar);
    ar.Close();
}

} // namespace

FUZZ_TARGET(filelinestudies, "file.linestudies", "file", LineStudySeeds, RunLineStudies, LineStudySetUp,
            LineStudyTearDown);

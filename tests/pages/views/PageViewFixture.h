// A frame window with page views made as its children, and page-file bytes
// written to and read from memory.
#pragma once
#include <gtest/gtest.h>
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "fw/MemFile.h"
#include "pages/KqDoc.h"
#include <string>

namespace pagetest {

// Bytes of an archive that the function wrote.
template <class Write> std::string Store(Write write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    std::string bytes((size_t)file.GetLength(), '\0');
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(&bytes[0], (UINT)bytes.size());
    return bytes;
}

// Reads the bytes with the function; the number of bytes it left unread.
template <class Read> int Load(const std::string& bytes, Read read)
{
    CMemFile file;
    file.Write(bytes.data(), (UINT)bytes.size());
    file.SeekToBegin();
    int nLeft = 0;
    {
        CArchive ar(&file, CArchive::load);
        read(ar);
        BYTE c;
        while (ar.Read(&c, 1) == 1)
            nLeft++;
    }
    return nLeft;
}

// Little-endian byte building.
struct Bytes
{
    std::string s;
    Bytes& u8(int v) { s += (char)(BYTE)v; return *this; }
    Bytes& u16(int v) { u8(v & 0xFF); return u8((v >> 8) & 0xFF); }
    Bytes& i32(long v) { u16((int)(v & 0xFFFF)); return u16((int)((v >> 16) & 0xFFFF)); }
    Bytes& str(const std::string& t) { u8((int)t.size()); s += t; return *this; }
    Bytes& raw(const void* p, size_t n) { s.append((const char*)p, n); return *this; }
    // A security record: kind, flags, market type, code, name[32], and
    // the twelve words when bExtra.
    Bytes& record(long nKind, long nFlags, int nMarket, const std::string& code, const std::string& name, bool bExtra)
    {
        i32(nKind).i32(nFlags).u16(nMarket).str(code);
        std::string padded = name;
        padded.resize(32, '\0');
        s += padded;
        if (bExtra)
            for (int i = 0; i < 12; i++)
                u16(0);
        return *this;
    }
};

class PageViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "页面测试", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
        PageFileVersion = PAGE_FILE_VERSION;
    }
    void TearDown() override
    {
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
    }
    // A page view of the class filling the frame, id nID.
    template <class T> T* MakeView(UINT nID = AFX_IDW_PANE_FIRST, int cx = 800, int cy = 600)
    {
        T* pView = new T;
        if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, cy), m_pFrame, nID, NULL))
            return NULL;
        pView->SendMessage(WM_INITIALUPDATE);
        return pView;
    }

    CFrameWnd* m_pFrame = NULL;
};

} // namespace pagetest

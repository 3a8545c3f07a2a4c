// Page files (.qte) as the user's folder holds them, damaged or made by
// hand: each input is read from memory by a page document into its one
// page view, as the page document reads its file: the views' count and the
// format version, then the view's node (its record, the class of its
// content, the content's chart page and table, the unit number, a split's
// geometry). The fuzzer runs without a display, so the view has no window:
// a split node's panes (windows of a splitter) end the reading with the
// archive's error, as a chart page does. Requests stay off, as while a page
// file opens.
#include "FuzzHelpers.h"
#include "chart/pageview/ViewCutPage.h"
#include "fw/MemFile.h"
#include "pages/KqDoc.h"
#include "pages/PageFrames.h"

using namespace fuzz;

namespace {

// Little-endian bytes of a page file.
struct PageBytes
{
    Bytes b;
    PageBytes& u8(int v) { b.push_back((BYTE)v); return *this; }
    PageBytes& u16(int v) { u8(v & 0xFF); return u8((v >> 8) & 0xFF); }
    PageBytes& i32(long v) { u16((int)(v & 0xFFFF)); return u16((int)((v >> 16) & 0xFFFF)); }
    PageBytes& str(const std::string& t) { u8((int)t.size()); b.insert(b.end(), t.begin(), t.end()); return *this; }
    // A node's record: kind, flags, market type, code, name[32], twelve words.
    PageBytes& record(long nKind, int nMarket, const std::string& code, const std::string& name)
    {
        i32(nKind).i32(0).u16(nMarket).str(code);
        std::string padded = name;
        padded.resize(32, '\0');
        b.insert(b.end(), padded.begin(), padded.end());
        for (int i = 0; i < 12; i++)
            u16(0);
        return *this;
    }
    // A single pane: no chart page, the box, no table (files before
    // version 4 have no table byte), the unit number.
    PageBytes& pane(long nPageType, long nKind, const char* pszCode, const char* pszClass, int nVersion = 5)
    {
        i32(nPageType).i32(0).record(nKind, 0x1101, pszCode, "浦发银行").str(pszClass);
        u8(0).i32(-1);
        if (nVersion >= 4)
            u8(0);
        return u16(0xFFFF);
    }
    // A split node of the kind (1 rows, 2 columns); the panes follow.
    PageBytes& split(long nKind)
    {
        i32(0).i32(nKind).record(0, 0, "", "");
        return i32(0x3F000000).i32(0x00140190).i32(0x001E0190).i32(0x001E0190).u16(0xFFFF);
    }
};

PageBytes Header(int nVersion)
{
    PageBytes p;
    p.u16(1).u16(nVersion);
    return p;
}

void PageFileSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Header(PAGE_FILE_VERSION).pane(3, 96, "600000", "CViewCutPage").b);
    seeds.push_back(Header(3).pane(0, 0, "", "", 3).b);
    // Two columns, the second split again in rows (read as far as the
    // geometry: the panes are windows).
    PageBytes nested = Header(PAGE_FILE_VERSION).split(2);
    nested.u8(1).pane(0, 0, "", "").u8(2).split(1);
    nested.u8(1).pane(1, 96, "000001", "CViewCutPage").u8(2).pane(0, 0, "", "");
    seeds.push_back(nested.b);
    // A class the program does not know, and a pane whose table follows:
    // its record, no tabs, one saved tab line, the current tab.
    PageBytes table = Header(PAGE_FILE_VERSION);
    table.i32(0).i32(0).record(0, 0x1101, "600000", "").str("CNoSuchView").u8(0).i32(2).u8(1);
    table.record(0, 0x1101, "600000", "").i32(0).i32(1).str("沪A;110;100;1101").u16(0).u16(0xFFFF);
    seeds.push_back(table.b);
}

int g_nOldRequests = 0;
CWinApp* g_pApp = NULL;
std::string g_strFolder;

void PageFileSetUp()
{
    // What a view reads may look at the profile: one of the work folder.
    g_strFolder = MakeWorkFolder("fuzzpagefile");
    if (AfxGetApp() == NULL)
    {
        g_pApp = new CWinApp("Torqu");
        free((void*)g_pApp->m_pszProfileName);
        g_pApp->m_pszProfileName = _strdup((g_strFolder + "Torquelin.ini").c_str());
    }
    g_nOldRequests = SetRequestSendEnabled(0);
}

void PageFileTearDown()
{
    SetRequestSendEnabled(g_nOldRequests);
    delete g_pApp;
    g_pApp = NULL;
    RemoveWorkFolder(g_strFolder);
}

void RunPageFile(const BYTE* pData, size_t nSize)
{
    CKqDoc doc;
    doc.m_bAutoDelete = FALSE;
    CViewCutPage* pView = new CViewCutPage;
    doc.AddView(pView);
    CMemFile file(const_cast<BYTE*>(pData), (UINT)nSize);
    try
    {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = &doc;
        if (nSize != 0)
            doc.Serialize(ar);
        ar.Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }
    // The view leaves the document as it goes.
    delete pView;
}

} // namespace

FUZZ_TARGET(pagefile, "file.page", "file", PageFileSeeds, RunPageFile, PageFileSetUp, PageFileTearDown);

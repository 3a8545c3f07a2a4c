// COleDataSource and COleDataObject: offers, rendering and the clipboard.
#include <gtest/gtest.h>
#include "fw/afxole.h"
#include <memory>
#include <string>

namespace {

// Offers data through a COleDataSource and reads it back through a COleDataObject, either over the
// clipboard or by a direct attachment. Cached formats are handed over as finished memory blocks,
// while delayed ones are produced by the overrides of CTestSource when somebody asks. Much of the
// checking is about ownership: who frees a global block, and when the last reference to a source
// goes. For that the tests note the static deletion counter first and compare against it later.
// The OLE calls need AfxOleInit, which the suite's set-up runs.
HGLOBAL GlobalText(const char* psz)
{
    size_t n = strlen(psz) + 1;
    // The clipboard requires movable memory, so the block has to be locked for the copy. The size
    // includes the terminating zero, which readers of the text rely on.
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(::GlobalLock(hGlobal), psz, n);
    ::GlobalUnlock(hGlobal);
    return hGlobal;
}

// The text in a global block; frees the block.
std::string TakeText(HGLOBAL hGlobal)
{
    // The marker turns missing data into a failed comparison with a readable value.
    if (hGlobal == NULL)
        return "<none>";
    std::string str((const char*)::GlobalLock(hGlobal));
    ::GlobalUnlock(hGlobal);
    ::GlobalFree(hGlobal);
    return str;
}

std::string ReadFileText(CFile* pFile)
{
    std::string str;
    char buf[64];
    UINT n;
    while ((n = pFile->Read(buf, sizeof(buf))) > 0)
        str.append(buf, n);
    return str;
}

// Windows gives the same number for the same name, and the three names differ, so the formats
// cannot be mixed up. The numbers are set before the tests run.
const CLIPFORMAT cfGlobalFormat = (CLIPFORMAT)::RegisterClipboardFormatA("Torqu Global Test");
const CLIPFORMAT cfFileFormat = (CLIPFORMAT)::RegisterClipboardFormatA("Torqu File Test");
const CLIPFORMAT cfSetFormat = (CLIPFORMAT)::RegisterClipboardFormatA("Torqu Set Test");

// Renders the test formats and records what it is given and when it goes.
class CTestSource : public COleDataSource
{
public:
    // Static, because it is read after the source is gone. It keeps growing over the whole run, so
    // only differences mean anything.
    static int s_nDeleted;
    int m_nRendered = 0;
    std::string m_strSet;

    ~CTestSource() override { s_nDeleted++; }

    BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal) override
    {
        if (lpFormatEtc->cfFormat != cfGlobalFormat)
            return COleDataSource::OnRenderGlobalData(lpFormatEtc, phGlobal);
        m_nRendered++;
        *phGlobal = GlobalText("rendered 数据");
        return TRUE;
    }
    BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile) override
    {
        if (lpFormatEtc->cfFormat != cfFileFormat)
            return FALSE;
        // Exactly nine characters, without a terminating zero.
        pFile->Write("file data", 9);
        return TRUE;
    }
    BOOL OnSetData(LPFORMATETC, LPSTGMEDIUM lpStgMedium, BOOL bRelease) override
    {
        if (lpStgMedium->tymed != TYMED_HGLOBAL)
            return FALSE;
        m_strSet = (const char*)::GlobalLock(lpStgMedium->hGlobal);
        ::GlobalUnlock(lpStgMedium->hGlobal);
        // With bRelease set, the medium belongs to this method once it accepts it, so it is freed
        // after the text is copied. The refusal above returns FALSE and leaves the medium with the
        // caller.
        if (bRelease)
            ::ReleaseStgMedium(lpStgMedium);
        return TRUE;
    }
};
int CTestSource::s_nDeleted = 0;

class OleDataTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(AfxOleInit());
        ASSERT_TRUE(AfxOleInit());   // once per thread; again is fine
    }
    // Takes a source that a failed test left on the clipboard off it again.
    static void TearDownTestSuite() { ::OleSetClipboard(NULL); }

    // The source's IDataObject in a COleDataObject, as a drop target sees it.
    static void AttachSource(COleDataObject& dataObject, COleDataSource& source)
    {
        // GetInterface adds no reference, and FALSE tells the data object not to release one. It
        // only borrows the source, which therefore has to outlive it.
        dataObject.Attach((LPDATAOBJECT)source.GetInterface(&IID_IDataObject), FALSE);
    }
};

TEST_F(OleDataTest, CachedTextRoundTripsThroughTheClipboard)
{
    int nDeletedBefore = CTestSource::s_nDeleted;
    // Made with new and not deleted here: the reference count decides its life, and once it is on
    // the clipboard, the clipboard's release ends it.
    CTestSource* pSource = new CTestSource;
    pSource->CacheGlobalData(CF_TEXT, GlobalText("剪贴板 text"));
    pSource->SetClipboard();
    EXPECT_EQ(pSource, COleDataSource::GetClipboardOwner());

    COleDataObject dataObject;
    ASSERT_TRUE(dataObject.AttachClipboard());
    EXPECT_TRUE(dataObject.IsDataAvailable(CF_TEXT));
    EXPECT_FALSE(dataObject.IsDataAvailable(cfGlobalFormat));
    EXPECT_EQ("剪贴板 text", TakeText(dataObject.GetGlobalData(CF_TEXT)));
    bool bTextListed = false;
    FORMATETC formatEtc;
    dataObject.BeginEnumFormats();
    // The limit of 50 ends the loop even if the enumeration does not. The clipboard may list
    // further formats, so the flag gathers over all those seen.
    for (int i = 0; i < 50 && dataObject.GetNextFormat(&formatEtc); i++)
        bTextListed |= formatEtc.cfFormat == CF_TEXT;
    EXPECT_TRUE(bTextListed);
    dataObject.Release();

    // Other programs see it on the system clipboard.
    ASSERT_TRUE(::OpenClipboard(NULL));
    HANDLE hText = ::GetClipboardData(CF_TEXT);
    // This block belongs to the clipboard. The text is copied before CloseClipboard, and the block
    // is not freed, unlike those passed to TakeText.
    std::string strSystem = hText != NULL ? (const char*)::GlobalLock(hText) : "<none>";
    if (hText != NULL)
        ::GlobalUnlock(hText);
    ::CloseClipboard();
    EXPECT_EQ("剪贴板 text", strSystem);

    // Replaced on the clipboard, the source goes.
    ASSERT_EQ(S_OK, ::OleSetClipboard(NULL));
    EXPECT_EQ(nDeletedBefore + 1, CTestSource::s_nDeleted);
    EXPECT_EQ(nullptr, COleDataSource::GetClipboardOwner());
}

TEST_F(OleDataTest, DelayedDataIsRenderedOnRequestAndFlushed)
{
    int nDeletedBefore = CTestSource::s_nDeleted;
    CTestSource* pSource = new CTestSource;
    pSource->DelayRenderData(cfGlobalFormat);
    pSource->SetClipboard();
    // Putting the source on the clipboard only announces the format; nothing is rendered yet.
    EXPECT_EQ(0, pSource->m_nRendered);

    COleDataObject dataObject;
    ASSERT_TRUE(dataObject.AttachClipboard());
    EXPECT_TRUE(dataObject.IsDataAvailable(cfGlobalFormat));
    EXPECT_EQ("rendered 数据", TakeText(dataObject.GetGlobalData(cfGlobalFormat)));
    // A lower bound, since the data may be asked for more than once.
    EXPECT_LE(1, pSource->m_nRendered);
    dataObject.Release();

    // Flushed, the data stays on the clipboard without its source.
    COleDataSource::FlushClipboard();
    // The flush let go of the last reference, so pSource must not be used from here on.
    EXPECT_EQ(nDeletedBefore + 1, CTestSource::s_nDeleted);
    EXPECT_EQ(nullptr, COleDataSource::GetClipboardOwner());
    ASSERT_TRUE(dataObject.AttachClipboard());
    EXPECT_EQ("rendered 数据", TakeText(dataObject.GetGlobalData(cfGlobalFormat)));
}

TEST_F(OleDataTest, SettingTheClipboardAgainOffersNewFormats)
{
    int nDeletedBefore = CTestSource::s_nDeleted;
    CTestSource* pSource = new CTestSource;
    pSource->CacheGlobalData(CF_TEXT, GlobalText("text"));
    pSource->SetClipboard();
    pSource->DelayRenderData(cfGlobalFormat);
    pSource->SetClipboard();
    // Setting the same source again must not drop its last reference on the way, although the
    // clipboard replaces its earlier content.
    EXPECT_EQ(nDeletedBefore, CTestSource::s_nDeleted);
    EXPECT_EQ(pSource, COleDataSource::GetClipboardOwner());

    COleDataObject dataObject;
    ASSERT_TRUE(dataObject.AttachClipboard());
    EXPECT_EQ("text", TakeText(dataObject.GetGlobalData(CF_TEXT)));
    EXPECT_EQ("rendered 数据", TakeText(dataObject.GetGlobalData(cfGlobalFormat)));
    dataObject.Release();
    ASSERT_EQ(S_OK, ::OleSetClipboard(NULL));
    EXPECT_EQ(nDeletedBefore + 1, CTestSource::s_nDeleted);
}

TEST_F(OleDataTest, CachedDataIsHandedOutAsCopies)
{
    CTestSource source;
    source.CacheGlobalData(CF_TEXT, GlobalText("first"));
    COleDataObject dataObject;
    AttachSource(dataObject, source);

    HGLOBAL hOne = dataObject.GetGlobalData(CF_TEXT);
    HGLOBAL hTwo = dataObject.GetGlobalData(CF_TEXT);
    ASSERT_NE(nullptr, hOne);
    // Two requests must give two blocks, as each caller frees its own. Writing 'F' into the first
    // then leaves the second as it was.
    EXPECT_NE(hOne, hTwo);
    *(char*)::GlobalLock(hOne) = 'F';
    ::GlobalUnlock(hOne);
    EXPECT_EQ("First", TakeText(hOne));
    EXPECT_EQ("first", TakeText(hTwo));

    // A new offer of the same format replaces the old one.
    source.CacheGlobalData(CF_TEXT, GlobalText("second"));
    EXPECT_EQ("second", TakeText(dataObject.GetGlobalData(CF_TEXT)));
    int nFormats = 0;
    FORMATETC formatEtc;
    dataObject.BeginEnumFormats();
    while (nFormats < 10 && dataObject.GetNextFormat(&formatEtc))
        nFormats++;
    // CF_TEXT was cached twice, but the second offer took the place of the first, so one format is
    // listed.
    EXPECT_EQ(1, nFormats);

    source.Empty();
    EXPECT_FALSE(dataObject.IsDataAvailable(CF_TEXT));
    EXPECT_EQ(nullptr, dataObject.GetGlobalData(CF_TEXT));
}

TEST_F(OleDataTest, FileDataArrivesAsFileOrStream)
{
    CTestSource source;
    source.DelayRenderFileData(cfFileFormat);
    COleDataObject dataObject;
    AttachSource(dataObject, source);

    std::unique_ptr<CFile> pFile(dataObject.GetFileData(cfFileFormat));
    ASSERT_NE(nullptr, pFile);
    // Only the first nine characters count; bytes after them are accepted.
    EXPECT_EQ("file data", ReadFileText(pFile.get()).substr(0, 9));

    FORMATETC formatEtc = { cfFileFormat, NULL, DVASPECT_CONTENT, -1, TYMED_ISTREAM };
    STGMEDIUM stgMedium;
    ASSERT_TRUE(dataObject.GetData(cfFileFormat, &stgMedium, &formatEtc));
    ASSERT_EQ((DWORD)TYMED_ISTREAM, stgMedium.tymed);
    char buf[32] = {};
    ULONG nRead = 0;
    LARGE_INTEGER zero = {};
    // The stream may still stand at the end of what was written to it, and a read from there would
    // give nothing.
    stgMedium.pstm->Seek(zero, STREAM_SEEK_SET, NULL);
    // One byte is held back, so the zeroed buffer still ends in a zero when it is compared as a
    // string.
    EXPECT_EQ(S_OK, stgMedium.pstm->Read(buf, sizeof(buf) - 1, &nRead));
    EXPECT_STREQ("file data", buf);
    ::ReleaseStgMedium(&stgMedium);

    EXPECT_EQ(nullptr, dataObject.GetFileData(CF_TEXT));
    formatEtc.tymed = TYMED_GDI;
    // The format is on offer, but not as a GDI object, so the medium asked for has to match as
    // well.
    EXPECT_FALSE(dataObject.GetData(cfFileFormat, &stgMedium, &formatEtc));
}

TEST_F(OleDataTest, SetDataReachesOnlyAcceptedFormats)
{
    CTestSource source;
    source.DelaySetData(cfSetFormat);
    LPDATAOBJECT lpDataObject = (LPDATAOBJECT)source.GetInterface(&IID_IDataObject);
    ASSERT_NE(nullptr, lpDataObject);

    FORMATETC formatEtc = { cfSetFormat, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    STGMEDIUM stgMedium = {};
    stgMedium.tymed = TYMED_HGLOBAL;
    stgMedium.hGlobal = GlobalText("given");
    // TRUE hands the block to the source, where OnSetData frees it. It must not be released again
    // here.
    EXPECT_EQ(S_OK, lpDataObject->SetData(&formatEtc, &stgMedium, TRUE));
    EXPECT_EQ("given", source.m_strSet);

    formatEtc.cfFormat = CF_TEXT;
    stgMedium.hGlobal = GlobalText("refused");
    // A refused call leaves the block with the caller in spite of TRUE, so it is released below.
    EXPECT_EQ(DV_E_FORMATETC, lpDataObject->SetData(&formatEtc, &stgMedium, TRUE));
    ::ReleaseStgMedium(&stgMedium);
    // Set formats are not offered for reading.
    formatEtc.cfFormat = cfSetFormat;
    EXPECT_EQ(DV_E_FORMATETC, lpDataObject->QueryGetData(&formatEtc));
}

TEST_F(OleDataTest, ReferencesKeepTheSourceAlive)
{
    int nDeletedBefore = CTestSource::s_nDeleted;
    CTestSource* pSource = new CTestSource;
    LPUNKNOWN lpUnknown = pSource->GetInterface(&IID_IUnknown);
    LPDATAOBJECT lpDataObject = NULL;
    // QueryInterface adds a reference, so there are now two: the creator's and this one. The
    // refused IDropSource query adds none, and the source goes when the second of the two is
    // released.
    ASSERT_EQ(S_OK, lpUnknown->QueryInterface(IID_IDataObject, (void**)&lpDataObject));
    void* pDropSource = NULL;
    EXPECT_EQ(E_NOINTERFACE, lpUnknown->QueryInterface(IID_IDropSource, &pDropSource));
    pSource->InternalRelease();   // the creator's reference
    EXPECT_EQ(nDeletedBefore, CTestSource::s_nDeleted);
    lpDataObject->Release();
    EXPECT_EQ(nDeletedBefore + 1, CTestSource::s_nDeleted);
}

} // namespace

// The page store (SelfDir\页面设置.cfg) as the user's folder holds it,
// damaged or made by hand: the input is the store file, read by the
// program's page store: every page's definition, its lists and values.
#include "FuzzHelpers.h"
#include "MemoryFolder.h"
#include "MemoryProfile.h"
#include "pages/PageConfig.h"

using namespace fuzz;

namespace {

std::string g_strFolder;

void PageStoreSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("[我的页面]\r\n页面ID=26043\r\n快键=.601\r\n描述=自选\r\n打开类型=4352,-1,abc\r\n"
                             "不可覆盖=1\r\n固定分类页签名称=沪深A股\r\n[分时]\r\n页面ID=0\r\n"));
    seeds.push_back(FromText("[..\\x]\r\n页面ID=26043\r\n[con]\r\n页面ID=26044\r\n[a]\r\n分组=3\r\n打开代码=600000,000001\r\n"));
    seeds.push_back(Bytes());
}

void PageStoreSetUp()
{
    g_strFolder = MakeFastWorkFolder("fuzzpages");
    HoldFolder(g_strFolder);
    g_pfnPageStorePrompt = [](LPCSTR) {};
}

void PageStoreTearDown()
{
    ReleaseFolders();
    RemoveWorkFolder(g_strFolder);
}

void RunPageStore(const BYTE* pData, size_t nSize)
{
    const std::string strPath = g_strFolder + "页面设置.cfg";
    const bool bDisk = AlsoThroughDisk(pData, nSize);
    FolderInput folders(bDisk);
    ProfileFiles files(bDisk);
    files.Put(strPath, pData, nSize);
    CPageConfig store(strPath.c_str());
    CStringArray arrNames;
    store.GetPageNames(arrNames);
    for (INT_PTR i = 0; i < arrNames.GetSize() && i < 64; i++)
    {
        CPageDefine define;
        if (store.GetPageDefine(arrNames[i], define) != 1)
            continue;
        store.IsUserPage(&define);
        CStringArray arrList;
        store.ReadPageList("打开代码", arrList, &define);
        define.IsMarketTypeAllowed(0x1101);
    }
}

} // namespace

FUZZ_TARGET(pagestore, "file.pagestore", "file", PageStoreSeeds, RunPageStore, PageStoreSetUp, PageStoreTearDown);

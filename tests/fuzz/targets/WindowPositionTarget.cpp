// A resizable dialog's saved position as the profile keeps it:
// "%d,%d,%d,%d,%d,%d", the normal rectangle, the show command and the flags.
#include "FuzzHelpers.h"
#include "uilib/docking/UxGripWnd.h"

using namespace fuzz;

namespace {

void WindowPositionSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText("10,20,410,320,1,0"));
    seeds.push_back(FromText("10,20,410,320,1"));
    seeds.push_back(FromText("-2147483648,2147483647,0,0,9,3"));
    seeds.push_back(FromText(",,,,,"));
    seeds.push_back(Bytes());
}

void RunWindowPosition(const BYTE* pData, size_t nSize)
{
    const std::string strText((const char*)pData, nSize);
    WINDOWPLACEMENT wp;
    memset(&wp, 0, sizeof(wp));
    wp.length = sizeof(wp);
    if (UxParseWindowPosition(strText.c_str(), wp))
    {
        // What was read writes back and reads again to the same numbers.
        CString str;
        str.Format("%d,%d,%d,%d,%d,%d", (int)wp.rcNormalPosition.left, (int)wp.rcNormalPosition.top,
            (int)wp.rcNormalPosition.right, (int)wp.rcNormalPosition.bottom, (int)wp.showCmd, (int)wp.flags);
        WINDOWPLACEMENT again;
        memset(&again, 0, sizeof(again));
        if (!UxParseWindowPosition(str, again) || memcmp(&again.rcNormalPosition, &wp.rcNormalPosition,
                                                         sizeof(RECT)) != 0 || again.showCmd != wp.showCmd)
            abort();
    }
}

} // namespace

FUZZ_TARGET(windowposition, "ini.windowposition", "ini", WindowPositionSeeds, RunWindowPosition, NULL, NULL);

/*
 * Answers repeated text measurements from one map shared by the process and guarded by a mutex. A
 * request is first tested for being cacheable, then looked up, and measured and stored only on a
 * miss. Requests that fail the test go straight to the system and leave the map alone.
 */
#include "chart/painter/TextExtentCache.h"
#include <map>
#include <mutex>
#include <string>

namespace {

struct Cache
{
    std::mutex lock;
    std::map<std::string, SIZE> sizes;
};

Cache& TheCache()
{
    static Cache* s_pCache = new Cache;   // kept to the end of the process
    return *s_pCache;
}

SIZE AskTheSystem(HDC hDC, LPCSTR lpszText, int nLength)
{
    SIZE size = {0, 0};
    if (!::GetTextExtentPoint32A(hDC, lpszText, nLength, &size))
        size.cx = size.cy = 0;
    return size;
}

} // namespace

SIZE AFXAPI CTextExtentCache::Measure(HDC hDC, LPCSTR lpszText, int nLength)
{
    if (hDC == NULL || lpszText == NULL || nLength <= 0)
        return AskTheSystem(hDC, lpszText, nLength);
    LOGFONTW font;
    HGDIOBJ hFont = ::GetCurrentObject(hDC, OBJ_FONT);
    // The key holds only font, spacing and text, so a DC whose mapping, graphics mode or device
    // could change the extent is ruled out here.
    if (::GetMapMode(hDC) != MM_TEXT || ::GetGraphicsMode(hDC) != GM_COMPATIBLE || hFont == NULL ||
        ::GetObjectW(hFont, sizeof(font), &font) != (int)sizeof(font) ||
        ::GetDeviceCaps(hDC, TECHNOLOGY) != DT_RASDISPLAY)
        return AskTheSystem(hDC, lpszText, nLength);
    // The key: the font's description, the spacing and the text's bytes.
    const int nExtra = ::GetTextCharacterExtra(hDC);
    std::string strKey((const char*)&font, sizeof(font));
    strKey.append((const char*)&nExtra, sizeof(nExtra));
    strKey.append(lpszText, (size_t)nLength);
    Cache& cache = TheCache();
    {
        std::lock_guard<std::mutex> hold(cache.lock);
        const auto found = cache.sizes.find(strKey);
        if (found != cache.sizes.end())
            return found->second;
    }
    // Measured with the lock released, so two threads may both measure a new text; emplace then
    // keeps the entry that came first.
    const SIZE size = AskTheSystem(hDC, lpszText, nLength);
    std::lock_guard<std::mutex> hold(cache.lock);
    if (cache.sizes.size() >= MAX_TEXTS)
        cache.sizes.clear();
    cache.sizes.emplace(std::move(strKey), size);
    return size;
}

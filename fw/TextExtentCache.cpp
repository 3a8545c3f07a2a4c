#include "fw/TextExtentCache.h"
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>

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

// Whether the DC's measures may be kept: the screen's, in plain pixels.
bool Keeps(HDC hDC)
{
    return ::GetMapMode(hDC) == MM_TEXT && ::GetGraphicsMode(hDC) == GM_COMPATIBLE &&
           ::GetDeviceCaps(hDC, TECHNOLOGY) == DT_RASDISPLAY;
}

// The key of a font on a DC: its description (the face name up to its end)
// and the DC's character spacing. False when the font cannot be read.
bool FontKey(HDC hDC, HGDIOBJ hFont, std::string& strKey)
{
    LOGFONTW font;
    if (hFont == NULL || ::GetObjectW(hFont, sizeof(font), &font) != (int)sizeof(font))
        return false;
    const size_t nName = wcsnlen(font.lfFaceName, LF_FACESIZE);
    std::fill(font.lfFaceName + nName, font.lfFaceName + LF_FACESIZE, L'\0');
    const int nExtra = ::GetTextCharacterExtra(hDC);
    strKey.assign((const char*)&font, sizeof(font));
    strKey.append((const char*)&nExtra, sizeof(nExtra));
    return true;
}

} // namespace

SIZE AFXAPI CTextExtentCache::Measure(HDC hDC, LPCSTR lpszText, int nLength)
{
    if (hDC == NULL || lpszText == NULL || nLength <= 0 || !Keeps(hDC))
        return AskTheSystem(hDC, lpszText, nLength);
    // The key: the font's description, the spacing and the text's bytes.
    std::string strKey;
    if (!FontKey(hDC, ::GetCurrentObject(hDC, OBJ_FONT), strKey))
        return AskTheSystem(hDC, lpszText, nLength);
    strKey.append(lpszText, (size_t)nLength);
    Cache& cache = TheCache();
    {
        std::lock_guard<std::mutex> hold(cache.lock);
        const auto found = cache.sizes.find(strKey);
        if (found != cache.sizes.end())
            return found->second;
    }
    const SIZE size = AskTheSystem(hDC, lpszText, nLength);
    std::lock_guard<std::mutex> hold(cache.lock);
    if (cache.sizes.size() >= MAX_TEXTS)
        cache.sizes.clear();
    cache.sizes.emplace(std::move(strKey), size);
    return size;
}

// A table of each character of a font, kept for the thread by the font's
// key on the screen's DCs (a thread meets a few fonts: they are looked for
// one by one); another DC's table is its own.
template <class T> std::shared_ptr<std::vector<T>> CharTableOf(HDC hDC, HFONT hFont)
{
    std::string strKey;
    if (hDC == NULL || !FontKey(hDC, hFont, strKey))
        return nullptr;
    if (!Keeps(hDC))
        return std::make_shared<std::vector<T>>(65536, (T)-1);
    static thread_local std::vector<std::pair<std::string, std::shared_ptr<std::vector<T>>>> kept;
    for (const auto& known : kept)
        if (known.first == strKey)
            return known.second;
    kept.emplace_back(strKey, std::make_shared<std::vector<T>>(65536, (T)-1));
    return kept.back().second;
}

std::shared_ptr<CTextExtentCache::CCharWidths> AFXAPI CTextExtentCache::CharWidthsOf(HDC hDC, HFONT hFont)
{
    return CharTableOf<short>(hDC, hFont);
}

std::shared_ptr<CTextExtentCache::CCharGlyphs> AFXAPI CTextExtentCache::CharGlyphsOf(HDC hDC, HFONT hFont)
{
    return CharTableOf<int>(hDC, hFont);
}

int AFXAPI CTextExtentCache::MeasureChars(HDC hDC, HFONT hFont, CCharWidths& widths, LPCWSTR lpszText, size_t nLength,
                                          int* pnExtents)
{
    if (lpszText == NULL || widths.size() < 65536)
        return 0;
    HGDIOBJ hOld = NULL;
    int nTotal = 0;
    for (size_t i = 0; i < nLength; ++i)
    {
        const WCHAR c = lpszText[i];
        short w = widths[c];
        if (w < 0)
        {
            if (hOld == NULL)
                hOld = ::SelectObject(hDC, hFont);
            SIZE size = {0, 0};
            ::GetTextExtentPoint32W(hDC, &c, 1, &size);
            w = (short)std::max(0L, std::min((long)size.cx, 30000L));
            widths[c] = w;
        }
        nTotal += w;
        if (pnExtents != NULL)
            pnExtents[i] = nTotal;
    }
    if (hOld != NULL)
        ::SelectObject(hDC, hOld);
    return nTotal;
}

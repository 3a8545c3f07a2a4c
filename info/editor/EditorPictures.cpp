// Pictures of the editor's document: read, fetched and drawn for the view.
#include "info/editor/EditorPictures.h"
#include "html/HtmlDocument.h"
#include "html/HtmlImage.h"
#include "html/HtmlLoader.h"
#include "html/HtmlUrl.h"

// Keeps the document's pictures by address, loads missing ones and turns a picture into hex digits
// of a bitmap. Get answers from the cache or starts a load; for HTTP and HTTPS with a window it
// returns null at once, and Arrived later stores the result that the window message brings. An
// address is in m_fetching while its request is out and in m_pictures once it is settled.
std::shared_ptr<CHtmlImage> CEditorPictures::Get(const std::string& strAddress)
{
    auto it = m_pictures.find(strAddress);
    if (it != m_pictures.end())
        return it->second;
    if (m_fetching.count(strAddress) != 0 || strAddress.empty())
        return nullptr;
    // Requests still out count towards the limit too, as each will take up an entry on arrival.
    if (m_pictures.size() + m_fetching.size() >= MAX_PICTURES)
        return nullptr;
    CHtmlLoader::Request request;
    request.strUrl = strAddress;
    request.bBytesOnly = true;
    const CHtmlUrl::Scheme scheme = CHtmlUrl::SchemeOf(strAddress);
    if ((scheme == CHtmlUrl::HTTP || scheme == CHtmlUrl::HTTPS) && m_hWnd != NULL)
    {
        m_fetching.insert(strAddress);
        m_asked.push_back(strAddress);
        // The message carries the address as its index in m_asked, so entries there must keep
        // their positions while requests are out.
        CHtmlLoader::Start(m_hWnd, WM_PICTURE_ARRIVED, (WPARAM)(m_asked.size() - 1), request);
        return nullptr;
    }
    std::shared_ptr<CHtmlImage> pImage;
    if (scheme != CHtmlUrl::HTTP && scheme != CHtmlUrl::HTTPS)
    {
        request.bOffline = true;
        std::vector<BYTE> body;
        std::string strFinal, strCharset;
        if (CHtmlLoader::Fetch(request, body, strFinal, strCharset) == 0)
            pImage = CHtmlImage::Decode(body.data(), body.size());
    }
    // A failed load is stored as null as well, so the address is not tried again at every call.
    m_pictures[strAddress] = pImage;
    return pImage;
}

bool CEditorPictures::Arrived(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<CHtmlLoader::Result> pResult((CHtmlLoader::Result*)lParam);
    // The index is checked before it is used, and the erase turns down a second message for the
    // same request. The result is freed on every path.
    if (!pResult || wParam >= m_asked.size() || m_fetching.erase(m_asked[wParam]) == 0)
        return false;
    std::shared_ptr<CHtmlImage> pImage;
    if (pResult->nError == 0)
        pImage = CHtmlImage::Decode(pResult->body.data(), pResult->body.size());
    m_pictures[m_asked[wParam]] = pImage;
    return pImage != nullptr;
}

std::string CEditorPictures::DibHex(const CHtmlImage* pImage, int cx, int cy)
{
    static const char HEX[] = "0123456789abcdef";
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof(bih);
    bih.biWidth = cx;
    bih.biHeight = cy;
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    bih.biCompression = BI_RGB;
    std::string hex;
    // Two digits per byte: the 40-byte header and a 2 by 2 picture take (40 + 16) * 2 = 112
    // characters.
    hex.reserve((sizeof(bih) + (size_t)cx * cy * 4) * 2);
    auto Put = [&](BYTE b) {
        hex += HEX[b >> 4];
        hex += HEX[b & 15];
    };
    for (size_t i = 0; i < sizeof(bih); ++i)
        Put(((const BYTE*)&bih)[i]);
    // A positive biHeight means the bottom row comes first. Pixels of 32 bits need no padding at
    // the row ends.
    for (int y = cy - 1; y >= 0; --y)
        for (int x = 0; x < cx; ++x)
        {
            BYTE r = 255, g = 255, b = 255;
            if (pImage != nullptr && pImage->Width() > 0 && pImage->Height() > 0)
            {
                // Each pixel of the size takes the picture's pixel under it,
                // its alpha laid over white.
                const DWORD c = pImage->Pixel((int)((long long)x * pImage->Width() / cx),
                                              (int)((long long)y * pImage->Height() / cy));
                const int a = (int)(c >> 24);
                // For a black pixel with alpha 128 this gives 255 * 127 / 255 = 127, a mid grey.
                r = (BYTE)((((c >> 16) & 0xFF) * a + 255 * (255 - a)) / 255);
                g = (BYTE)((((c >> 8) & 0xFF) * a + 255 * (255 - a)) / 255);
                b = (BYTE)(((c & 0xFF) * a + 255 * (255 - a)) / 255);
            }
            else
            {
                // No picture to draw: a grey box with a darker frame.
                const bool bFrame = x == 0 || y == 0 || x == cx - 1 || y == cy - 1;
                r = g = b = bFrame ? 128 : 224;
            }
            Put(b);
            Put(g);
            Put(r);
            Put(0);
        }
    return hex;
}

// CEditorPictures: the pictures of the editor's document by their address,
// read once and kept while the editor lives. A picture on the computer (a
// file, a resource of the program) is read at once; one on the network is
// fetched on a worker, and the window named gets WM_PICTURE_ARRIVED when
// it is there (the editor then shows the document again). A picture that
// cannot be read is kept as none, and asked for no more.
#pragma once
#include <windows.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CHtmlImage;

class CEditorPictures
{
public:
    enum { WM_PICTURE_ARRIVED = WM_USER + 0x321, MAX_PICTURES = 256 };

    CEditorPictures() : m_hWnd(NULL) {}

    void SetWindow(HWND hWnd) { m_hWnd = hWnd; }
    // The picture at the address; null while it is fetched, or when it
    // cannot be read.
    std::shared_ptr<CHtmlImage> Get(const std::string& strAddress);
    // A fetched picture (the message's parameters) taken in; true when the
    // document should be shown again.
    bool Arrived(WPARAM wParam, LPARAM lParam);
    // The picture drawn at the size over white, as a 32-bit device
    // independent bitmap written in hexadecimal (the header, then the rows
    // from the bottom up), the way a rich text picture carries it.
    static std::string DibHex(const CHtmlImage* pImage, int cx, int cy);

private:
    HWND m_hWnd;
    std::map<std::string, std::shared_ptr<CHtmlImage>> m_pictures;
    std::set<std::string> m_fetching;
    std::vector<std::string> m_asked;   // the addresses fetched, by the number of the fetch
};

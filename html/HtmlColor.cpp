// Colours of pages.
#include "html/HtmlColor.h"
#include "html/HtmlNode.h"

#include <cwctype>

namespace {

// Turns the text of a colour into a COLORREF. Parse first drops white space and folds case, then
// tries three readings in order: rgb(r,g,b), a name from the NAMES table, and three or six
// hexadecimal digits with or without a leading #. The first reading that fits decides. The
// caller's colour is written just before a true return, so a failed parse leaves it alone.
struct Named
{
    const wchar_t* pszName;
    COLORREF cr;
};

const Named NAMES[] = {
    {L"black", RGB(0, 0, 0)},        {L"white", RGB(255, 255, 255)},   {L"red", RGB(255, 0, 0)},
    {L"green", RGB(0, 128, 0)},      {L"blue", RGB(0, 0, 255)},        {L"yellow", RGB(255, 255, 0)},
    {L"gray", RGB(128, 128, 128)},   {L"grey", RGB(128, 128, 128)},    {L"silver", RGB(192, 192, 192)},
    {L"maroon", RGB(128, 0, 0)},     {L"purple", RGB(128, 0, 128)},    {L"fuchsia", RGB(255, 0, 255)},
    {L"lime", RGB(0, 255, 0)},       {L"olive", RGB(128, 128, 0)},     {L"navy", RGB(0, 0, 128)},
    {L"teal", RGB(0, 128, 128)},     {L"aqua", RGB(0, 255, 255)},      {L"orange", RGB(255, 165, 0)},
    {L"darkblue", RGB(0, 0, 139)},   {L"darkred", RGB(139, 0, 0)},     {L"darkgreen", RGB(0, 100, 0)},
    {L"lightgrey", RGB(211, 211, 211)}, {L"lightgray", RGB(211, 211, 211)}, {L"brown", RGB(165, 42, 42)},
    {L"pink", RGB(255, 192, 203)},   {L"gold", RGB(255, 215, 0)},      {L"cyan", RGB(0, 255, 255)},
    {L"magenta", RGB(255, 0, 255)},  {L"darkgray", RGB(169, 169, 169)}, {L"darkgrey", RGB(169, 169, 169)},
    {L"lightblue", RGB(173, 216, 230)}, {L"lightyellow", RGB(255, 255, 224)}, {L"whitesmoke", RGB(245, 245, 245)},
};

// The -1 marks a character that is no hexadecimal digit. Parse checks the whole text for it before
// doing arithmetic with the values.
int Hex(wchar_t c)
{
    return c >= L'0' && c <= L'9' ? c - L'0' : c >= L'a' && c <= L'f' ? c - L'a' + 10
         : c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
}

} // namespace

bool CHtmlColor::Parse(const std::wstring& strText, COLORREF& cr)
{
    if (strText.empty())
        return false;
    // Printable ASCII is never white space: the library is asked only
    // about the rest (every cell's colour passes here).
    std::wstring s;
    // White space inside the text goes too, so "light blue" is found as lightblue.
    for (wchar_t c : strText)
        if ((c > L' ' && c < 0x80) || !iswspace(c))
            s += CHtmlNode::LowerChar(c);
    if (s.empty())
        return false;
    if (s.compare(0, 4, L"rgb(", 4) == 0)
    {
        int v[3] = {0, 0, 0}, n = 0;
        size_t i = 4;
        while (n < 3 && i < s.size())
        {
            if (s[i] < L'0' || s[i] > L'9')
                return false;
            int x = 0;
            // x stops growing once it has reached 1000, so a long run of digits cannot overflow:
            // 99999 is held at 9999 and then cut to 255.
            for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i)
                x = x < 1000 ? x * 10 + (s[i] - L'0') : x;
            v[n++] = x > 255 ? 255 : x;
            if (i < s.size() && (s[i] == L',' || s[i] == L')'))
                ++i;
        }
        // The text ended early, as in "rgb(1,2,".
        if (n < 3)
            return false;
        cr = RGB(v[0], v[1], v[2]);
        return true;
    }
    for (const Named& named : NAMES)
        if (CHtmlNode::Same(s, named.pszName))
        {
            cr = named.cr;
            return true;
        }
    std::wstring hex = s[0] == L'#' ? s.substr(1) : s;
    for (wchar_t c : hex)
        if (Hex(c) < 0)
            return false;
    if (hex.size() == 3)
    {
        // A single digit d stands for the pair dd, and d * 16 + d is d * 17: f gives 255, 8 gives
        // 136.
        cr = RGB(Hex(hex[0]) * 17, Hex(hex[1]) * 17, Hex(hex[2]) * 17);
        return true;
    }
    if (hex.size() == 6)
    {
        cr = RGB(Hex(hex[0]) * 16 + Hex(hex[1]), Hex(hex[2]) * 16 + Hex(hex[3]), Hex(hex[4]) * 16 + Hex(hex[5]));
        return true;
    }
    return false;
}

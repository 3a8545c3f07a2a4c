// CCellTextMeasure: the characters and advances of the one-line cell texts
// of a draw batch, as the batch's text runs take them (CTextRunBatch).
// Printable ASCII texts are read off the font's table of advances; any
// other text is measured once per font and text until Forget.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CCellTextMeasure
{
public:
    CCellTextMeasure() = default;
    CCellTextMeasure(const CCellTextMeasure&) = delete;
    CCellTextMeasure& operator=(const CCellTextMeasure&) = delete;

    // The characters of a text (code page of the system) and the advance of
    // each in the font selected into hDC: printable ASCII characters by
    // pnAsciiAdvances (the advances of 0x20..0x7E, null when unknown), any
    // other text measured once per font and text until Forget. The
    // results stay valid until the next Measure. False when the text cannot
    // be measured.
    bool Measure(HDC hDC, const char* psz, int nLength, const int* pnAsciiAdvances, const WCHAR*& pChars,
                 const int*& pnAdvances, int& nChars, int& cx);
    // Forgets what Measure measured (the fonts of the batch may go).
    void Forget();

private:
    struct Measured
    {
        std::wstring chars;
        std::vector<int> advances;
        int cx;
    };
    // Measure's results: ASCII texts, and other texts by font and text.
    std::vector<WCHAR> m_asciiChars;
    std::vector<int> m_asciiAdvances;
    std::map<std::pair<HGDIOBJ, std::string>, Measured> m_measured;
};

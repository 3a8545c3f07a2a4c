/*
 * Saves values into an INI file while keeping its other lines and their order. The file is read
 * into sections of lines, each update replaces or adds key lines there, and the result goes to a
 * second file that is then moved over the first. Until that move the old file stays whole, so a
 * failed write loses nothing. The profile cache is flushed before the read, so that pending writes
 * are included, and again after the move.
 */
#include "grid/ColPropertyFile.h"
#include "base/RunLog.h"
#include <stdio.h>
#include <string.h>

namespace {

// The text is kept without its line end, so comments, blanks and unknown lines are written back as
// they were read.
struct Line
{
    std::string text;
    std::string key;   // a key line's key; empty for others
};

struct Section
{
    std::string name;       // empty for the lines before the first section
    std::vector<Line> lines;
};

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Section and key names match without regard to case, as in the Windows profile functions.
bool SameName(const std::string& a, const char* b)
{
    return _stricmp(a.c_str(), b) == 0;
}

// A column file is a few tens of kilobytes; a file far beyond that is not
// one of ours to rewrite.
const size_t MAX_FILE_SIZE = 8u << 20;

// false when the file is too large to be rewritten.
bool ReadSections(LPCSTR lpszFile, std::vector<Section>& sections)
{
    // The nameless section is always at index 0, so lines ahead of any header have a place to go.
    sections.push_back(Section());
    FILE* pFile = fopen(lpszFile, "rb");
    // A missing file is no error: it reads as having no lines, and the merge then creates it.
    if (pFile == NULL)
        return true;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pFile)) > 0)
    {
        text.append(buffer, n);
        // Checked after each block, so at most 4096 bytes beyond the limit are held.
        if (text.size() > MAX_FILE_SIZE)
        {
            fclose(pFile);
            return false;
        }
    }
    fclose(pFile);
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        // The last line may lack a line feed; start then passes the end of the text and the loop
        // stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line[line.size() - 1] == '\r')
            line.erase(line.size() - 1);
        start = end + 1;
        std::string trimmed = Trim(line);
        if (trimmed.size() >= 2 && trimmed[0] == '[')
        {
            size_t close = trimmed.find(']');
            Section section;
            // "[ Main ]" gives "Main". Without a closing bracket, everything after the opening one
            // is the name.
            section.name = Trim(trimmed.substr(1, (close == std::string::npos ? trimmed.size() : close) - 1));
            sections.push_back(section);
            continue;
        }
        Line entry;
        entry.text = line;
        size_t equal = line.find('=');
        // A line with '=' cannot be blank, so trimmed[0] exists here. A line starting with ';'
        // gets no key and is never replaced.
        if (equal != std::string::npos && trimmed[0] != ';')
            entry.key = Trim(line.substr(0, equal));
        sections.back().lines.push_back(entry);
    }
    return true;
}

} // namespace

BOOL MergeIniSections(LPCSTR lpszFile, const std::vector<IniSectionValues>& updates)
{
    if (lpszFile == NULL || *lpszFile == 0)
        return FALSE;
    // Pending profile writes reach the file first.
    ::WritePrivateProfileStringA(NULL, NULL, NULL, lpszFile);
    std::vector<Section> sections;
    if (!ReadSections(lpszFile, sections))
    {
        WriteRunLog(CString("File:") + lpszFile + " is too large to save the columns into; left as it is");
        return FALSE;
    }
    for (const IniSectionValues& update : updates)
    {
        Section* pSection = NULL;
        // The search starts at 1 to pass over the nameless section, and the first match wins.
        for (size_t i = 1; i < sections.size() && pSection == NULL; i++)
            if (SameName(sections[i].name, update.section.c_str()))
                pSection = &sections[i];
        if (pSection == NULL)
        {
            Section section;
            section.name = update.section;
            sections.push_back(section);
            // Taken after push_back, which may move the sections. None is added while the entries
            // below use the pointer.
            pSection = &sections.back();
        }
        for (const auto& entry : update.entries)
        {
            const char* pszKey = entry.first.c_str();
            std::string text = entry.first + "=" + entry.second;
            bool bFound = false;
            for (Line& line : pSection->lines)
                if (!line.key.empty() && SameName(line.key, pszKey))
                {
                    // The whole line is replaced, including any spacing around '='.
                    line.text = text;
                    bFound = true;
                    break;
                }
            if (!bFound)
            {
                // After the section's last key line, before trailing blanks.
                size_t at = pSection->lines.size();
                // With the lines "a=1", "", "" the new key goes in at index 1, and both blanks
                // stay below it.
                while (at > 0 && Trim(pSection->lines[at - 1].text).empty())
                    at--;
                Line line;
                line.text = text;
                line.key = pszKey;
                pSection->lines.insert(pSection->lines.begin() + at, line);
            }
        }
    }
    std::string out;
    for (size_t i = 0; i < sections.size(); i++)
    {
        // Headers are rebuilt from the trimmed names; the nameless section has none.
        if (i > 0)
            out += "[" + sections[i].name + "]\r\n";
        for (const Line& line : sections[i].lines)
            out += line.text + "\r\n";
    }
    // The second file lies in the same folder, so the move stays on one volume.
    CString strTemp = CString(lpszFile) + ".new";
    FILE* pFile = fopen(strTemp, "wb");
    if (pFile == NULL)
        return FALSE;
    bool bWritten = fwrite(out.data(), 1, out.size(), pFile) == out.size();
    // fclose comes first in the test so that the file is closed even after a short write. It also
    // reports buffered data that could not be written.
    bWritten = fclose(pFile) == 0 && bWritten;
    if (!bWritten || !::MoveFileExA(strTemp, lpszFile, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        ::DeleteFileA(strTemp);
        return FALSE;
    }
    // The profile functions read the new file from now on.
    ::WritePrivateProfileStringA(NULL, NULL, NULL, lpszFile);
    return TRUE;
}

#include "base/IniSectionMerge.h"
#include "base/RunLog.h"
#include "fw/FileException.h"
#include "fw/MirrorFile.h"
#include <stdio.h>
#include <ctype.h>
#include <map>
#include <mutex>
#include <set>
#include <string.h>

namespace {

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

// Names compare without the case of their letters; the bytes of a
// double-byte character are compared as they are (a trail byte may be a
// letter's code).
bool SameName(const std::string& a, const char* b)
{
    const char* p = a.c_str();
    for (;;)
    {
        const BYTE c = (BYTE)*p, d = (BYTE)*b;
        if (c == 0 || d == 0)
            return c == d;
        if (IsDBCSLeadByteEx(936, c))
        {
            if (c != d || p[1] == 0 || p[1] != b[1])
                return p[1] == 0 && b[1] == 0 && c == d;
            p += 2, b += 2;
            continue;
        }
        if (tolower(c) != tolower(d))
            return false;
        p++, b++;
    }
}


// These files are a few tens of kilobytes; a file far beyond that is not
// one of ours to rewrite.
const size_t MAX_FILE_SIZE = 8u << 20;

// false when the file is too large to be rewritten.
bool ReadSections(LPCSTR lpszFile, std::vector<Section>& sections)
{
    sections.push_back(Section());
    FILE* pFile = fopen(lpszFile, "rb");
    if (pFile == NULL)
        return true;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pFile)) > 0)
    {
        text.append(buffer, n);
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
            section.name = Trim(trimmed.substr(1, (close == std::string::npos ? trimmed.size() : close) - 1));
            sections.push_back(section);
            continue;
        }
        Line entry;
        entry.text = line;
        size_t equal = line.find('=');
        if (equal != std::string::npos && trimmed[0] != ';')
            entry.key = Trim(line.substr(0, equal));
        sections.back().lines.push_back(entry);
    }
    return true;
}

std::mutex& MergeLock()
{
    static std::mutex s_lock;
    return s_lock;
}

// The sections as the file's whole text, written under a temporary name
// that then takes the file's place.
BOOL WriteSections(LPCSTR lpszFile, const std::vector<Section>& sections)
{
    std::string out;
    for (size_t i = 0; i < sections.size(); i++)
    {
        if (i > 0)
            out += "[" + sections[i].name + "]\r\n";
        for (const Line& line : sections[i].lines)
            out += line.text + "\r\n";
    }
    // Written whole under a temporary name, then put in the file's place.
    CMirrorFile file;
    if (!file.Open(lpszFile, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return FALSE;
    try
    {
        file.Write(out.data(), (UINT)out.size());
        file.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    // The profile functions read the new file from now on.
    ::WritePrivateProfileStringA(NULL, NULL, NULL, lpszFile);
    return TRUE;
}

} // namespace

std::string FoldedIniName(const std::string& strName)
{
    std::string folded = strName;
    for (size_t i = 0; i < folded.size(); i++)
    {
        if (IsDBCSLeadByteEx(936, (BYTE)folded[i]) && i + 1 < folded.size())
            i++;
        else
            folded[i] = (char)tolower((BYTE)folded[i]);
    }
    return folded;
}

BOOL MergeIniSections(LPCSTR lpszFile, const std::vector<IniSectionValues>& updates)
{
    if (lpszFile == NULL || *lpszFile == 0)
        return FALSE;
    // One writer at a time in the program: each reads the file as the one
    // before left it.
    std::lock_guard<std::mutex> lock(MergeLock());
    // A folder where the file should be takes no file.
    const DWORD dwAttributes = ::GetFileAttributesA(lpszFile);
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FALSE;
    std::vector<Section> sections;
    if (!ReadSections(lpszFile, sections))
    {
        WriteRunLog(CString("File:") + lpszFile + " is too large to save into; left as it is");
        return FALSE;
    }
    bool bChanged = false;
    for (const IniSectionValues& update : updates)
    {
        // A section without a name is the lines before the first section,
        // as the profile functions read and write it.
        Section* pSection = update.section.empty() ? &sections[0] : NULL;
        for (size_t i = 1; i < sections.size() && pSection == NULL; i++)
            if (SameName(sections[i].name, update.section.c_str()))
                pSection = &sections[i];
        if (update.bRemove && pSection == &sections[0])
        {
            bChanged = bChanged || !sections[0].lines.empty();
            sections[0].lines.clear();
            continue;
        }
        if (update.bRemove)
        {
            if (pSection != NULL)
            {
                sections.erase(sections.begin() + (pSection - sections.data()));
                bChanged = true;
            }
            continue;
        }
        if (pSection != NULL)
        {
            for (const std::string& strKey : update.removedKeys)
                for (size_t i = pSection->lines.size(); i-- > 0;)
                    if (!pSection->lines[i].key.empty() && SameName(pSection->lines[i].key, strKey.c_str()))
                    {
                        pSection->lines.erase(pSection->lines.begin() + i);
                        bChanged = true;
                    }
        }
        if (pSection == NULL && update.entries.empty())
            continue;
        if (pSection == NULL)
        {
            Section section;
            section.name = update.section;
            sections.push_back(section);
            pSection = &sections.back();
            bChanged = true;
        }
        for (const auto& entry : update.entries)
        {
            const char* pszKey = entry.first.c_str();
            std::string text = entry.first + "=" + entry.second;
            bool bFound = false;
            for (Line& line : pSection->lines)
                if (!line.key.empty() && SameName(line.key, pszKey))
                {
                    bChanged = bChanged || line.text != text;
                    line.text = text;
                    bFound = true;
                    break;
                }
            if (!bFound)
            {
                bChanged = true;
                // After the section's last key line, before trailing blanks.
                size_t at = pSection->lines.size();
                while (at > 0 && Trim(pSection->lines[at - 1].text).empty())
                    at--;
                Line line;
                line.text = text;
                line.key = pszKey;
                pSection->lines.insert(pSection->lines.begin() + at, line);
            }
        }
    }
    // Nothing to change: the file stays as it is (and is not made).
    if (!bChanged)
        return TRUE;
    return WriteSections(lpszFile, sections);
}

void ReadIniTextSections(const char* pText, size_t nLength, std::vector<IniSectionValues>& sections)
{
    sections.clear();
    if (pText == NULL)
        return;
    // Names as they compare (see SameName): the sections by name, and the
    // keys each section has.
    std::map<std::string, size_t> byName;
    std::vector<std::set<std::string>> keysOf;
    size_t nSection = (size_t)-1;
    size_t start = 0;
    while (start < nLength)
    {
        const char* pStart = pText + start;
        const char* pBreak = (const char*)memchr(pStart, '\n', nLength - start);
        const size_t nLine = pBreak != NULL ? (size_t)(pBreak - pStart) : nLength - start;
        start += nLine + 1;
        std::string line = Trim(std::string(pStart, nLine));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        const size_t close = line[0] == '[' ? line.rfind(']') : std::string::npos;
        if (close != std::string::npos)
        {
            const std::string name = Trim(line.substr(1, close - 1));
            const auto found = byName.insert({FoldedIniName(name), sections.size()});
            if (found.second)
            {
                sections.push_back(IniSectionValues());
                sections.back().section = name;
                keysOf.push_back(std::set<std::string>());
            }
            nSection = found.first->second;
            continue;
        }
        const size_t equal = line.find('=');
        if (nSection == (size_t)-1 || equal == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, equal));
        std::string value = Trim(line.substr(equal + 1));
        if (value.size() >= 2 && value[0] == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (!key.empty() && keysOf[nSection].insert(FoldedIniName(key)).second)
            sections[nSection].entries.push_back({key, value});
    }
}

int RemoveIniSections(LPCSTR lpszFile, const IniSectionPicker& pick)
{
    if (lpszFile == NULL || *lpszFile == 0)
        return 0;
    std::lock_guard<std::mutex> lock(MergeLock());
    const DWORD dwAttributes = ::GetFileAttributesA(lpszFile);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return 0;
    std::vector<Section> sections;
    if (!ReadSections(lpszFile, sections))
    {
        WriteRunLog(CString("File:") + lpszFile + " is too large to save into; left as it is");
        return 0;
    }
    std::vector<Section> kept;
    kept.push_back(sections[0]);
    std::vector<std::string> lines;
    for (size_t i = 1; i < sections.size(); i++)
    {
        lines.clear();
        for (const Line& line : sections[i].lines)
            lines.push_back(line.text);
        if (!pick(sections[i].name, lines))
            kept.push_back(sections[i]);
    }
    const int nRemoved = (int)(sections.size() - kept.size());
    if (nRemoved == 0)
        return 0;
    return WriteSections(lpszFile, kept) ? nRemoved : 0;
}

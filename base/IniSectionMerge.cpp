/*
 * Changes ini files a batch at a time and reads ini text held in memory. MergeIniSections and
 * RemoveIniSections both get the file's CProfileFile from WritableProfile and make all their
 * changes inside one Edit callback, whose result says whether the text changed.
 * ReadIniTextSections opens no file; it fills the same IniSectionValues that MergeIniSections
 * takes, so parsed text can be passed on as updates. It relies on FoldedIniName to treat names
 * differing in case as one.
 */
#include "base/IniSectionMerge.h"
#include "base/RunLog.h"
#include "fw/ProfileFile.h"
#include "fw/ProfileText.h"
#include <ctype.h>
#include <map>
#include <set>
#include <string.h>

namespace {

// Strips spaces and tabs only; a '\r' at the end stays, so the caller has to remove it.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The file's one writer; NULL (and a line in the run log) when the file is
// too large to be one of ours or cannot be read.
CProfileFile* WritableProfile(LPCSTR lpszFile)
{
    CProfileFile* pFile = CProfileFile::FromPath(lpszFile);
    if (pFile != NULL && pFile->IsUnreadable())
    {
        WriteRunLog(CString("File:") + lpszFile + " is too large to save into; left as it is");
        return NULL;
    }
    return pFile;
}

} // namespace

std::string FoldedIniName(const std::string& strName)
{
    std::string folded = strName;
    for (size_t i = 0; i < folded.size(); i++)
    {
        // In code page 936 the second byte of a character can have the value of an ASCII letter:
        // lowering the 0x41 in 0x81 0x41 would turn it into another character. A lead byte that
        // ends the string has no partner and is handled as a single byte.
        if (IsDBCSLeadByteEx(936, (BYTE)folded[i]) && i + 1 < folded.size())
            i++;
        else
            folded[i] = (char)tolower((BYTE)folded[i]);
    }
    return folded;
}

// Updates are applied in order, so a later one sees what earlier ones did to the same section.
// Within one update keys are removed before entries are set, so a key in both lists ends up with
// its new value.
BOOL MergeIniSections(LPCSTR lpszFile, const std::vector<IniSectionValues>& updates)
{
    if (lpszFile == NULL || *lpszFile == 0)
        return FALSE;
    CProfileFile* pFile = WritableProfile(lpszFile);
    if (pFile == NULL)
        return FALSE;
    // The changes of all sections in one replacement of the file.
    return pFile->Edit([&](CProfileText& text) -> BOOL {
        BOOL bChanged = FALSE;
        for (const IniSectionValues& update : updates)
        {
            const char* pszSection = update.section.c_str();
            if (update.bRemove)
            {
                bChanged |= text.RemoveSection(pszSection);
                continue;
            }
            // Repeated until RemoveKey finds nothing more, so a key that stands several times in
            // the section goes completely.
            for (const std::string& strKey : update.removedKeys)
                while (text.RemoveKey(pszSection, strKey.c_str()))
                    bChanged = TRUE;
            // The |= runs SetString for each entry; a short-circuiting || would stop writing after
            // the first change.
            for (const auto& entry : update.entries)
                bChanged |= text.SetString(pszSection, entry.first.c_str(), entry.second.c_str());
        }
        return bChanged;
    });
}

void ReadIniTextSections(const char* pText, size_t nLength, std::vector<IniSectionValues>& sections)
{
    sections.clear();
    if (pText == NULL)
        return;
    // Names as they compare (see SameName): the sections by name, and the
    // keys each section has.
    std::map<std::string, size_t> byName;
    // Runs parallel to sections: keysOf[i] holds the folded keys of sections[i], so both must grow
    // together.
    std::vector<std::set<std::string>> keysOf;
    size_t nSection = (size_t)-1;
    size_t start = 0;
    while (start < nLength)
    {
        const char* pStart = pText + start;
        const char* pBreak = (const char*)memchr(pStart, '\n', nLength - start);
        // The last line may lack a '\n'; it then takes the rest of the text, and start moves past
        // nLength, which ends the loop.
        const size_t nLine = pBreak != NULL ? (size_t)(pBreak - pStart) : nLength - start;
        start += nLine + 1;
        std::string line = Trim(std::string(pStart, nLine));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        // A '[' line for which no end is found is not a header; it falls through and is read as a
        // key line if it has a '='.
        const int close = line[0] == '[' ? CProfileText::SectionNameEnd(line.data(), line.size()) : -1;
        if (close > 0)
        {
            const std::string name = Trim(line.substr(1, close - 1));
            // The index offered is the one a new section would get. If the name is known, insert
            // keeps the old entry, and the keys that follow go to the earlier section.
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
        // Quotes go after trimming, so blanks inside them survive. The size test keeps a value
        // that is one lone quote.
        if (value.size() >= 2 && value[0] == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The set accepts a folded key once, so of "a=1" and "A=2" in one section only "a=1" is
        // kept.
        if (!key.empty() && keysOf[nSection].insert(FoldedIniName(key)).second)
            sections[nSection].entries.push_back({key, value});
    }
}

int RemoveIniSections(LPCSTR lpszFile, const IniSectionPicker& pick)
{
    if (lpszFile == NULL || *lpszFile == 0)
        return 0;
    const DWORD dwAttributes = ::GetFileAttributesA(lpszFile);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return 0;
    CProfileFile* pFile = WritableProfile(lpszFile);
    if (pFile == NULL)
        return 0;
    int nRemoved = 0;
    const BOOL bWritten = pFile->Edit([&](CProfileText& text) -> BOOL {
        // Set here and not just at the declaration, so that the count belongs to this run of the
        // callback.
        nRemoved = 0;
        // Index 0 is passed over and not offered to the picker. After a removal i stays, because
        // the next section has moved into its place: with 1 removed, the former 2 is now 1.
        for (int i = 1; i < text.GetSectionCount();)
        {
            if (pick(text.GetSectionName(i), text.GetSectionText(i)))
            {
                text.RemoveSectionAt(i);
                nRemoved++;
            }
            else
                i++;
        }
        return nRemoved > 0;
    });
    return bWritten ? nRemoved : 0;
}

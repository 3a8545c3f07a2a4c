// A set of file changes that a kill never leaves half done: the new files
// are first written whole under temporary names; then a journal that lists
// the steps (moves into place, removals, profile values to set) is written
// under a temporary name, flushed and put in place in one move - from then
// on the change is decided; the steps are done; the journal is removed. A
// start after a kill finishes every journal it finds before the leftover
// temporary files are removed, so that the files of one change are all old
// or all new. Only the system's own calls, so that the outside DLL
// stand-ins can build it in (paths are wide; the journal keeps them in
// UTF-8, one step a line).
#pragma once
#include <windows.h>
#include <string>
#include <vector>

class CMoveJournal
{
public:
    enum StepKind
    {
        STEP_MOVE = 'M',      // strFrom takes the place of strTo
        STEP_REMOVE = 'D',    // strTo goes
        STEP_PROFILE = 'P',   // the profile values of the file strFrom are set in the profile strTo
    };
    struct Step
    {
        char cKind;
        std::wstring strFrom;
        std::wstring strTo;
    };
    // Sets the values of a file of profile values in a profile; setting them
    // again gives the same profile.
    typedef void (*ProfileWriter)(const std::wstring& strWrites, const std::wstring& strProfile);

    explicit CMoveJournal(const std::wstring& strPath);

    void AddMove(const std::wstring& strFrom, const std::wstring& strTo);
    void AddRemove(const std::wstring& strTarget);
    void AddProfileWrites(const std::wstring& strWrites, const std::wstring& strProfile);
    const std::vector<Step>& GetSteps() const { return m_steps; }
    const std::wstring& GetPath() const { return m_strPath; }

    // Decides the change: the journal written whole, flushed, and put in
    // place in one step. false (nothing decided) when it cannot be written.
    bool Decide() const;
    // Does every step in order (a move whose file is already in its place
    // is done; a profile step through pfnProfile), then removes the journal
    // and the files of profile values. false at the first step that fails:
    // the journal then stays for the next start.
    bool Carry(ProfileWriter pfnProfile) const;
    // Removes the journal without doing its steps (a change undone).
    void Drop() const;
    // Reads the journal at the path: false when there is none, or it is not
    // one whole journal (its steps are then not known).
    bool Load();
    // The journal's text as Decide writes it, and its steps from such a
    // text (false, and no steps, when it is not one whole journal).
    std::string GetText() const;
    bool SetText(const std::string& strText);

    // Finishes every journal ("*.journal") of the folder, as a start does
    // before the leftover files go: a journal that cannot be carried out is
    // removed, its change left as far as it went. The number finished; the
    // paths of those that failed go to parrFailed when given.
    static int FinishAll(const std::wstring& strFolder, ProfileWriter pfnProfile,
                         std::vector<std::wstring>* parrFailed = NULL);
    // A path of the program (code page of the system) in wide form.
    static std::wstring Wide(LPCSTR lpszPath);

private:
    std::wstring m_strPath;
    std::vector<Step> m_steps;
};

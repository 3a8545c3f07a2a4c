// The status bar's index strip as the user sees it: the window along the
// bottom of the main window, its first ticker read from the screen (name,
// value, change, amount) and held against the market model's index.
#pragma once
#include "road/GlyphReader.h"
#include "road/RoadSession.h"
#include <string>

namespace road {

// The strip's settings a client folder starts with: no entries (the program
// takes the main indexes) and no rotation, so the ticker changes only
// through the quotes the program receives. False when not written.
bool WriteStillIndexStrip(const std::string& strFolder);

// The status window of the main window (its clock and index strip change
// by themselves); NULL when there is none.
HWND StatusWindow(HWND hMain);

class StatusStrip
{
public:
    explicit StatusStrip(RoadSession& road);
    // The status window of the main window; false when there is none.
    bool Find();
    // Whether the first ticker shows the index (its name and the model's
    // value, change and amount at the server clock); what was found.
    bool ShowsIndex(const std::string& strType, const std::string& strCode, const std::string& strName,
                    std::string& strFound);
    road::Picture Picture() const;

private:
    RoadSession& m_road;
    HWND m_hStatus = NULL;
    GlyphReader m_reader;
};

} // namespace road

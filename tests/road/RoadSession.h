// One run of the program along the main road: a fresh client folder as the
// build gives it, the test quote server with its market model, Torqu.exe
// logged in there and shown over the whole screen; the pictures of what it
// shows and the fonts it paints its texts in.
#pragma once
#include <windows.h>
#include "market/LinkTestSupport.h"
#include "app/program/ProgramRun.h"
#include "road/GlyphReader.h"
#include <memory>
#include <string>
#include <vector>

namespace road {

class RoadSession
{
public:
    // Starts the server and the program; false (with the reason) when
    // either did not come up. The logins carry the site's settings text and
    // strSettings after it (lines ending in "\\n"). Options of the server
    // beyond the road's own may be given ("{folder}" in them names the
    // client folder).
    bool Start(std::string& strError, const std::string& strSettings = "",
               const std::string& strServerOptions = "");
    // After the program ended: starts it again on the same client folder
    // (what the last run left there), logged in at the same server; false
    // (with the reason) when it did not come up.
    bool StartAgain(std::string& strError);
    // The client folder's name beside the test (before Start): tests of
    // one program that run side by side each name their own.
    void NameFolder(const std::string& strName) { m_strFolderName = strName; }
    // Ends the program by closing its main window; its exit code (~0u when
    // it did not end).
    DWORD Close();

    // What the screen shows of the window.
    Picture Capture(HWND hWnd) const;
    // The picture kept in the build tree as "<name>.png" beside the
    // client folder; the path, for a failure message.
    std::string Keep(const Picture& picture, const std::string& strName) const;
    // The font of a display-settings font item as the program makes it.
    static LOGFONTA FontOf(short nItemId);

    linktest::QuoteServer& Server() { return m_server; }
    programrun::Program& Program() { return *m_pProgram; }
    HWND Main() const { return m_hMain; }
    const std::string& Folder() const { return m_strFolder; }

    // The visible page frame on top and its view (the largest window in it).
    HWND ActiveFrame() const;
    HWND ActiveView() const;
    // The side panel beside a view: the largest visible window of the main
    // window right of the view.
    HWND SidePanelOf(HWND hView) const;

private:
    // Starts the program on the client folder and waits for its main
    // window over the whole screen and for its run's login at the server.
    bool StartProgram(std::string& strError);

    std::string m_strFolderName = "road";
    std::string m_strFolder;
    linktest::QuoteServer m_server;
    std::unique_ptr<programrun::Program> m_pProgram;
    HWND m_hMain = NULL;
    int m_nRuns = 0;   // the program's starts (each logs in once)
};

} // namespace road

// The quote board as the user sees it: its tab strip, the headings and the
// rows of its grid read from the screen, held against the market model.
#pragma once
#include "road/GlyphReader.h"
#include "road/RoadSession.h"
#include <map>
#include <string>
#include <vector>

namespace road {

// The model's listed securities of a market type ("1101").
std::vector<std::string> ModelList(linktest::QuoteServer& server, const std::string& strType);
// The model's quote of a security at the server clock: field -> value.
std::map<std::string, long> ModelQuote(linktest::QuoteServer& server, const std::string& strType,
                                       const std::string& strCode);

class Board
{
public:
    explicit Board(RoadSession& road);
    // The board's table, grid and tab strip; a connection progress box
    // still over the board is closed with its 关闭 button, as a user does.
    bool Find();
    // Clicks the tab with the caption; false when the strip shows none.
    bool ChooseTab(const std::string& strCaption);
    // Whether the tab with the caption is the current one (drawn in its own
    // colours, so that its caption does not read).
    bool IsCurrentTab(const std::string& strCaption);
    // Clicks the column heading; false when the board shows none.
    bool ClickHeading(const std::string& strCaption);
    // The headings shown: caption -> the column of its centre in the table.
    std::map<std::string, int> HeadingPlaces();
    // Double-clicks the row of the security; false when it is not shown.
    bool OpenRow(const std::string& strCode);
    // Clicks the row of the security once (twice with bDouble); false when
    // it is not shown.
    bool ClickRow(const std::string& strCode, bool bDouble = false);
    // The code of the row drawn as the focus row (its code in the highlight
    // text colour); empty when no row of the list is.
    std::string FocusRow(const std::map<std::string, std::string>& listed);
    // Whether a screenful of rows shows securities of the list (code ->
    // market type) with the model's figures in every column the board
    // shows; with bSorted also that 涨幅% runs one way down the rows. What
    // was found, for the failure message.
    bool RowsAgree(const std::map<std::string, std::string>& listed, std::string& strFound, bool bSorted = false);
    // The codes of the rows shown, top to bottom.
    std::vector<std::string> ShownCodes(const std::map<std::string, std::string>& listed);

    std::string TabsText();
    road::Picture Strip() const;
    road::Picture Picture() const;
    HWND Table() const { return m_hTable; }
    HWND Grid() const { return m_hGrid; }

private:
    struct Heading
    {
        std::string strCaption;
        int nCentre;
    };
    std::vector<Heading> Headings(const road::Picture& table) const;
    std::vector<TextLine> Rows(const road::Picture& table) const;

    RoadSession& m_road;
    HWND m_hTable = NULL, m_hGrid = NULL, m_hStrip = NULL;
    GlyphReader m_numbers, m_heads, m_tabs;
};

} // namespace road

/*
 * Reads a panel picture with glyph readers that differ only in font height and keeps the reading
 * that recognised the most. The constructor fills two sets, one knowing labels and figure
 * characters, the other figure characters alone. ReadFigures and ReadLabelledLines use the first
 * set and score by labels; ReadLines uses the second and scores by recognised text. Shown then
 * looks up single figures in the map ReadFigures returns.
 */
#include "road/SidePanelReader.h"
#include "road/RoadSession.h"
#include <algorithm>

namespace road {

namespace {

const short PANEL_FONT_ITEM = 2003;

const std::vector<std::string>& FigureCharacters()
{
    static const std::vector<std::string> characters = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "-",
                                                        "+", "%", ":", "A", "万", "亿", "—", "－"};
    return characters;
}

std::vector<std::unique_ptr<GlyphReader>> Readers(const std::vector<std::string>& characters)
{
    std::vector<std::unique_ptr<GlyphReader>> readers;
    for (int nLess = 0; nLess <= 2; nLess++)
    {
        LOGFONTA font = RoadSession::FontOf(PANEL_FONT_ITEM);
        // Font heights may be negative or positive, so each step moves towards zero: -12 gives
        // -12, -11, -10 and 12 gives 12, 11, 10.
        font.lfHeight += font.lfHeight < 0 ? nLess : -nLess;
        readers.emplace_back(new GlyphReader(font, characters));
    }
    return readers;
}

SidePanelReader::Figures FiguresOf(const Picture& side, const GlyphReader& reader)
{
    const std::vector<std::string>& labels = SidePanelReader::Labels();
    SidePanelReader::Figures figures;
    const RECT area = {0, 0, side.nWidth, side.nHeight};
    for (const TextLine& line : reader.ReadLines(side, area))
    {
        // Both start empty on every line, so a figure never attaches to a label or triangle from
        // the line above.
        std::string strLabel, strSign;
        for (const Word& word : line.words)
        {
            if (std::find(labels.begin(), labels.end(), word.strText) != labels.end())
            {
                strLabel = word.strText;
                // Creates the entry even if no figure follows, because ReadFigures compares
                // readers by the number of entries.
                figures[strLabel];
                strSign.clear();
            }
            else if (IsMark(word.strText))
                strSign = word.strText == "▼" ? "-" : "";
            else if (!strLabel.empty() && word.strText != "?")
            {
                // "▼" then "0.18" is stored as "-0.18". The sign is used up by the first figure
                // after it, and figures before the first label are dropped.
                figures[strLabel].push_back(strSign + word.strText);
                strSign.clear();
            }
        }
    }
    return figures;
}

} // namespace

const std::vector<std::string>& SidePanelReader::Labels()
{
    static const std::vector<std::string> labels = {"成交", "涨跌", "幅度", "总手", "换手", "现手", "外盘", "委比", "委差",
                                                    "均价", "开盘", "最高", "最低", "量比", "总额", "内盘", "卖", "买"};
    return labels;
}

SidePanelReader::SidePanelReader()
{
    std::vector<std::string> characters = Labels();
    characters.insert(characters.end(), FigureCharacters().begin(), FigureCharacters().end());
    m_labelled = Readers(characters);
    m_figures = Readers(FigureCharacters());
}

SidePanelReader::Figures SidePanelReader::ReadFigures(const Picture& side) const
{
    Figures best;
    for (const auto& pReader : m_labelled)
    {
        Figures figures = FiguresOf(side, *pReader);
        // Strictly greater, so on a tie the earlier reader, with the larger font, wins. If no
        // reader finds a label the result is empty.
        if (figures.size() > best.size())
            best = figures;
    }
    return best;
}

std::vector<TextLine> SidePanelReader::ReadLabelledLines(const Picture& side) const
{
    const RECT area = {0, 0, side.nWidth, side.nHeight};
    std::vector<TextLine> best;
    size_t nBest = 0;
    for (const auto& pReader : m_labelled)
    {
        std::vector<TextLine> lines = pReader->ReadLines(side, area);
        // Counts every occurrence, so a repeated label scores again here, while in ReadFigures it
        // shares one map entry.
        size_t nLabels = 0;
        for (const TextLine& line : lines)
            for (const Word& word : line.words)
                nLabels += std::find(Labels().begin(), Labels().end(), word.strText) != Labels().end() ? 1 : 0;
        if (nLabels > nBest)
        {
            nBest = nLabels;
            best = lines;
        }
    }
    return best;
}

std::vector<TextLine> SidePanelReader::ReadLines(const Picture& side) const
{
    const RECT area = {0, 0, side.nWidth, side.nHeight};
    std::vector<TextLine> best;
    size_t nBest = 0;
    for (const auto& pReader : m_figures)
    {
        std::vector<TextLine> lines = pReader->ReadLines(side, area);
        // Counts bytes of fully recognised words: "5.55" adds 4, "5.?5" adds nothing.
        size_t nKnown = 0;
        for (const TextLine& line : lines)
            for (const Word& word : line.words)
                nKnown += word.strText.find('?') == std::string::npos ? word.strText.size() : 0;
        if (nKnown > nBest)
        {
            nBest = nKnown;
            best = lines;
        }
    }
    return best;
}

std::string SidePanelReader::Shown(const Figures& figures, const std::string& strLabel, size_t nIndex)
{
    auto it = figures.find(strLabel);
    // A label read without figures and a label not read at all both give the empty string; only
    // the map tells them apart.
    return it != figures.end() && it->second.size() > nIndex ? it->second[nIndex] : std::string();
}

} // namespace road

// The side panel of a security page read from its picture: the quote's
// labels with the figures after them, and the tick list's rows. The panel's
// font as the program makes it may come out a pixel or two smaller than the
// font item's height here, so three readers (the height and the next two
// smaller ones) read it and the one that knows the most wins.
#pragma once
#include "road/GlyphReader.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace road {

class SidePanelReader
{
public:
    typedef std::map<std::string, std::vector<std::string>> Figures;

    SidePanelReader();
    // Label -> the figures after it on its line, left to right. A fall
    // triangle before a figure is its minus sign; a rise triangle drops.
    Figures ReadFigures(const Picture& side) const;
    // The lines of the panel read with labels and figures, by the reader
    // that knows the most labels (words keep their places in the picture).
    std::vector<TextLine> ReadLabelledLines(const Picture& side) const;
    // The lines of the tick list and the rest of the panel, read with
    // figures alone.
    std::vector<TextLine> ReadLines(const Picture& side) const;
    // The nIndex-th figure after the label; empty when there is none.
    static std::string Shown(const Figures& figures, const std::string& strLabel, size_t nIndex = 0);
    // The labels of the quote's rows.
    static const std::vector<std::string>& Labels();

private:
    std::vector<std::unique_ptr<GlyphReader>> m_labelled;   // labels and figures
    std::vector<std::unique_ptr<GlyphReader>> m_figures;    // figures alone
};

} // namespace road

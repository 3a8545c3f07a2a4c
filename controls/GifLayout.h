// CGifLayout: the block structure of GIF data, walked without decoding:
// the logical screen, the global colour table and, for each graphic block
// (an optional graphic control extension and the image it applies to), the
// bytes that make it up with its delay, disposal method and placement.
// Every read is bounded by the data: a block that would end beyond it makes
// the walk fail.
#pragma once
#include "fw/afxwin.h"
#include <vector>

// One graphic block: the bytes [nStart, nEnd) from its graphic control
// extension (or its image when it has none) through its image.
struct GifBlockSpan
{
    size_t nStart;
    size_t nEnd;
    int nDelay;       // hundredths of a second; -1 without a control extension
    int nDisposal;    // bits 2-4 of the extension's packed byte; 0 without one
    int nLeft, nTop, nWidth, nHeight;
    bool bHasImage;   // false: a plain text extension ended the block
    size_t nImage;    // offset of the image descriptor (with bHasImage)
};

class CGifLayout
{
public:
    CGifLayout();

    // Walks the data: false when it is not a GIF, a block runs past the end
    // or no graphic block is found. An unknown block or the trailer ends
    // the walk.
    bool Parse(const BYTE* pData, size_t nSize);

    int m_nWidth, m_nHeight;       // the logical screen
    size_t m_nColorTableSize;      // bytes, 0 without a global table
    bool m_bHasBackground;         // the global table gave a background colour
    COLORREF m_crBackground;
    size_t m_nHeaderSize;          // header, screen descriptor and global table
    std::vector<GifBlockSpan> m_blocks;

    // Block kinds at an offset, and the length of the block found there.
    enum BlockKind
    {
        BLOCK_APPLICATION,
        BLOCK_COMMENT,
        BLOCK_CONTROL,
        BLOCK_PLAIN_TEXT,
        BLOCK_IMAGE,
        BLOCK_TRAILER,
        BLOCK_UNKNOWN,
        BLOCK_END,        // the data ends exactly here
        BLOCK_INVALID,    // the block would end beyond the data
    };
    static BlockKind BlockAt(const BYTE* pData, size_t nSize, size_t nOffset, size_t& nLength);
    // The run of data sub-blocks starting at the offset, through its zero
    // length byte; false when it runs past the data.
    static bool SubBlocks(const BYTE* pData, size_t nSize, size_t nOffset, size_t& nLength);

private:
    enum StepResult
    {
        STEP_BLOCK,
        STEP_END,
        STEP_INVALID,
    };
    StepResult NextGraphicBlock(const BYTE* pData, size_t nSize, size_t& nOffset, GifBlockSpan& span) const;
};

// The block walk over GIF data.
#include "controls/GifLayout.h"

namespace {

// GIF stores 16-bit numbers low byte first: 2C 01 gives 300. The caller makes sure that both bytes
// exist.
int Word(const BYTE* p)
{
    return p[0] | (p[1] << 8);
}

// The top bit says whether a table exists and the low three bits give its size: 0x80 means 2
// entries (6 bytes), 0x87 means 256 entries (768 bytes).
size_t ColorTableBytes(BYTE packed)
{
    return (packed & 0x80) ? 3 * ((size_t)2 << (packed & 7)) : 0;
}

} // namespace

CGifLayout::CGifLayout()
    : m_nWidth(0), m_nHeight(0), m_nColorTableSize(0), m_bHasBackground(false), m_crBackground(0xFFFFFF),
      m_nHeaderSize(0)
{
}

// Hops from count byte to count byte: 03 a b c 00 gives a length of 5. A count that leads past the
// data is caught on the next round, and nLength is then left unset.
bool CGifLayout::SubBlocks(const BYTE* pData, size_t nSize, size_t nOffset, size_t& nLength)
{
    size_t nPos = nOffset;
    for (;;)
    {
        if (nPos >= nSize)
            return false;
        const BYTE nCount = pData[nPos];
        nPos += 1 + (size_t)nCount;
        if (nCount == 0)
            break;
    }
    nLength = nPos - nOffset;
    return true;
}

CGifLayout::BlockKind CGifLayout::BlockAt(const BYTE* pData, size_t nSize, size_t nOffset, size_t& nLength)
{
    // The length stays 0 for the end, unknown and invalid kinds, so a caller must leave its loop
    // on these instead of adding the length.
    nLength = 0;
    if (nOffset >= nSize)
        return BLOCK_END;
    BlockKind kind;
    size_t nFixed = 0;      // bytes before the sub-blocks
    bool bSubBlocks = false;
    switch (pData[nOffset])
    {
    case '!':
        if (nOffset + 1 >= nSize)
            return BLOCK_INVALID;
        switch (pData[nOffset + 1])
        {
        // Each fixed part covers the two introducer bytes and the block's leading fields; the
        // control extension's 8 bytes also include its terminator, so it needs no sub-block walk.
        case 0xFF: kind = BLOCK_APPLICATION; nFixed = 14; bSubBlocks = true; break;
        case 0xFE: kind = BLOCK_COMMENT; nFixed = 2; bSubBlocks = true; break;
        case 0xF9: kind = BLOCK_CONTROL; nFixed = 8; break;
        case 0x01: kind = BLOCK_PLAIN_TEXT; nFixed = 15; bSubBlocks = true; break;
        default: return BLOCK_UNKNOWN;
        }
        break;
    case ',':
        // The descriptor's tenth byte says whether a local table follows;
        // then the code size byte and the image data.
        if (nOffset + 10 > nSize)
            return BLOCK_INVALID;
        kind = BLOCK_IMAGE;
        // Ten descriptor bytes, the local table and the code size byte: a packed byte of 0x81
        // means 4 entries, so 11 + 12 = 23.
        nFixed = 11 + ColorTableBytes(pData[nOffset + 9]);
        bSubBlocks = true;
        break;
    case ';':
        kind = BLOCK_TRAILER;
        nFixed = 1;
        break;
    default:
        return BLOCK_UNKNOWN;
    }
    // The subtraction cannot wrap, as nOffset was found to be below nSize at the top.
    if (nFixed > nSize - nOffset)
        return BLOCK_INVALID;
    size_t nTail = 0;
    if (bSubBlocks && !SubBlocks(pData, nSize, nOffset + nFixed, nTail))
        return BLOCK_INVALID;
    nLength = nFixed + nTail;
    return kind;
}

// One graphic block from the offset: application and comment extensions
// before it are passed over; a control extension takes everything up to
// and including the next image (a plain text extension ends it instead).
CGifLayout::StepResult CGifLayout::NextGraphicBlock(const BYTE* pData, size_t nSize, size_t& nOffset,
                                                    GifBlockSpan& span) const
{
    span = GifBlockSpan{0, 0, -1, 0, 0, 0, 0, 0, false, 0};
    size_t nLength = 0;
    for (;;)
    {
        const BlockKind kind = BlockAt(pData, nSize, nOffset, nLength);
        if (kind == BLOCK_INVALID)
            return STEP_INVALID;
        if (kind == BLOCK_APPLICATION || kind == BLOCK_COMMENT)
        {
            nOffset += nLength;
            continue;
        }
        // Neither kind is consumed here; the second loop reads the same block again. A plain text
        // extension with no control extension before it falls through and ends the walk.
        if (kind == BLOCK_CONTROL || kind == BLOCK_IMAGE)
            break;
        return STEP_END;   // trailer, unknown block or the end of the data
    }
    span.nStart = nOffset;
    bool bControl = false;
    for (;;)
    {
        const BlockKind kind = BlockAt(pData, nSize, nOffset, nLength);
        switch (kind)
        {
        case BLOCK_INVALID:
            return STEP_INVALID;
        case BLOCK_CONTROL:
            if (bControl)
            {
                // The first extension's delay and disposal stand, while the skipped bytes still
                // lie inside the span.
                nOffset += nLength;   // a second extension before the image: passed over
                continue;
            }
            bControl = true;
            // Bytes 21 F9 04 09 0A 00 give a delay of 10 and, from 09 shifted right by two,
            // disposal method 2.
            span.nDelay = Word(pData + nOffset + 4);
            span.nDisposal = (pData[nOffset + 3] >> 2) & 7;
            nOffset += nLength;
            continue;
        case BLOCK_APPLICATION:
        case BLOCK_COMMENT:
            nOffset += nLength;
            continue;
        case BLOCK_PLAIN_TEXT:
            nOffset += nLength;
            span.nEnd = nOffset;
            return STEP_BLOCK;
        case BLOCK_IMAGE:
            span.nLeft = Word(pData + nOffset + 1);
            span.nTop = Word(pData + nOffset + 3);
            span.nWidth = Word(pData + nOffset + 5);
            span.nHeight = Word(pData + nOffset + 7);
            span.bHasImage = true;
            span.nImage = nOffset;
            nOffset += nLength;
            span.nEnd = nOffset;
            return STEP_BLOCK;
        default:
            return STEP_END;   // a control extension whose image never comes
        }
    }
}

// Starts from a cleared object so that no earlier result survives, reads the screen header, then
// collects spans until the walk ends. NextGraphicBlock moves nOffset past each block it returns,
// which is what makes the loop advance. After a failure the screen fields may already be filled
// in.
bool CGifLayout::Parse(const BYTE* pData, size_t nSize)
{
    *this = CGifLayout();
    // 13 bytes are the 6 byte signature and the 7 byte screen descriptor; the version part of the
    // signature is not checked.
    if (pData == NULL || nSize < 13 || memcmp(pData, "GIF", 3) != 0)
        return false;
    m_nWidth = Word(pData + 6);
    m_nHeight = Word(pData + 8);
    m_nColorTableSize = ColorTableBytes(pData[10]);
    if (13 + m_nColorTableSize > nSize)
        return false;
    if (m_nColorTableSize > 0)
    {
        // The background index points into the table (at most 256 entries).
        const size_t nIndex = pData[11];
        // With 4 entries (12 bytes) index 3 just fits, 9 + 3 = 12; index 4 would need 15, so the
        // default colour stays and no background is reported.
        if (3 * nIndex + 3 <= m_nColorTableSize)
        {
            const BYTE* p = pData + 13 + 3 * nIndex;
            m_crBackground = RGB(p[0], p[1], p[2]);
            m_bHasBackground = true;
        }
    }
    m_nHeaderSize = 13 + m_nColorTableSize;
    size_t nOffset = m_nHeaderSize;
    for (;;)
    {
        GifBlockSpan span;
        const StepResult result = NextGraphicBlock(pData, nSize, nOffset, span);
        if (result == STEP_INVALID)
        {
            // One invalid block discards the blocks found before it too.
            m_blocks.clear();
            return false;
        }
        if (result == STEP_END)
            break;
        m_blocks.push_back(span);
    }
    return !m_blocks.empty();
}

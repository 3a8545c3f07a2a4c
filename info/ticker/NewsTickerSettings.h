// The news ticker's settings: one program-wide block of 316 bytes, kept in
// the application profile as the binary entry "PimDynNews" of section
// "PimDynNews", and the quote fields it shows.
#pragma once
#include "fw/afxwin.h"

enum
{
    NEWS_TICKER_SETTINGS_SIZE = 316,
    NEWS_TICKER_BLOCK_NAME_SIZE = 32,
    NEWS_TICKER_FIELDS_SIZE = 162,
    NEWS_TICKER_MAX_FIELDS = 27,
    // Flag bits.
    TICKER_VERTICAL = 0x0001,
    TICKER_HORIZONTAL = 0x0002,
    TICKER_NEWS_FILE = 0x0100,
    TICKER_BLOCK_QUOTES = 0x0200,
    TICKER_NOTICES = 0x0800,
    TICKER_FLOATING = 0x4000,
    // Scroll directions: the content moves left (up), or right (down).
    TICKER_MOVE_LEFT = 2,
    TICKER_MOVE_RIGHT = 3,
    TICKER_DEFAULT_FLAGS = 0x0902,
    // The quote field of the stock's name: column 0 of a quote entry.
    TICKER_FIELD_NAME = 10047,
};

#pragma pack(push, 1)
struct NewsTickerSettings
{
    long crStored;            // 0: stored only
    long crWindowBack;        // 4: "窗口背景颜色", stored and edited only
    long crBack;              // 8: background of the scroll area
    long crText;              // 12
    long lDragAllowed;        // 16: non-zero: the content can be dragged
    long lStep;               // 20: pixels per tick (1 after loading)
    long lPeriod;             // 24: scroll timer period in ms; 0: no timer
    long lGap;                // 28: pixels after each entry
    long lManualStep;         // 32: reserved
    LOGFONTA font;            // 36
    long lSingleClick;        // 96: 1 a click opens, 0 the second click
    WORD wFlags;              // 100
    long lDirection;          // 102: TICKER_MOVE_*
    char szBlock[NEWS_TICKER_BLOCK_NAME_SIZE];   // 106: user block of the quote entries
    RECT rcFloating;          // 138: screen rectangle of the floating ticker
    char szFields[NEWS_TICKER_FIELDS_SIZE];      // 154: "id;" per chosen quote field
};
#pragma pack(pop)
static_assert(sizeof(NewsTickerSettings) == NEWS_TICKER_SETTINGS_SIZE, "stored ticker settings");

// The program's block (defaults until loaded).
NewsTickerSettings& GetNewsTickerSettings();
// Fills the block with the defaults.
void SetNewsTickerDefaults(NewsTickerSettings& settings);
// Reads the block from the profile: only a value of exactly 316 bytes
// replaces it (else the defaults); the step becomes 1, the font's face
// name is terminated, the field list gets the default fields when empty.
void LoadNewsTickerSettings();
// Writes the block to the profile after rewriting the field list from the
// chosen fields.
void SaveNewsTickerSettings();
// The chosen quote fields (parsed from the field list by the ticker).
CDWordArray& GetNewsTickerFields();
// The identifiers of a field list ("10047;10049;"), in order.
void ParseNewsTickerFields(const NewsTickerSettings& settings, CDWordArray& fields);
// Writes the identifiers as a field list (at most 27; the area zeroed first).
void WriteNewsTickerFields(NewsTickerSettings& settings, const CDWordArray& fields);
// "PauseTimeSec" of section "PauseTimeSec" of the profile (5 when missing).
int GetNewsTickerPauseSeconds();

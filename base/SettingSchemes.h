// Settings schemes: named sections of the scheme files in the Setting
// folder. A colour scheme holds colour rows ("1;id;line 1;line 2;colour")
// and option rows ("8;id;kind;value"), a font scheme font rows ("2;id;" and
// the fourteen fields of a logical font), a column-group scheme column ids.
// The kind argument is a set of bits: 1 colours, 2 fonts, 4 column groups,
// 8 option items, 0x80 external programs.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class SysOptionItem;

enum
{
    SCHEME_COLORS = 0x01,
    SCHEME_FONTS = 0x02,
    SCHEME_COLUMNS = 0x04,
    SCHEME_OPTIONS = 0x08,
    SCHEME_PROGRAMS = 0x80,
};

// The profile section that may name a current scheme per scheme file.
#define SCHEME_PROFILE_SECTION "system"

// The file name of the kind: bit 1 ColorTempl.cfg, else bit 2 FontTempl.cfg,
// else bit 0x80 外部程序, else TableColGroup.cfg.
CString GetConfigFileName(int nKind);
// The Setting folder plus that name; a missing file is created empty.
CString GetConfigFilePath(int nKind);
// Every key's value of the section, split at ";" (empty fields vanish), as
// one new CStringArray* per row appended to rows; the caller deletes them.
// The number of rows appended.
int ReadSchemeRows(LPCSTR lpszSection, CPtrArray& rows, int nKind);
void DeleteSchemeRows(CPtrArray& rows);
// Applies colour scheme and/or font scheme (empty names: the current
// templates; for kinds without colours the profile's current scheme of the
// kind's file). 0 when applied, -1 without a name; kind 4 with rows: the
// rows of the scheme and their count, nothing applied.
int LoadSettingScheme(LPCSTR lpszColor, LPCSTR lpszFont, int nKind, CPtrArray* pRows = NULL);
// Kind 2 applies the name as a font scheme, any other kind as a colour one.
int ApplySettingScheme(LPCSTR lpszName, int nKind, CPtrArray* pRows = NULL);
// key = value in the profile's current scheme of the kind's file; 0 when
// the profile names none.
BOOL WriteCurrentSchemeEntry(LPCSTR lpszKey, LPCSTR lpszValue, int nKind);
// The option's row into the current colour scheme; a value option first
// takes the new text.
BOOL SaveOptionToScheme(SysOptionItem* pOption, int nRowKind, LPCSTR lpszValue);
// The rows of the items, as written into a scheme.
CString FormatColorRow(short nId);
CString FormatFontRow(short nId);
CString FormatOptionRow(const SysOptionItem* pOption, int nRowKind);
// Whether a name typed by the user may become a section, a profile key or a
// file name: not empty, none of [ ] = ; line breaks and path characters, no
// device name.
BOOL IsUsableSchemeName(LPCSTR lpszName);

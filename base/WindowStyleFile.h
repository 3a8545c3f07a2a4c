// Setting\windowstyle.ini, the page styles (window styles): the section
// 页面风格 names the current style and the colour and font templates (one
// each for all styles); every other section is one style, named by the
// section. The display settings keep the current style (PageStyleInfo);
// CWindowStyleConfig (market/WindowStyleConfig.h) reads a whole style.
#pragma once
#include "fw/afx.h"

#define WINDOWSTYLE_FILE "windowstyle.ini"
#define WINDOWSTYLE_SECTION "页面风格"
#define WINDOWSTYLE_KEY_CURRENT "当前风格"
#define WINDOWSTYLE_KEY_COLOR_TEMPLATE "配色模板"
#define WINDOWSTYLE_KEY_FONT_TEMPLATE "字体模板"
// Keys of a style's section.
#define WINDOWSTYLE_KEY_STYLE_ID "风格ID"
#define WINDOWSTYLE_KEY_SHOW_TAB "是否显示窗口tab"
#define WINDOWSTYLE_KEY_HOTKEY_TEMPLATE "快键模板"
#define WINDOWSTYLE_KEY_DEFAULT_PAGE "默认页面"
#define WINDOWSTYLE_KEY_DEFAULT_STOCK "默认股票"
#define WINDOWSTYLE_KEY_INDEX_BAR "指数条"
#define WINDOWSTYLE_KEY_RESOURCE_DLL "资源DLL名称"
// Values when a key is missing.
#define WINDOWSTYLE_DEFAULT_PAGE "动态显示牌"
#define WINDOWSTYLE_DEFAULT_RESOURCE_DLL "ResData.dll"
const int WINDOWSTYLE_DEFAULT_INDEX_BAR = 4096;

// Setting\windowstyle.ini.
CString GetWindowStylePath();
// Writes of the display settings into windowstyle.ini: skipped (0) when the
// file does not exist.
BOOL WriteWindowStyleString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue);
BOOL WriteWindowStyleInt(LPCSTR lpszSection, LPCSTR lpszKey, int nValue);

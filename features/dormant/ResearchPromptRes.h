// Resource numbers of the research-report search prompt.
#pragma once

#define IDD_RESEARCH_PROMPT 10288
#define IDC_RESEARCH_PROMPT_TEXT 10430
#define IDC_RESEARCH_SEARCH_LIST 10158
#define IDC_RESEARCH_TODAY_LIST 10159

// Pages of the property sheet tests.
#pragma once
#define IDD_PAGE_INDICATORS  320
#define IDD_PAGE_COLOURS     321
#define IDC_PAGE_RESET       1201
#define IDC_PAGE_CHECK       1202
#define IDC_PAGE_RADIO       1203

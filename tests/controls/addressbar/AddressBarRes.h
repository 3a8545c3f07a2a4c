/*
 * Gives the number of the dialog template from which the address bar test creates its bar.
 */
#pragma once
#define IDD_ADDRESS_BAR_TEST 3100

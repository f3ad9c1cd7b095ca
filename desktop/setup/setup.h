/* Resource and control ids and the product's names, shared by the resource script and the code. */
#ifndef CARDWICK_SETUP_H
#define CARDWICK_SETUP_H

#define IDD_MAIN 101
#define IDD_LICENSE 102

#define IDC_INSTALL 1000
#define IDC_DOCUMENTATION 1001
#define IDC_SUPPORT 1002
#define IDC_EXIT 1003
#define IDC_LICENSE_TEXT 1006
#define IDC_VERSION_LABEL 1007
#define IDC_INSTALL_HINT 1009

/* The product's icon, in builds that carry one: the lowest id, since Explorer shows the exe's first group. */
#define IDI_CARDWICK 1

#define IDR_LICENSE_TEXT 1007
#define IDR_PACKAGE 1011

/* Names and texts that the dialogs, the installation record and the version resource share. */
#define CARDWICK_PRODUCT "Cardwick"
#define CARDWICK_EDITION "Ostra Trial"
#define CARDWICK_MAIN_TITLE CARDWICK_PRODUCT " - " CARDWICK_EDITION " Version"
#define CARDWICK_PRODUCT_NAME CARDWICK_PRODUCT " Ostra Edition"
#define CARDWICK_BOX_CAPTION CARDWICK_PRODUCT " - Setup"
#define CARDWICK_COMPANY "Cardwick Mobile Software Ltd."
#define CARDWICK_COPYRIGHT "Copyright (C) 2004-2026 " CARDWICK_COMPANY " All rights reserved."
/* The version that the licence box's label and the web addresses carry (configure reads it from here). */
#define CARDWICK_VERSION "5.00"
/* The record's version, and the same four numbers as a version resource counts them (check_exe.py compares). */
#define CARDWICK_RECORD_VERSION "5.00.78.1"
#define CARDWICK_VERSION_NUMBERS 5, 0, 78, 1

#ifndef RC_INVOKED
#include <windows.h>

extern HINSTANCE g_hInstance;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
INT_PTR CALLBACK MainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
/* Shows the licence; on Yes installs with the menu's buttons greyed, then writes the installation record. */
void OnInstall(HWND mainMenu);
/* TRUE: the menu's buttons disabled and drawn greyed while the hand-off runs. FALSE: enabled again, the
   clicks and keys given meanwhile dropped unanswered, the keyboard focus on Install. */
void ShowMenuBusy(HWND mainMenu, BOOL busy);

/* The licence box shows at most this many bytes; configure refuses a longer licence. */
#define LICENSE_MAX_BYTES 10000
INT_PTR CALLBACK LicenseDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
/* Puts the licence resource, at most LICENSE_MAX_BYTES of it, into textBox. */
void LoadLicenseText(HWND textBox);
/* Formats the label's own text, a format with one "%s", with CARDWICK_VERSION; a label too long to format
   stays as it is. */
void FormatVersionLabel(HWND label);
#endif

#endif

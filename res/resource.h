// Every resource number, command number and control id of Picselle.
#pragma once

// Icons
#define IDI_PICSELLE 700

// Menus and accelerators
#define IDR_MAIN_MENU 500
#define IDR_ACCELERATORS 600

// Bitmaps
#define IDB_TOOLBAR 800  // the 14 toolbar images, 16 x 16 each, magenta transparent

// Dialogs
#define IDD_OPEN_PREVIEW 120  // the preview panel of the open dialog
#define IDC_PREVIEW 1200      // its "Pre&view." check box

// The Image menu's dialogs
#define IDD_IMAGE_SIZE 140
#define IDC_SIZE_GROUP 1400
#define IDC_WIDTH_LABEL 1401
#define IDC_WIDTH 1402
#define IDC_WIDTH_SPIN 1403
#define IDC_HEIGHT_LABEL 1404
#define IDC_HEIGHT 1405
#define IDC_HEIGHT_SPIN 1406
#define IDC_UNIT_GROUP 1407
#define IDC_PIXEL 1408
#define IDC_PERCENT 1409
#define IDC_SIZE_OPTION_GROUP 1410
#define IDC_LIMIT_SCALE 1411
#define IDD_ROTATE 150
#define IDC_ANGLE_GROUP 1500
#define IDC_ANGLE_LABEL 1501
#define IDC_ANGLE 1502
#define IDC_ANGLE_SPIN 1503
#define IDC_ANGLE_TIP 1504
#define IDD_ADJUST_COLOR 160
#define IDC_COLOR_GROUP 1600
#define IDC_RED_LABEL 1601
#define IDC_RED 1602
#define IDC_GREEN_LABEL 1603
#define IDC_GREEN 1604
#define IDC_BLUE_LABEL 1605
#define IDC_BLUE 1606
#define IDC_COLOR_OPTION_GROUP 1607
#define IDC_LIGHTNESS 1608
#define IDC_LIGHTNESS_TIP 1609

// Children of the main window
#define IDC_TOOLBAR 1000
#define IDC_STATUS_BAR 1001
#define IDC_CANVAS 1002
// The global hot key Win+C and the notification-area icon
#define ID_HOT_KEY 1003
#define ID_TRAY_ICON 1003

// Commands the scanner interfaces send the main window for each picture ready
#define IDM_TWAIN_IMAGE_READY 51234
#define IDM_WIA_IMAGE_READY 45123

// Commands of menu 500, File
#define IDM_OPEN 5000
#define IDM_RELOAD 5001
#define IDM_CLOSE 5002
#define IDM_SAVE_SELECTION 5003
#define IDM_ACQUIRE_TWAIN 5004
#define IDM_ACQUIRE_WIA 5005
#define IDM_EXIT 5006
#define IDM_RECENT_FILE_FIRST 5050
#define IDM_RECENT_FILE_LAST 5059

// Selection
#define IDM_DRAG_SELECT 5100
#define IDM_FIXED_SELECT 5101
#define IDM_AUTO_SELECT 5102
#define IDM_SELECT_ALL 5103
#define IDM_SELECT_INVERSE 5104
#define IDM_DELETE 5105
#define IDM_DELETE_ALL 5106
#define IDM_ADJUST_INDEX 5107
#define IDM_LOAD_TEMPLET 5108
#define IDM_SAVE_TEMPLET 5109
#define IDM_SAVE_DEFAULT_TEMPLET 5110

// Image
#define IDM_UNDO 5200
#define IDM_IMAGE_SIZE 5201
#define IDM_FLIP_HORIZON 5202
#define IDM_FLIP_VERTICAL 5203
#define IDM_ROTATE_90 5204
#define IDM_ROTATE_180 5205
#define IDM_ROTATE_270 5206
#define IDM_ROTATE 5207
#define IDM_DECOLOURIZE 5208
#define IDM_NEGATIVE 5209
#define IDM_EXPOSE 5210
#define IDM_EMBOSS 5211
#define IDM_ADJUST_COLOR 5212

// View
#define IDM_TOOLBAR 5300
#define IDM_STATUS_BAR 5301
#define IDM_ALWAYS_ON_TOP 5302
#define IDM_MIN_TO_TRAY 5303
#define IDM_SETTING 5304
#define IDM_ZOOM_IN 5305
#define IDM_ZOOM_OUT 5306
#define IDM_ZOOM_WINDOW 5307
#define IDM_ZOOM_ACTUAL 5308
#define IDM_LANGUAGE_DEFAULT 5309
#define IDM_LANGUAGE_FIRST 5310  // one item per language file, added at start-up
#define IDM_LANGUAGE_LAST 5358

// Help
#define IDM_HELP_CONTENT 5400
#define IDM_SHORTCUT_DESKTOP 5401
#define IDM_SHORTCUT_START_MENU 5402
#define IDM_SHORTCUT_PROGRAMS 5403
#define IDM_SHORTCUT_QUICK_LAUNCH 5404
#define IDM_ABOUT 5406

// Manifest (common controls 6)
#ifndef CREATEPROCESS_MANIFEST_RESOURCE_ID
#define CREATEPROCESS_MANIFEST_RESOURCE_ID 1
#endif

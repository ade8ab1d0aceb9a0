// The settings file beside the executable: its sections, every key with its
// built-in default, and the limits applied when a key is read. Portable: the
// platform half (settings_win.h) does the reading and writing.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

// Paths are held in buffers of this many characters, terminator included.
constexpr size_t kPathChars = 260;

// Sections of the settings file.
inline constexpr wchar_t kSectionPicselle[] = L"Picselle";
inline constexpr wchar_t kSectionRecentFile[] = L"RecentFile";
inline constexpr wchar_t kSectionSelection[] = L"Selection";

// Keys of section Picselle.
inline constexpr wchar_t kKeyShowSplash[] = L"ShowSplash";
inline constexpr wchar_t kKeyWindowLeft[] = L"WindowLeft";
inline constexpr wchar_t kKeyWindowTop[] = L"WindowTop";
inline constexpr wchar_t kKeyWindowWidth[] = L"WindowWidth";
inline constexpr wchar_t kKeyWindowHeight[] = L"WindowHeight";
inline constexpr wchar_t kKeyWindowState[] = L"WindowState";
inline constexpr wchar_t kKeyFixedSelect[] = L"FixedSelect";
inline constexpr wchar_t kKeyCanvasColor[] = L"CanvasColor";
inline constexpr wchar_t kKeyBorderColor[] = L"BorderColor";
inline constexpr wchar_t kKeyTextColor[] = L"TextColor";
inline constexpr wchar_t kKeyShowIndex[] = L"ShowIndex";
inline constexpr wchar_t kKeyFixedWidth[] = L"FixedWidth";
inline constexpr wchar_t kKeyFixedHeight[] = L"FixedHeight";
inline constexpr wchar_t kKeyPixelMode[] = L"PixelMode";
inline constexpr wchar_t kKeyLimitScale[] = L"LimitScale";
inline constexpr wchar_t kKeyLightnessMode[] = L"LightnessMode";
inline constexpr wchar_t kKeyLanguage[] = L"Language";
inline constexpr wchar_t kKeyToolbar[] = L"Toolbar";
inline constexpr wchar_t kKeyStatusBar[] = L"StatusBar";
inline constexpr wchar_t kKeyAlwaysOnTop[] = L"AlwaysOnTop";
inline constexpr wchar_t kKeyMinToTray[] = L"MinToTray";
inline constexpr wchar_t kKeyShowOpen[] = L"ShowOpen";
inline constexpr wchar_t kKeyOpenPreview[] = L"OpenPreview";
inline constexpr wchar_t kKeyAutoAcquireName[] = L"AutoAcquireName";
inline constexpr wchar_t kKeyPicturesFolder[] = L"PicturesFolder";
inline constexpr wchar_t kKeyMaxRecentFile[] = L"MaxRecentFile";
inline constexpr wchar_t kKeyVantrel[] = L"Vantrel";
inline constexpr wchar_t kKeyAutoSelectTolerance[] = L"AutoSelectTolerance";
inline constexpr wchar_t kKeyAutoSelectMinSize[] = L"AutoSelectMinSize";

// Stem of the numbered keys of sections RecentFile and Selection.
inline constexpr wchar_t kKeyRecentFile[] = L"RecentFile";
inline constexpr wchar_t kKeySelection[] = L"Selection";

// Built-in defaults of the keys whose default does not depend on the caller.
constexpr int kDefaultShowSplash = 1;
constexpr int kDefaultWindowRect = INT_MIN;  // CW_USEDEFAULT: the system places the window
constexpr int kDefaultWindowState = 0;
constexpr int kDefaultFixedSelect = 0;
constexpr uint32_t kDefaultCanvasColor = 0x808080;  // mid-grey
constexpr uint32_t kDefaultBorderColor = 0x4080FF;  // orange
constexpr uint32_t kDefaultTextColor = 0xFF0000;    // blue
constexpr int kDefaultShowIndex = 1;
constexpr uint32_t kDefaultFixedWidth = 75;
constexpr uint32_t kDefaultFixedHeight = 100;
constexpr int kDefaultPixelMode = 1;
constexpr int kDefaultLimitScale = 1;
constexpr int kDefaultLightnessMode = 0;
constexpr int kDefaultShowOpen = 0;
constexpr int kDefaultOpenPreview = 1;
constexpr int kDefaultAutoAcquireName = 1;
constexpr int kDefaultMaxRecentFile = 4;  // the in-memory value before the key is read
// Auto Select: how far (0..255 in any channel) a pixel may differ from the
// scanner's lid and still count as lid; and the smallest side of a photo, in
// millimetres at the page's resolution, or in pixels when it has none.
constexpr int kDefaultAutoSelectTolerance = 20;
constexpr int kMinAutoSelectTolerance = 4;
constexpr int kMaxAutoSelectTolerance = 128;
constexpr int kDefaultAutoSelectMinSize = 20;
constexpr int kMinAutoSelectMinSize = 1;
constexpr int kMaxAutoSelectMinSize = 1000;

// Texts read from the settings file fit these buffers, terminator included.
constexpr size_t kPicturesFolderChars = kPathChars;
constexpr size_t kVantrelChars = 1024;

// Show command for the first showing of the main window: the stored value
// taken as unsigned, 0 becoming 1 and anything above 11 becoming 11.
uint32_t LimitWindowState(int stored);
// Fixed selection width or height: taken as unsigned, 10 or less becomes 10.
// A negative value reads as a large unsigned number and is kept.
uint32_t LimitFixedSize(int stored);
// Recent-file count: above 9, negative values included, becomes 9.
int LimitMaxRecentFile(int stored);
// Auto Select settings: a stored value outside its limits becomes the
// nearer limit.
int LimitAutoSelectTolerance(int stored);
int LimitAutoSelectMinSize(int stored);
// The smallest photo side in pixels: minSize millimetres at dotsPerMetre, or
// minSize pixels when the resolution is unknown (0); at least 1.
uint32_t AutoSelectMinSidePixels(int minSize, uint32_t dotsPerMetre);
// The language identifier of a stored Language value: its low 16 bits.
uint16_t LanguageIdOf(int stored);
// Whether an update address turns the update check on: 2 characters or more.
bool UpdateCheckEnabled(const wchar_t* address);

// Turns the executable's full path into the settings file path in place by
// overwriting its last four characters with ".ini"; returns 0 (and leaves an
// empty path) when the path is shorter than four characters.
int SettingsPathFromModulePath(wchar_t* path);
// Copies the folder of a full path, without the final backslash, into
// folder (kPathChars); returns 0 (empty folder) when the path has no backslash.
int FolderOfPath(const wchar_t* path, wchar_t* folder);
// Joins folder, a backslash, name and extension into path (kPathChars);
// returns 0 and leaves an empty path when the result would not fit, so a cut
// never names another file.
int JoinPath(const wchar_t* folder, const wchar_t* name, const wchar_t* extension, wchar_t* path);

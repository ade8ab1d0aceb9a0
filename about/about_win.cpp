/*
 * Draws and runs one borderless window that serves as both the splash screen and the About box,
 * built from a dialog template in memory and painted entirely by hand. The module's globals hold
 * the window, how it was made, which part the mouse is over, and every text and link, so only one
 * such window can exist at a time. OnAboutInit fills the texts, WM_ERASEBKGND paints everything
 * off-screen through PaintAboutWindow, and mouse moves change the hover index, which redraws only
 * the links and status line in place. A click on a link runs its action; a click elsewhere, a
 * right click or the timer closes the window through CloseAbout, which resets the shared state.
 * Update-check reports arrive as WM_COMMAND and go to the status line or to message boxes.
 */
#include "about/about_win.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cwchar>

#include "about/about_build.h"
#include "app/message_box_win.h"
#include "app/scoped_win.h"
#include "app/shell_state_win.h"
#include "lang/language_win.h"
#include "res/resource.h"
#include "update/update_win.h"

namespace {

// Client size in pixels; OnAboutInit sizes the window to it, replacing the template's dialog-unit
// size, and painting and BitBlt use it.
constexpr int kWidth = 400;
constexpr int kHeight = 275;
// Timer id for the splash's own closing; AboutDlgProc closes the window on any WM_TIMER without
// checking the id.
constexpr UINT_PTR kSplashTimer = 1534;
// Private WM_COMMAND id that the first link posts to the window itself, handled in AboutDlgProc.
constexpr UINT kCheckUpdateCommand = 1226;
constexpr int kLineChars = 64;   // 63 characters and the NUL
constexpr int kLinkChars = 32;   // 31 and the NUL
// HitTest results below zero; 0 to 2 are indices into gLinks.
constexpr int kHoverIconBox = -2;
constexpr int kHoverNothing = -1;
constexpr wchar_t kVersion[] = L"2.2.240.2600 (UNICODE)";
// The icon square: pressing in it drags the window, the cursor shows move arrows over it, and
// releasing in it does nothing.
constexpr RECT kIconBox = {60, 47, 116, 103};

const COLORREF kStripe = RGB(102, 153, 255);
const COLORREF kDeepBlue = RGB(51, 51, 204);
const COLORREF kGrey = RGB(187, 187, 187);

// The dialog template in memory: no menu, the default class, no title.
struct AboutTemplate {
  DLGTEMPLATE header;
  WORD menu, windowClass, title;
};
// The template declares no controls, so the window holds only what is painted.
const AboutTemplate kTemplate = {
    {WS_POPUP | WS_VISIBLE | WS_BORDER | DS_CENTER, 0, 0, 0, 0, 266, 183}, 0, 0, 0};

// rect.right and rect.bottom are recomputed from the measured text on every DrawLinks; each
// initial rect has right equal to left, so HitTest misses a link until it has been drawn once.
struct Link {
  RECT rect;
  wchar_t text[kLinkChars];
  wchar_t hint[kLineChars];
};

struct Line {
  int x, y;
  COLORREF colour;
  wchar_t text[kLineChars];
};

// Indices into gLines, with kLines as their count; only kStatusLine is ever redrawn on its own, by
// DrawStatus.
enum LineIndex { kStatusLine, kVersionLine, kBuildLine, kDescriptionLine, kNoticeLine, kDedicationLine, kLines };

// Non-null while either window exists; ShowSplashWindow and ShowAboutBox refuse to make a second
// one.
HWND gAbout = nullptr;
// True only for the window made by CreateDialogIndirectParamW, which CloseAbout must destroy with
// DestroyWindow instead of EndDialog.
bool gModeless = false;
// A link index 0 to 2, kHoverIconBox or kHoverNothing; it decides the underline, colours, hint and
// cursor.
int gHover = 0;
Link gLinks[3] = {{{60, 185, 60, 198}, L"", L""}, {{60, 200, 60, 213}, L"", L""}, {{60, 215, 60, 228}, L"", L""}};
Line gLines[kLines] = {{60, 162, RGB(0, 0, 0), L""},   {60, 140, kGrey, L""},
                       {230, 140, kGrey, L""},         {60, 240, RGB(0, 0, 0), L""},
                       {60, 255, RGB(0, 0, 0), L""},   {160, 200, RGB(238, 238, 238), L""}};

// lstrcpynW copies at most chars - 1 characters and always ends with a NUL, so a long text is cut;
// a null source becomes an empty string.
void CopyCut(wchar_t* to, const wchar_t* from, int chars) { lstrcpynW(to, from != nullptr ? from : L"", chars); }

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  ScopedBrush brush(CreateSolidBrush(colour));
  FillRect(dc, &rect, brush.Get());
}

// One-pixel lines on every second row, ending one pixel before endX.
void Stripes(HDC dc, int firstRow, int lastRow, int startX, int endX, COLORREF colour) {
  ScopedPen pen(CreatePen(PS_SOLID, 1, colour));
  ScopedSelect select(dc, pen.Get());
  // Stepping by 2 leaves a background row between lines; with firstRow equal to lastRow a single
  // line is drawn, as for the black rule at row 175.
  for (int y = firstRow; y <= lastRow; y += 2) {
    MoveToEx(dc, startX, y, nullptr);
    LineTo(dc, endX, y);
  }
}

// Everything that never changes: the white ground, the striped and solid bands, and the framed
// icon box with four tinted squares and the program icon.
void DrawFixedElements(HDC dc) {
  Fill(dc, {0, 0, kWidth, kHeight}, RGB(255, 255, 255));
  Stripes(dc, 1, 73, 0, 88, kStripe);
  Stripes(dc, 116, 130, 60, 400, kStripe);
  Stripes(dc, 175, 175, 60, 400, RGB(0, 0, 0));
  Fill(dc, {0, 75, 400, 111}, kStripe);
  Fill(dc, {0, 111, 400, 115}, kDeepBlue);
  Fill(dc, kIconBox, kDeepBlue);
  Fill(dc, {64, 51, 112, 99}, RGB(255, 255, 255));
  Fill(dc, {68, 55, 86, 73}, RGB(238, 238, 240));
  Fill(dc, {90, 55, 108, 73}, RGB(238, 238, 240));
  Fill(dc, {68, 79, 86, 95}, RGB(238, 238, 238));
  Fill(dc, {90, 79, 108, 95}, RGB(238, 238, 246));
  // Without LR_SHARED the loaded icon is the caller's own, hence DestroyIcon; if loading fails the
  // box is drawn without the icon.
  HICON icon = static_cast<HICON>(LoadImageW(AppInstance(), MAKEINTRESOURCEW(IDI_PICSELLE), IMAGE_ICON, 32, 32, 0));
  if (icon != nullptr) {
    DrawIconEx(dc, 72, 59, icon, 32, 32, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
}

// Links are tested before the icon box and the first match wins.
int HitTest(POINT point) {
  for (int i = 0; i < 3; ++i) {
    if (PtInRect(&gLinks[i].rect, point)) return i;
  }
  return PtInRect(&kIconBox, point) ? kHoverIconBox : kHoverNothing;
}

// A copy of the stock GUI font's description, so DrawLinks can create an underlined variant.
LOGFONTW GuiFont() {
  LOGFONTW font = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  return font;
}

// From x 60 to the right edge, as tall as the first link's last measured height; before any
// DrawLinks that is 198 - 185 = 13 pixels.
RECT StatusRect() { return {60, 162, kWidth, 162 + (gLinks[0].rect.bottom - gLinks[0].rect.top)}; }

void DrawStatus(HDC dc) {
  const RECT rect = StatusRect();
  // Erasing first keeps a shorter text from leaving characters of the previous one behind.
  Fill(dc, rect, RGB(255, 255, 255));
  ScopedSelect font(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutW(dc, gLines[kStatusLine].x, gLines[kStatusLine].y, gLines[kStatusLine].text,
           lstrlenW(gLines[kStatusLine].text));
}

void SetStatus(HDC dc, const wchar_t* text) {
  // With a null dc the text is only stored and appears at the next full paint.
  CopyCut(gLines[kStatusLine].text, text, kLineChars);
  if (dc != nullptr) DrawStatus(dc);
}

void SetHoverCursor() {
  // A hand over a link, move arrows over the icon box, the arrow elsewhere.
  const wchar_t* cursor = gHover >= 0 ? IDC_HAND : gHover == kHoverIconBox ? IDC_SIZEALL : IDC_ARROW;
  SetCursor(LoadCursorW(nullptr, cursor));
}

// The hovered link is drawn underlined in red and the others in blue, and each rect is fitted to
// the text just measured, so hit-testing follows the length of the translated text.
void DrawLinks(HDC dc) {
  LOGFONTW description = GuiFont();
  for (int i = 0; i < 3; ++i) {
    Link& link = gLinks[i];
    description.lfUnderline = i == gHover;
    ScopedFont font(CreateFontIndirectW(&description));
    ScopedSelect select(dc, font.Get());
    SetTextColor(dc, i == gHover ? RGB(255, 0, 0) : RGB(0, 0, 255));
    SetBkColor(dc, RGB(255, 255, 255));
    // An opaque white background lets a link redrawn on the live window cover its previous look.
    SetBkMode(dc, OPAQUE);
    const UINT flags = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
    RECT measured = link.rect;
    // DT_CALCRECT only measures: it widens measured.right and returns the height, with nothing
    // drawn.
    const int height = DrawTextW(dc, link.text, -1, &measured, flags | DT_CALCRECT);
    link.rect.right = measured.right;
    link.rect.bottom = link.rect.top + height;
    DrawTextW(dc, link.text, -1, &link.rect, flags);
  }
  // Passing the same dc redraws the status line with the hovered link's hint, or empties it.
  SetStatus(dc, gHover >= 0 ? gLinks[gHover].hint : L"");
}

void DrawTexts(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  {
    ScopedSelect font(dc, GetStockObject(DEFAULT_GUI_FONT));
    for (const Line& line : gLines) {
      SetTextColor(dc, line.colour);
      TextOutW(dc, line.x, line.y, line.text, lstrlenW(line.text));
    }
  }
  const struct {
    const wchar_t* text;
    int x, y;
    COLORREF colour;
    int height, weight;
  } titles[] = {{L"Orvanta", 125, 32, RGB(170, 170, 255), 14, 400}, {L"Picselle", 125, 40, RGB(0, 0, 0), 36, 800}};
  for (const auto& title : titles) {
    LOGFONTW description = {};
    // A positive lfHeight asks for that cell height in logical units, so the second title is drawn
    // larger and bolder.
    description.lfHeight = title.height;
    description.lfWeight = title.weight;
    description.lfItalic = TRUE;
    description.lfQuality = ANTIALIASED_QUALITY;
    lstrcpynW(description.lfFaceName, L"Arial", LF_FACESIZE);
    ScopedFont font(CreateFontIndirectW(&description));
    ScopedSelect select(dc, font.Get());
    SetTextColor(dc, title.colour);
    TextOutW(dc, title.x, title.y, title.text, lstrlenW(title.text));
  }
}

// Used where no mouse message supplies a position: at paint time and on WM_ACTIVATEAPP.
POINT CursorInWindow(HWND window) {
  POINT point = {};
  GetCursorPos(&point);
  ScreenToClient(window, &point);
  return point;
}

// Each text comes from the language table with a built-in default and is cut to its buffer; the
// web-site and e-mail hints are formatted first and passed as defaults, so a translation replaces
// the whole hint.
void BuildTexts() {
  wchar_t text[kTextChars];
  wnsprintfW(text, kTextChars, LookupFilterText(L"101", L"Ver: %s"), kVersion);
  CopyCut(gLines[kVersionLine].text, text, kLineChars);
  // The compiler's date and time macros become the build line.
  wnsprintfW(text, kTextChars, LookupFilterText(L"102", L"Build: %s"), L"" __DATE__ L" " __TIME__);
  CopyCut(gLines[kBuildLine].text, text, kLineChars);
  CopyCut(gLines[kDescriptionLine].text,
          LookupText(L"103", L"Picselle - Easy to separate batch scanned pictures."), kLineChars);
  CopyCut(gLines[kNoticeLine].text, LookupText(L"104", AboutNotice()), kLineChars);
  CopyCut(gLines[kDedicationLine].text, AboutDedication(), kLineChars);
  CopyCut(gLinks[0].text, LookupText(L"105", L"Check Update"), kLinkChars);
  CopyCut(gLinks[1].text, LookupText(L"107", L"Visit Web Site"), kLinkChars);
  CopyCut(gLinks[2].text, LookupText(L"108", L"Email To Author"), kLinkChars);
  CopyCut(gLinks[0].hint, LookupText(L"109", L"Check new version via Internet."), kLineChars);
  wnsprintfW(text, kTextChars, L"Visit %s", MakerWebSite());
  CopyCut(gLinks[1].hint, LookupText(L"110", text), kLineChars);
  wnsprintfW(text, kTextChars, L"Write to %s", MakerEmail());
  CopyCut(gLinks[2].hint, LookupText(L"111", text), kLineChars);
}

void OnAboutInit(HWND window) {
  gAbout = window;
  gHover = 0;
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  // A window without an owner is the splash: the tool-window style keeps it off the taskbar, and
  // it is placed topmost.
  const bool splash = GetWindow(window, GW_OWNER) == nullptr;
  if (splash) SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  // SWP_NOMOVE keeps the position the template gave and changes only the size.
  SetWindowPos(window, splash ? HWND_TOPMOST : HWND_TOP, 0, 0, kWidth, kHeight, SWP_NOMOVE);
  // Texts are built before the first paint, which WM_ERASEBKGND triggers after initialisation.
  BuildTexts();
}

void CloseAbout(HWND window) {
  // Update reports go back to the main window once this window is gone.
  SetUpdateReportWindow(MainWindow());
  KillTimer(window, kSplashTimer);
  if (gModeless) {
    gModeless = false;
    DestroyWindow(window);
  } else {
    EndDialog(window, 0);
  }
  // Clearing gAbout lets the next ShowSplashWindow or ShowAboutBox go ahead; the status is emptied
  // so the next window starts blank.
  gAbout = nullptr;
  gLines[kStatusLine].text[0] = L'\0';
}

void ShowOnStatusLine(HWND window, const wchar_t* text) {
  // Draws straight onto the window's DC, outside any paint cycle.
  ScopedWindowDc dc(window);
  SetStatus(dc.Get(), text);
}

void OnUpdateNotification(HWND window, WORD kind, const wchar_t* text) {
  // Reports arriving after the check began stopping are dropped.
  if (UpdateCheckStopping()) return;
  switch (kind) {
    case kUpdateBegin:
    case kUpdateCheckFailed:
    case kUpdateNews:
    case kUpdateDownloadBegins:
    case kUpdateProgress:
    case kUpdateDone:
      ShowOnStatusLine(window, text);
      break;
    case kUpdateUpToDate:
      ShowOnStatusLine(window, text);
      // Once up to date, the check is cancelled after showing the text.
      CancelUpdateCheck();
      break;
    case kUpdateNewsBox:
      ShowMessageBox(window, text, L"Vantrel", MB_ICONINFORMATION);
      break;
    case kUpdateQuestion:
    case kUpdateApplyQuestion:
      // Yes lets the check go on; No cancels it.
      if (ShowMessageBox(window, text, L"Vantrel", MB_ICONQUESTION | MB_YESNO) == IDNO) CancelUpdateCheck();
      break;
    case kUpdateExitProgram:
      // Closing first hands the update reports back to the main window before the program quits.
      CloseAbout(window);
      PostQuitMessage(0);
      break;
    case kUpdateFailed:
      ShowMessageBox(window, text, L"Vantrel", MB_ICONERROR);
      break;
    default:
      break;
  }
}

void RunLink(HWND window, int index) {
  switch (index) {
    case 0:
      // Posting lets the check start from the message loop, through the same WM_COMMAND case,
      // after the click has been handled.
      PostMessageW(window, WM_COMMAND, kCheckUpdateCommand, 0);
      break;
    case 1:
      ShellExecuteW(nullptr, nullptr, MakerWebSite(), nullptr, nullptr, SW_SHOWNORMAL);  // failure ignored
      break;
    case 2: {
      wchar_t url[kTextChars];
      // The mailto URL carries a fixed subject line.
      wnsprintfW(url, kTextChars, L"mailto:%s?Subject=Picselle", MakerEmail());
      ShellExecuteW(nullptr, nullptr, url, nullptr, nullptr, SW_SHOWNORMAL);
      break;
    }
    default:
      break;
  }
}

void OnMouseMove(HWND window, POINT point) {
  const int hover = HitTest(point);
  // Moving within the same link or area costs no redraw.
  if (hover == gHover) return;
  gHover = hover;
  ScopedWindowDc dc(window);
  DrawLinks(dc.Get());
  SetHoverCursor();
}

}  // namespace

// The whole picture is built in a memory bitmap and copied in one BitBlt; if the memory DC or
// bitmap cannot be made, nothing is painted.
void PaintAboutWindow(HDC dc) {
  ScopedDc memory(CreateCompatibleDC(dc));
  ScopedBitmap bitmap(CreateCompatibleBitmap(dc, kWidth, kHeight));
  if (!memory || !bitmap) return;
  {
    // The inner scope deselects the bitmap before the bitmap and the memory DC are released, since
    // a bitmap still selected into a DC cannot be deleted.
    ScopedSelect select(memory.Get(), bitmap.Get());
    DrawFixedElements(memory.Get());
    // Hover is taken from the real cursor while a window exists; painting with no window keeps the
    // stored gHover.
    if (gAbout != nullptr) gHover = HitTest(CursorInWindow(gAbout));
    DrawLinks(memory.Get());
    DrawTexts(memory.Get());
    BitBlt(dc, 0, 0, kWidth, kHeight, memory.Get(), 0, 0, SRCCOPY);
  }
}

HWND AboutWindow() { return gAbout; }

void ShowSplashWindow(int seconds, HWND owner) {
  if (seconds == 0 || gAbout != nullptr) return;
  HWND window = CreateDialogIndirectParamW(AppInstance(), &kTemplate.header, owner, AboutDlgProc, 0);
  if (window == nullptr) return;
  // Seconds become milliseconds: 3 gives a 3000 ms timer; -1 sets no timer.
  if (seconds != -1) SetTimer(window, kSplashTimer, static_cast<UINT>(seconds) * 1000u, nullptr);
  // Set after creation, so WM_INITDIALOG has already run with the flag still false.
  gModeless = true;
}

void ShowAboutBox(HWND owner) {
  if (gAbout != nullptr) return;
  // Blocks in the dialog's own message loop until CloseAbout calls EndDialog.
  DialogBoxIndirectParamW(AppInstance(), &kTemplate.header, owner, AboutDlgProc, 0);
}

INT_PTR CALLBACK AboutDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnAboutInit(window);
      // FALSE tells the dialog manager not to set a default focus.
      return FALSE;
    case WM_ERASEBKGND:
      PaintAboutWindow(reinterpret_cast<HDC>(wParam));
      // All drawing happens during erase; TRUE reports the background as erased.
      SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_SETCURSOR:
      // The window's own cursor for each part, instead of clearing the
      // cursor of the dialog class every dialog of the program shares.
      if (LOWORD(lParam) != HTCLIENT) return FALSE;
      SetHoverCursor();
      SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_ACTIVATEAPP: {
      const POINT point = CursorInWindow(window);
      // A synthetic mouse move refreshes hover and cursor when activation changes, as the cursor
      // may have moved meanwhile.
      SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
      return FALSE;
    }
    case WM_MOUSEMOVE:
      // The short casts keep negative coordinates negative.
      OnMouseMove(window, {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return FALSE;
    case WM_LBUTTONDOWN: {
      const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (PtInRect(&kIconBox, point)) {
        // Releasing capture and posting a caption press hand the drag to the system's window
        // moving.
        ReleaseCapture();
        PostMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
      }
      return FALSE;
    }
    case WM_LBUTTONUP: {
      const int hit = HitTest({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      // Only a release over nothing closes the window; over the icon box nothing happens.
      if (hit == kHoverNothing) {
        CloseAbout(window);
      } else if (hit >= 0) {
        RunLink(window, hit);
      }
      return FALSE;
    }
    case WM_RBUTTONUP:
    case WM_TIMER:
      CloseAbout(window);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
          CloseAbout(window);
          break;
        case kCheckUpdateCommand:
          // The running check guards against repeated clicks starting a second check.
          if (!UpdateCheckRunning()) StartUpdateCheck(window);
          break;
        case IDM_UPDATE_REPORT:
          // The report's kind travels in HIWORD(wParam) and its text pointer in lParam.
          OnUpdateNotification(window, HIWORD(wParam), reinterpret_cast<const wchar_t*>(lParam));
          break;
        default:
          break;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

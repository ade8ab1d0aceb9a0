// Opening a picture file: directly by path, or through the system's
// open-file dialog extended by a preview panel that loads every selected
// file and shows it scaled into a rounded frame.
#include "image/open_dialog_win.h"

#include <commdlg.h>

#include <shlwapi.h>

#include <cwchar>
#include <new>

#include "app/message_box_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/scoped_win.h"
#include "image/image.h"
#include "image/picture_file_win.h"
#include "image/preview_frame.h"
#include "lang/language_win.h"
#include "res/resource.h"

namespace {

constexpr int kFrameInset = 5;
constexpr int kFrameTop = 35;
constexpr int kFrameBottomSpace = 70;
constexpr int kFrameCorner = 8;
constexpr COLORREF kFrameColour = RGB(160, 160, 160);

// The dialog's state, handed to the hook through the record's custom data
// and kept on the panel while the dialog is open.
struct OpenDialogState {
  CImage* image = nullptr;  // the incoming image
  int panelWidth = 0;       // the panel as the template made it
  int panelHeight = 0;
  RECT frame = {};  // in the panel's client coordinates
  // The path whose picture the incoming image holds, so that OK can tell a
  // typed name from the last selection.
  wchar_t loadedPath[MAX_PATH] = L"";
};

OpenDialogState* StateOf(HWND panel) {
  return reinterpret_cast<OpenDialogState*>(GetWindowLongPtrW(panel, GWLP_USERDATA));
}

bool PreviewChecked(HWND panel) { return IsDlgButtonChecked(panel, IDC_PREVIEW) == BST_CHECKED; }

PixelRect FrameRect(const RECT& frame) { return {frame.left, frame.top, frame.right, frame.bottom}; }

// Loads path into the incoming image scaled to fit the frame; on failure the
// image is emptied. Returns the result of the load.
int LoadPreview(HWND panel, OpenDialogState& state, const wchar_t* path) {
  CImage& image = *state.image;
  int loaded = path[0] != L'\0' && Load(image, path);
  if (loaded) {
    image.scale = PreviewScale(FrameRect(state.frame), image.width, image.height);
    lstrcpynW(state.loadedPath, path, MAX_PATH);
  } else {
    image.Clear();
    state.loadedPath[0] = L'\0';
  }
  InvalidateRect(panel, &state.frame, TRUE);
  return loaded;
}

void OnPreviewInit(HWND panel, const OPENFILENAMEW& record) {
  auto* state = reinterpret_cast<OpenDialogState*>(record.lCustData);
  SetWindowLongPtrW(panel, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  TranslateDialog(panel, MAKEINTRESOURCEW(IDD_OPEN_PREVIEW));
  RECT rect = {};
  GetWindowRect(panel, &rect);
  state->panelWidth = rect.right - rect.left;
  state->panelHeight = rect.bottom - rect.top;
  CheckDlgButton(panel, IDC_PREVIEW, ReadOpenPreview() != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// The system placed the panel below the standard controls; it now stands at
// their right, and the dialog is centred on the screen.
void OnDialogInitDone(HWND panel, const OpenDialogState& state) {
  HWND dialog = GetParent(panel);
  RECT rect = {};
  GetWindowRect(dialog, &rect);
  const int width = rect.right - rect.left + state.panelWidth;
  const int height = rect.bottom - rect.top - state.panelHeight;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  MoveWindow(dialog, x, y, width, height, TRUE);
  RECT client = {};
  GetClientRect(dialog, &client);
  MoveWindow(panel, 0, 0, client.right, client.bottom, TRUE);
}

void OnSelectionChange(HWND panel, OpenDialogState& state) {
  wchar_t path[MAX_PATH] = L"";
  const LRESULT length = SendMessageW(GetParent(panel), CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
  if (length <= 0 || length > MAX_PATH) path[0] = L'\0';
  path[MAX_PATH - 1] = L'\0';
  LoadPreview(panel, state, path);
}

// OK stands only when the incoming image holds the picture of the path the
// dialog is about to return; a typed name is loaded here, as no selection
// change announced it.
BOOL OnFileOk(HWND panel, OpenDialogState& state, const OFNOTIFYW& notify) {
  const wchar_t* path = notify.lpOFN != nullptr ? notify.lpOFN->lpstrFile : nullptr;
  if (path != nullptr && (state.image->pixels == nullptr || std::wcscmp(path, state.loadedPath) != 0)) {
    LoadPreview(panel, state, path);
  }
  if (state.image->pixels == nullptr) {
    SetWindowLongPtrW(panel, DWLP_MSGRESULT, 1);
    return TRUE;
  }
  WriteSettingInt(kKeyOpenPreview, PreviewChecked(panel) ? 1 : 0);
  return FALSE;
}

void LayoutPreview(HWND panel, OpenDialogState& state) {
  RECT client = {};
  GetClientRect(GetParent(panel), &client);
  state.frame.left = client.right - state.panelWidth + kFrameInset;
  state.frame.top = kFrameTop;
  state.frame.right = client.right - kFrameInset;
  state.frame.bottom = client.bottom - kFrameBottomSpace;
  HWND box = GetDlgItem(panel, IDC_PREVIEW);
  RECT boxRect = {};
  GetWindowRect(box, &boxRect);
  MoveWindow(box, state.frame.left, state.frame.bottom + kFrameInset, boxRect.right - boxRect.left,
             boxRect.bottom - boxRect.top, TRUE);
  InvalidateRect(panel, &state.frame, TRUE);
}

void PaintPreview(HWND panel, const OpenDialogState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(panel, &paint);
  const bool preview = PreviewChecked(panel);
  {
    ScopedPen pen(CreatePen(PS_SOLID, 1, kFrameColour));
    ScopedSelect selectPen(dc, pen.Get());
    ScopedSelect selectBrush(dc, preview ? GetStockObject(WHITE_BRUSH) : GetSysColorBrush(COLOR_BTNFACE));
    RoundRect(dc, state.frame.left, state.frame.top, state.frame.right, state.frame.bottom, kFrameCorner,
              kFrameCorner);
  }
  const CImage& image = *state.image;
  if (preview && image.pixels != nullptr) {
    int32_t x = 0;
    int32_t y = 0;
    PreviewOrigin(FrameRect(state.frame), image.width, image.height, image.scale, &x, &y);
    Draw(image, dc, x, y);
  }
  EndPaint(panel, &paint);
}

UINT_PTR OnPreviewNotify(HWND panel, OpenDialogState& state, const NMHDR& header) {
  switch (header.code) {
    case CDN_INITDONE:
      OnDialogInitDone(panel, state);
      return 0;
    case CDN_SELCHANGE:
      OnSelectionChange(panel, state);
      return 0;
    case CDN_FILEOK:
      return OnFileOk(panel, state, reinterpret_cast<const OFNOTIFYW&>(header));
    default:
      return 0;
  }
}

DWORD OpenRecordSize() {
  // The full record from Windows 2000 on; older systems know the 4.0 one.
  return LOBYTE(LOWORD(GetVersion())) >= 5 ? sizeof(OPENFILENAMEW) : OPENFILENAME_SIZE_VERSION_400W;
}

}  // namespace

void ShowOpenFailure(const wchar_t* path) {
  // The format is the program's or a checked translation; a path too long
  // to open is cut in the message only.
  wchar_t text[kTextChars + MAX_PATH];
  wnsprintfW(text, ARRAYSIZE(text), LookupText(L"300", L"Failed to open file %s."), path);
  ShowError(text);
}

std::unique_ptr<CImage> OpenImageFile(wchar_t (&path)[MAX_PATH]) {
  std::unique_ptr<CImage> image(new (std::nothrow) CImage);
  if (image == nullptr) return nullptr;

  if (path[0] != L'\0') {
    if (Load(*image, path)) return image;
    ShowOpenFailure(path);
    return nullptr;
  }

  OpenDialogState state;
  state.image = image.get();
  OPENFILENAMEW record = {};
  record.lStructSize = OpenRecordSize();
  record.hwndOwner = MainWindow();
  record.hInstance = AppInstance();
  record.lpstrFilter = LookupFilterText(
      L"200", L"Image Files(*.bmp;*.jpg;*.gif)\0*.bmp;*.jpg;*.gif\0All Files(*.*)\0*.*\0");
  record.lpstrFile = path;
  record.nMaxFile = MAX_PATH;
  record.Flags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST | OFN_EXPLORER |
                 OFN_ENABLESIZING;
  record.lpstrDefExt = L".bmp";
  record.lCustData = reinterpret_cast<LPARAM>(&state);
  record.lpfnHook = OpenHookProc;
  record.lpTemplateName = MAKEINTRESOURCEW(IDD_OPEN_PREVIEW);
  if (!GetOpenFileNameW(&record)) return nullptr;
  image->scale = 1.0;
  return image;
}

UINT_PTR CALLBACK OpenHookProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnPreviewInit(panel, *reinterpret_cast<const OPENFILENAMEW*>(lParam));
    return 0;
  }
  OpenDialogState* state = StateOf(panel);
  if (state == nullptr) return 0;
  switch (message) {
    case WM_NOTIFY:
      return OnPreviewNotify(panel, *state, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_SIZE:
      LayoutPreview(panel, *state);
      return 0;
    case WM_PAINT:
      PaintPreview(panel, *state);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_PREVIEW && HIWORD(wParam) == BN_CLICKED) InvalidateRect(panel, &state->frame, TRUE);
      return 0;
    default:
      return 0;
  }
}

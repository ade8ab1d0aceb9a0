// Opening a picture file: directly by path, or through the system's
// open-file dialog extended by a preview panel that shows every selected
// file scaled into a rounded frame. The preview is a reduced copy decoded
// on a thread of its own, so that a large page never holds up the dialog;
// the page itself is loaded once, when the user presses Open.
#include "image/open_dialog_win.h"

#include <commdlg.h>

#include <shlwapi.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <new>
#include <utility>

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

constexpr UINT kPreviewReady = WM_APP + 1;  // lParam: the finished PreviewJob

// What the panel and its preview threads share. A thread posts its result
// only while the panel exists; the panel empties the channel under the lock
// when it goes, so that no result is left behind unowned.
struct PreviewChannel {
  SRWLOCK lock = SRWLOCK_INIT;
  HWND panel = nullptr;
  LONG references = 1;
};

void ReleaseChannel(PreviewChannel* channel) {
  if (InterlockedDecrement(&channel->references) == 0) delete channel;
}

struct PreviewJob {
  PreviewChannel* channel = nullptr;
  unsigned generation = 0;
  wchar_t path[MAX_PATH] = L"";
  uint32_t maxWidth = 0;
  uint32_t maxHeight = 0;
  CImage image;
  uint32_t fullWidth = 0;
  uint32_t fullHeight = 0;
  int loaded = 0;
};

DWORD WINAPI DecodePreview(void* parameter) {
  auto* job = static_cast<PreviewJob*>(parameter);
  PreviewChannel* channel = job->channel;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  job->loaded = LoadReduced(job->image, job->path, job->maxWidth, job->maxHeight, &job->fullWidth, &job->fullHeight);
  if (SUCCEEDED(com)) CoUninitialize();
  AcquireSRWLockExclusive(&channel->lock);
  const bool posted = channel->panel != nullptr &&
                      PostMessageW(channel->panel, kPreviewReady, 0, reinterpret_cast<LPARAM>(job));
  ReleaseSRWLockExclusive(&channel->lock);
  if (!posted) delete job;
  ReleaseChannel(channel);
  return 0;
}

// The dialog's state, handed to the hook through the record's custom data
// and kept on the panel while the dialog is open.
struct OpenDialogState {
  CImage* image = nullptr;  // the incoming image: the page, once Open is pressed
  int panelWidth = 0;       // the panel as the template made it
  int panelHeight = 0;
  RECT frame = {};  // in the panel's client coordinates
  PreviewChannel* channel = nullptr;
  // The selected file, and the preview of it once its thread has finished:
  // a reduced picture of a fullWidth x fullHeight page.
  wchar_t selectedPath[MAX_PATH] = L"";
  unsigned generation = 0;
  bool previewPending = false;
  std::unique_ptr<CImage> preview;
  uint32_t fullWidth = 0;
  uint32_t fullHeight = 0;
};

OpenDialogState* StateOf(HWND panel) {
  return reinterpret_cast<OpenDialogState*>(GetWindowLongPtrW(panel, GWLP_USERDATA));
}

bool PreviewChecked(HWND panel) { return IsDlgButtonChecked(panel, IDC_PREVIEW) == BST_CHECKED; }

PixelRect FrameRect(const RECT& frame) { return {frame.left, frame.top, frame.right, frame.bottom}; }

// Empties the frame and, with the Preview box checked, starts decoding the
// selected file's preview. A result of an earlier selection that arrives
// later is dropped.
void RequestPreview(HWND panel, OpenDialogState& state) {
  ++state.generation;
  state.preview.reset();
  state.previewPending = false;
  InvalidateRect(panel, &state.frame, TRUE);
  if (state.selectedPath[0] == L'\0' || !PreviewChecked(panel)) return;
  std::unique_ptr<PreviewJob> job(new (std::nothrow) PreviewJob);
  if (job == nullptr) return;
  job->channel = state.channel;
  job->generation = state.generation;
  lstrcpynW(job->path, state.selectedPath, MAX_PATH);
  const int margin = 2 * 5;  // the frame's margin on each side
  job->maxWidth = static_cast<uint32_t>(std::max(1L, state.frame.right - state.frame.left - margin));
  job->maxHeight = static_cast<uint32_t>(std::max(1L, state.frame.bottom - state.frame.top - margin));
  InterlockedIncrement(&state.channel->references);
  HANDLE thread = CreateThread(nullptr, 0, DecodePreview, job.get(), 0, nullptr);
  if (thread == nullptr) {
    ReleaseChannel(state.channel);
    return;
  }
  job.release();
  CloseHandle(thread);
  state.previewPending = true;
}

void OnPreviewReady(HWND panel, OpenDialogState& state, PreviewJob* finished) {
  std::unique_ptr<PreviewJob> job(finished);
  if (job->generation != state.generation) return;
  state.previewPending = false;
  if (!job->loaded) return;
  state.preview.reset(new (std::nothrow) CImage);
  if (state.preview == nullptr) return;
  std::swap(state.preview->pixels, job->image.pixels);
  std::swap(state.preview->width, job->image.width);
  std::swap(state.preview->height, job->image.height);
  state.fullWidth = job->fullWidth;
  state.fullHeight = job->fullHeight;
  InvalidateRect(panel, &state.frame, TRUE);
}

// The panel goes: no thread may post to it any more, and what they posted
// is freed.
void OnPreviewDestroy(HWND panel, OpenDialogState& state) {
  AcquireSRWLockExclusive(&state.channel->lock);
  state.channel->panel = nullptr;
  MSG message;
  while (PeekMessageW(&message, panel, kPreviewReady, kPreviewReady, PM_REMOVE)) {
    delete reinterpret_cast<PreviewJob*>(message.lParam);
  }
  ReleaseSRWLockExclusive(&state.channel->lock);
  SetWindowLongPtrW(panel, GWLP_USERDATA, 0);
}

void OnPreviewInit(HWND panel, const OPENFILENAMEW& record) {
  auto* state = reinterpret_cast<OpenDialogState*>(record.lCustData);
  SetWindowLongPtrW(panel, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  state->channel->panel = panel;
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
  lstrcpynW(state.selectedPath, path, MAX_PATH);
  RequestPreview(panel, state);
}

// OK stands only when the file the dialog is about to return opens: the
// page is loaded here, whether it was selected or typed.
BOOL OnFileOk(HWND panel, OpenDialogState& state, const OFNOTIFYW& notify) {
  const wchar_t* path = notify.lpOFN != nullptr ? notify.lpOFN->lpstrFile : nullptr;
  int loaded = 0;
  if (path != nullptr && path[0] != L'\0') {
    ScopedWaitCursor wait;
    loaded = Load(*state.image, path);
  }
  if (!loaded) {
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
  if (preview && state.preview != nullptr) {
    // Where the whole page would stand at the frame's zoom.
    const double scale = PreviewScale(FrameRect(state.frame), state.fullWidth, state.fullHeight);
    int32_t x = 0;
    int32_t y = 0;
    PreviewOrigin(FrameRect(state.frame), state.fullWidth, state.fullHeight, scale, &x, &y);
    DrawStretched(*state.preview, dc, x, y, static_cast<int>(state.fullWidth * scale),
                  static_cast<int>(state.fullHeight * scale));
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
    int loaded = 0;
    {
      ScopedWaitCursor wait;
      loaded = Load(*image, path);
    }
    if (loaded) return image;
    ShowOpenFailure(path);
    return nullptr;
  }

  OpenDialogState state;
  state.image = image.get();
  state.channel = new (std::nothrow) PreviewChannel;
  if (state.channel == nullptr) return nullptr;
  struct ChannelOwner {
    PreviewChannel* channel;
    ~ChannelOwner() { ReleaseChannel(channel); }
  } channelOwner{state.channel};
  OPENFILENAMEW record = {};
  record.lStructSize = OpenRecordSize();
  record.hwndOwner = MainWindow();
  record.hInstance = AppInstance();
  record.lpstrFilter = LookupFilterText(
      L"200", L"Image Files(*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.tif;*.tiff)\0*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.tif;*.tiff\0"
      L"All Files(*.*)\0*.*\0");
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
      if (LOWORD(wParam) == IDC_PREVIEW && HIWORD(wParam) == BN_CLICKED) {
        // Checked again: the selection's preview was not decoded meanwhile.
        if (PreviewChecked(panel) && state->preview == nullptr && !state->previewPending) {
          RequestPreview(panel, *state);
        } else {
          InvalidateRect(panel, &state->frame, TRUE);
        }
      }
      return 0;
    case kPreviewReady:
      OnPreviewReady(panel, *state, reinterpret_cast<PreviewJob*>(lParam));
      return 0;
    case WM_DESTROY:
      OnPreviewDestroy(panel, *state);
      return 0;
    default:
      return 0;
  }
}

// The TWAIN side of scanning against a source manager of the test's own:
// the calls and their data in order, the stop rules of the image-ready loop,
// closing on every failure, and the file format of a transfer.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "acquire/twain_win.h"
#include "app/scoped_win.h"
#include "app/window_class_win.h"
#include "res/resource.h"
#include "test_support_win.h"

namespace {

// One recorded call to the entry point. `toSource` is true whenever a destination identity was
// passed. Equality covers all four fields, so whole call vectors can be compared with EXPECT_EQ.
struct Call {
  bool toSource;  // destination given (the source), else the manager
  TW_UINT32 group;
  TW_UINT16 argument;
  TW_UINT16 message;
  bool operator==(const Call& o) const {
    return toSource == o.toSource && group == o.group && argument == o.argument && message == o.message;
  }
};
// Lets gtest print a Call when a vector comparison fails. The argument is written in hex, then the
// stream is set back to decimal so the message number that follows prints in decimal.
std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << (c.toSource ? "source " : "manager ") << c.group << "/" << std::hex << c.argument << "/" << c.message
             << std::dec;
}

// The fake manager's script and what it saw.
struct Fake {
  // Every entry call, in the order it arrived.
  std::vector<Call> calls;
  // Only pairs present here change the answer. DAT_EVENT ignores this map and answers from `event`
  // alone.
  std::map<std::pair<TW_UINT16, TW_UINT16>, TW_UINT16> results;  // (argument, message) -> code; else success
  // Cap and Item of each capability set, in order.
  std::vector<std::pair<TW_UINT16, TW_UINT32>> capabilities;  // capability, value
  std::vector<TW_USERINTERFACE> interfaces;
  HWND parentSeen = nullptr;
  // Overwritten on each call, so it holds the identity of the last call.
  TW_IDENTITY origin = {};
  TW_UINT16 event = 0;                 // TWMessage of the next source event
  // Consumed front first. Once it is empty, a later MSG_ENDXFER leaves Count untouched.
  std::vector<TW_UINT16> pending;      // Count answers of MSG_ENDXFER, in turn
  std::vector<TW_SETUPFILEXFER> setups;
  // Cleared when GlobalLock returns the handle value itself, as it does for fixed memory, so true
  // means the container was allocated movable.
  bool movableContainer = true;
} gFake;

// Records the call before anything else, captures the data of the arguments the tests inspect,
// then answers. Events and pending counts are filled in after the scripted code is looked up.
TW_UINT16 WINAPI FakeEntry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 argument,
                           TW_UINT16 message, TW_MEMREF data) {
  gFake.calls.push_back({destination != nullptr, group, argument, message});
  gFake.origin = *origin;
  // The data of MSG_OPENDSM is a pointer to the window handle, not the handle itself.
  if (argument == DAT_PARENT && message == MSG_OPENDSM) gFake.parentSeen = *static_cast<HWND*>(data);
  if (argument == DAT_CAPABILITY) {
    auto* cap = static_cast<TW_CAPABILITY*>(data);
    auto* one = static_cast<TW_ONEVALUE*>(GlobalLock(cap->hContainer));
    if (one == static_cast<void*>(cap->hContainer)) gFake.movableContainer = false;
    // Each capability the program sets is expected to be a single 16-bit integer value.
    EXPECT_EQ(cap->ConType, TWON_ONEVALUE);
    EXPECT_EQ(one->ItemType, TWTY_INT16);
    gFake.capabilities.push_back({cap->Cap, one->Item});
    GlobalUnlock(cap->hContainer);
  }
  if (argument == DAT_USERINTERFACE) gFake.interfaces.push_back(*static_cast<TW_USERINTERFACE*>(data));
  if (argument == DAT_SETUPFILEXFER) gFake.setups.push_back(*static_cast<TW_SETUPFILEXFER*>(data));
  const auto scripted = gFake.results.find({argument, message});
  const TW_UINT16 result = scripted != gFake.results.end() ? scripted->second : TWRC_SUCCESS;
  if (argument == DAT_EVENT) {
    // FAILURE means the message is not the source's, so the program should pass it on to the
    // window.
    if (gFake.event == 0) return TWRC_FAILURE;  // not the source's
    static_cast<TW_EVENT*>(data)->TWMessage = gFake.event;
    return TWRC_DSEVENT;
  }
  // The count is written even when a scripted failure is returned. The failure case below depends
  // on this with pending {3, 2}.
  if (argument == DAT_PENDINGXFERS && !gFake.pending.empty()) {
    static_cast<TW_PENDINGXFERS*>(data)->Count = gFake.pending.front();
    gFake.pending.erase(gFake.pending.begin());
  }
  return result;
}

// Counts loader calls, so a test can show that a second acquisition did not load the manager
// again.
int gLoads = 0;
DsmEntryProc LoadFake(HMODULE* module) {
  ++gLoads;
  *module = nullptr;
  return FakeEntry;
}
// A loader that finds no manager. Both TwainAvailable and TwainAcquire must then return 0.
DsmEntryProc LoadNothing(HMODULE* module) {
  *module = nullptr;
  return nullptr;
}

// The parent window: records each image-ready command's word pair and
// answers with the result the test sets.
std::vector<std::pair<WORD, WORD>> gReady;
// The image-ready answer; nonzero means the window did not store the picture, which ends the loop.
LRESULT gReadyResult = 0;
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only image-ready commands are recorded and answered. Every other message gets default
  // handling.
  if (message == WM_COMMAND && LOWORD(wParam) == IDM_TWAIN_IMAGE_READY) {
    gReady.push_back({LOWORD(wParam), HIWORD(wParam)});
    return gReadyResult;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Expected calls; the first field is false for calls to the manager and true for calls to the
// source.
const Call kOpenManager = {false, DG_CONTROL, DAT_PARENT, MSG_OPENDSM};
const Call kCloseManager = {false, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM};
const Call kDefault = {false, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT};
const Call kSelect = {false, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT};
const Call kOpenSource = {false, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS};
const Call kCloseSource = {false, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS};
const Call kSetCapability = {true, DG_CONTROL, DAT_CAPABILITY, MSG_SET};
const Call kEnable = {true, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS};
const Call kDisable = {true, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS};
const Call kEvent = {true, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT};
const Call kEndTransfer = {true, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER};
const Call kSetupFile = {true, DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET};
const Call kFileTransfer = {true, DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET};
// The shutdown order expected whenever an acquisition ends: disable, close the source, close the
// manager.
const std::vector<Call> kClose = {kDisable, kCloseSource, kCloseManager};

class TwainTest : public testing::Test {
 protected:
  // The parent passed to TwainAvailable here is what TwainAcquire later hands to the source as
  // hParent, since TwainAcquire takes only a count.
  void SetUp() override {
    WNDCLASSEXW windowClass = WindowClass(L"TwainTestParent", ParentProc);
    ASSERT_TRUE(RegisterWindowClass(windowClass));
    parent_.Reset(CreateWindowExW(0, L"TwainTestParent", L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(parent_);
    // Reset before TwainAvailable so it runs against a default script.
    gFake = Fake();
    gReady.clear();
    gReadyResult = 0;
    gLoads = 0;
    SetTwainLoader(LoadFake);
    ASSERT_EQ(TwainAvailable(parent_.Get()), 1);
    // Reset again so each test sees only its own calls.
    gFake = Fake();
  }
  // Closes any session a test left open and removes the fake loader before the next test.
  void TearDown() override {
    TwainClose();
    SetTwainLoader(nullptr);
  }
  // Opens an acquisition and forgets the calls that took.
  void Open() {
    // The 10 reaches the source as the CAP_XFERCOUNT value.
    ASSERT_EQ(TwainAcquire(10), 1);
    gFake.calls.clear();
  }
  // Scripts the next source event and passes an empty MSG. The result is 1 when the program
  // consumed the message and 0 when it belongs to the window.
  int Event(TW_UINT16 twainMessage) {
    gFake.event = twainMessage;
    MSG message = {};
    return TwainProcessMessage(&message);
  }

  ScopedWindow parent_;
};

TEST_F(TwainTest, AvailableAsksTheDefaultSourceWithTheProgramsIdentity) {
  EXPECT_EQ(TwainAvailable(parent_.Get()), 1);
  // Availability opens the manager, asks for the default source and closes the manager again.
  EXPECT_EQ(gFake.calls, (std::vector<Call>{kOpenManager, kDefault, kCloseManager}));
  EXPECT_EQ(gFake.parentSeen, parent_.Get());  // a pointer to the window, as the standard has it
  const TW_IDENTITY& id = gFake.origin;
  // The program sends Id 0 and leaves the number to the manager.
  EXPECT_EQ(id.Id, 0u);
  EXPECT_EQ(id.Version.MajorNum, 2);
  EXPECT_EQ(id.Version.MinorNum, 2);
  EXPECT_EQ(id.Version.Language, 39);
  EXPECT_EQ(id.Version.Country, 86);
  EXPECT_STREQ(id.Version.Info, "2.2.240.2600 (UNICODE)");
  EXPECT_EQ(id.ProtocolMajor, 1);
  EXPECT_EQ(id.ProtocolMinor, 9);
  // 3 is DG_CONTROL | DG_IMAGE.
  EXPECT_EQ(id.SupportedGroups, 3u);
  EXPECT_STREQ(id.Manufacturer, "Orvanta");
  EXPECT_STREQ(id.ProductFamily, "2.2.240.2600 (UNICODE)");
  EXPECT_STREQ(id.ProductName, "Picselle");

  // No default source, a manager that does not open, no manager, no window.
  gFake.results[{DAT_IDENTITY, MSG_GETDEFAULT}] = TWRC_FAILURE;
  EXPECT_EQ(TwainAvailable(parent_.Get()), 0);
  gFake = Fake();
  gFake.results[{DAT_PARENT, MSG_OPENDSM}] = TWRC_FAILURE;
  EXPECT_EQ(TwainAvailable(parent_.Get()), 0);
  // A manager that fails to open gets no close call.
  EXPECT_EQ(gFake.calls, (std::vector<Call>{kOpenManager}));
  gFake = Fake();
  EXPECT_EQ(TwainAvailable(nullptr), 0);
  // Without a window the manager is not even contacted.
  EXPECT_TRUE(gFake.calls.empty());
  SetTwainLoader(LoadNothing);
  EXPECT_EQ(TwainAvailable(parent_.Get()), 0);
  EXPECT_EQ(TwainAcquire(10), 0);
}

TEST_F(TwainTest, AcquireOpensTheChosenSourceForFileTransfer) {
  EXPECT_EQ(TwainAcquire(10), 1);
  EXPECT_EQ(gFake.calls,
            (std::vector<Call>{kOpenManager, kSelect, kOpenSource, kSetCapability, kSetCapability, kEnable}));
  EXPECT_EQ(gFake.capabilities,
            (std::vector<std::pair<TW_UINT16, TW_UINT32>>{{ICAP_XFERMECH, TWSX_FILE}, {CAP_XFERCOUNT, 10}}));
  EXPECT_TRUE(gFake.movableContainer);
  ASSERT_EQ(gFake.interfaces.size(), 1u);
  EXPECT_EQ(gFake.interfaces[0].ShowUI, 1);
  EXPECT_EQ(gFake.interfaces[0].ModalUI, 1);
  EXPECT_EQ(gFake.interfaces[0].hParent, parent_.Get());
  // The parent must be enabled again after the source dialog returns.
  EXPECT_TRUE(IsWindowEnabled(parent_.Get()));  // given back after the choice

  // A second 5004 while open does nothing.
  gFake.calls.clear();
  // A second acquisition while one is open makes no calls and does not reload the manager.
  const int loads = gLoads;
  EXPECT_EQ(TwainAcquire(10), 1);
  EXPECT_TRUE(gFake.calls.empty());
  EXPECT_EQ(gLoads, loads);
}

TEST_F(TwainTest, CancelIsNoFailureAndEveryFailureClosesAll) {
  // A cancel at selection or at enabling returns 1, any failure returns 0. Every case is expected
  // to end with the three closing calls.
  const struct {
    std::pair<TW_UINT16, TW_UINT16> step;
    TW_UINT16 code;
    int result;
  } cases[] = {
      {{DAT_IDENTITY, MSG_USERSELECT}, TWRC_CANCEL, 1},
      {{DAT_IDENTITY, MSG_USERSELECT}, TWRC_FAILURE, 0},
      {{DAT_PARENT, MSG_OPENDSM}, TWRC_FAILURE, 0},
      {{DAT_IDENTITY, MSG_OPENDS}, TWRC_FAILURE, 0},
      {{DAT_USERINTERFACE, MSG_ENABLEDS}, TWRC_CANCEL, 1},
      {{DAT_USERINTERFACE, MSG_ENABLEDS}, TWRC_FAILURE, 0},
  };
  for (const auto& c : cases) {
    gFake = Fake();
    gFake.results[c.step] = c.code;
    EXPECT_EQ(TwainAcquire(10), c.result) << c.step.second << " " << c.code;
    ASSERT_GE(gFake.calls.size(), 3u);
    const std::vector<Call> last(gFake.calls.end() - 3, gFake.calls.end());
    EXPECT_EQ(last, kClose) << c.step.second;
    // Closed: the next command starts afresh with the manager.
    gFake = Fake();
    // After the close there is no session, so no message is taken.
    EXPECT_EQ(TwainProcessMessage(nullptr), 0);
    EXPECT_EQ(TwainAcquire(10), 1);
    EXPECT_EQ(gFake.calls.front(), kOpenManager);
    // Closes the fresh session so the next case starts from nothing.
    TwainClose();
  }
}

TEST_F(TwainTest, ImageReadyLoopSendsThePendingCountAndStops) {
  Open();
  // Count 2, then 1, then 0: three pictures, each command carrying the count
  // the previous end of transfer gave.
  gFake.pending = {2, 1, 0};
  EXPECT_EQ(Event(MSG_XFERREADY), 1);
  // Trace: the first command carries 0. ENDXFER answers 2, so the next command carries 2. ENDXFER
  // answers 1, so the third command carries 1. ENDXFER then answers 0, which ends the loop after
  // three commands and three ends of transfer.
  EXPECT_EQ(gReady, (std::vector<std::pair<WORD, WORD>>{{51234, 0}, {51234, 2}, {51234, 1}}));
  EXPECT_EQ(gFake.calls, (std::vector<Call>{kEvent, kEndTransfer, kEndTransfer, kEndTransfer}));

  // A failed end of transfer stops; so does a picture the window did not store.
  gReady.clear();
  gFake.pending = {3, 2};
  gFake.results[{DAT_PENDINGXFERS, MSG_ENDXFER}] = TWRC_FAILURE;
  EXPECT_EQ(Event(MSG_XFERREADY), 1);
  // A failed end of transfer stops after the first picture, whatever count it reports.
  EXPECT_EQ(gReady.size(), 1u);
  gFake.results.clear();
  gReady.clear();
  gFake.pending = {3, 2};
  gReadyResult = 1;
  EXPECT_EQ(Event(MSG_XFERREADY), 1);
  EXPECT_EQ(gReady.size(), 1u);

  // Messages that are not the source's go on to the window.
  gFake.calls.clear();
  // The fake fails DAT_EVENT for event 0, so the message goes on to the window.
  EXPECT_EQ(Event(0), 0);
  // The source asks to be closed: everything is closed.
  gFake.calls.clear();
  EXPECT_EQ(Event(MSG_CLOSEDSREQ), 1);
  EXPECT_EQ(gFake.calls, (std::vector<Call>{kEvent, kDisable, kCloseSource, kCloseManager}));
  // After the close request no session remains to take messages.
  EXPECT_EQ(TwainProcessMessage(nullptr), 0);
}

TEST_F(TwainTest, TransferFormatFollowsTheNameAndTheResultTheSource) {
  Open();
  const struct {
    const wchar_t* path;
    TW_UINT16 format;
  } names[] = {{L"C:\\a\\b.jpg", TWFF_JFIF}, {L"C:\\a\\b.JPG", TWFF_JFIF}, {L"C:\\a\\b.Jpg", TWFF_JFIF},
               {L"C:\\a\\b.bmp", TWFF_BMP},  {L"C:\\a\\b.jpeg", TWFF_BMP}, {L"jpg", TWFF_BMP}};
  for (const auto& n : names) {
    gFake.setups.clear();
    EXPECT_EQ(TwainTransferFile(n.path), 1);
    ASSERT_EQ(gFake.setups.size(), 1u);
    EXPECT_EQ(gFake.setups[0].Format, n.format);
    // The file name is compared with the path narrowed one character at a time, which is exact for
    // these ASCII paths.
    EXPECT_EQ(std::string(gFake.setups[0].FileName), std::string(n.path, n.path + std::wcslen(n.path)));
    EXPECT_EQ(gFake.setups[0].VRefNum, 0);
  }
  gFake.calls.clear();
  EXPECT_EQ(TwainTransferFile(L"C:\\a\\b.bmp"), 1);
  EXPECT_EQ(gFake.calls, (std::vector<Call>{kSetupFile, kFileTransfer}));
  // A cancelled or failed transfer reports 0, while XFERDONE counts as success.
  for (TW_UINT16 code : {TWRC_CANCEL, TWRC_FAILURE}) {
    gFake.results[{DAT_IMAGEFILEXFER, MSG_GET}] = code;
    EXPECT_EQ(TwainTransferFile(L"C:\\a\\b.bmp"), 0) << code;
  }
  gFake.results[{DAT_IMAGEFILEXFER, MSG_GET}] = TWRC_XFERDONE;
  EXPECT_EQ(TwainTransferFile(L"C:\\a\\b.bmp"), 1);
  gFake.results[{DAT_SETUPFILEXFER, MSG_SET}] = TWRC_FAILURE;
  gFake.calls.clear();
  EXPECT_EQ(TwainTransferFile(L"C:\\a\\b.bmp"), 0);
  // A failed setup stops before the image transfer is asked for.
  EXPECT_EQ(gFake.calls, (std::vector<Call>{kSetupFile}));
  EXPECT_EQ(TwainTransferFile(nullptr), 0);
  // A name longer than the standard's 255 bytes is refused, not cut.
  gFake.results.clear();
  // The name is well over 255 characters, so the call must fail rather than truncate it.
  EXPECT_EQ(TwainTransferFile((L"C:\\" + std::wstring(300, L'x') + L".bmp").c_str()), 0);
}

}  // namespace

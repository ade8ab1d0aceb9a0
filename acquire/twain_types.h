// The TWAIN structures and codes the program uses, as the TWAIN standard
// lays them out: 2-byte packing, 32-bit identity ids, handles and memory
// references as pointers. Checked against the standard's sizes and offsets
// below, so no third-party header is needed.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 2)

using TW_UINT16 = uint16_t;
using TW_INT16 = int16_t;
using TW_UINT32 = uint32_t;
using TW_BOOL = uint16_t;
using TW_HANDLE = void*;
using TW_MEMREF = void*;
using TW_STR32 = char[34];
using TW_STR255 = char[256];

// Four 2-byte numbers followed by a 34-byte string: 8 + 34 = 42 bytes, with no padding under
// 2-byte packing.
struct TW_VERSION {
  TW_UINT16 MajorNum;
  TW_UINT16 MinorNum;
  TW_UINT16 Language;
  TW_UINT16 Country;
  TW_STR32 Info;
};

// Id takes 4 bytes, Version runs from 4 to 46, the two protocol numbers end at 50, SupportedGroups
// ends at 54, and the three 34-byte strings start at 54, 88 and 122, giving 156 bytes.
struct TW_IDENTITY {
  TW_UINT32 Id;
  TW_VERSION Version;
  TW_UINT16 ProtocolMajor;
  TW_UINT16 ProtocolMinor;
  TW_UINT32 SupportedGroups;
  TW_STR32 Manufacturer;
  TW_STR32 ProductFamily;
  TW_STR32 ProductName;
};

// With 2-byte packing the handle follows the two 2-byte fields directly at offset 4; on 64-bit
// builds 4 + 8 = 12 bytes.
struct TW_CAPABILITY {
  TW_UINT16 Cap;
  TW_UINT16 ConType;
  TW_HANDLE hContainer;
};

// The 4-byte Item sits at offset 2 with no gap, for 6 bytes in all.
struct TW_ONEVALUE {
  TW_UINT16 ItemType;
  TW_UINT32 Item;
};

// Two 2-byte flags, then the parent handle at offset 4.
struct TW_USERINTERFACE {
  TW_BOOL ShowUI;
  TW_BOOL ModalUI;
  TW_HANDLE hParent;
};

// pEvent points to the caller's window message; on 64-bit builds the 8-byte pointer and the 2-byte
// message give 10 bytes.
struct TW_EVENT {
  TW_MEMREF pEvent;
  TW_UINT16 TWMessage;
};

// Count, then the 4-byte EOJ at offset 2, for 6 bytes.
struct TW_PENDINGXFERS {
  TW_UINT16 Count;
  TW_UINT32 EOJ;
};

// A 256-byte name followed by two 2-byte fields at 256 and 258, for 260 bytes.
struct TW_SETUPFILEXFER {
  TW_STR255 FileName;
  TW_UINT16 Format;
  TW_INT16 VRefNum;
};

#pragma pack(pop)

static_assert(sizeof(TW_VERSION) == 42, "TW_VERSION");
static_assert(sizeof(TW_IDENTITY) == 156 && offsetof(TW_IDENTITY, Version) == 4 &&
                  offsetof(TW_IDENTITY, ProtocolMajor) == 46 && offsetof(TW_IDENTITY, SupportedGroups) == 50 &&
                  offsetof(TW_IDENTITY, Manufacturer) == 54 && offsetof(TW_IDENTITY, ProductFamily) == 88 &&
                  offsetof(TW_IDENTITY, ProductName) == 122,
              "TW_IDENTITY");
// Checks on structures holding a pointer apply only where pointers are 8 bytes and are skipped on
// 32-bit builds.
static_assert(sizeof(void*) != 8 || (sizeof(TW_CAPABILITY) == 12 && offsetof(TW_CAPABILITY, hContainer) == 4),
              "TW_CAPABILITY");
static_assert(sizeof(TW_ONEVALUE) == 6 && offsetof(TW_ONEVALUE, Item) == 2, "TW_ONEVALUE");
static_assert(sizeof(void*) != 8 || (sizeof(TW_USERINTERFACE) == 12 && offsetof(TW_USERINTERFACE, hParent) == 4),
              "TW_USERINTERFACE");
static_assert(sizeof(void*) != 8 || (sizeof(TW_EVENT) == 10 && offsetof(TW_EVENT, TWMessage) == 8), "TW_EVENT");
static_assert(sizeof(TW_PENDINGXFERS) == 6 && offsetof(TW_PENDINGXFERS, EOJ) == 2, "TW_PENDINGXFERS");
static_assert(sizeof(TW_SETUPFILEXFER) == 260 && offsetof(TW_SETUPFILEXFER, Format) == 256 &&
                  offsetof(TW_SETUPFILEXFER, VRefNum) == 258,
              "TW_SETUPFILEXFER");

// Data groups, data argument types, messages, return codes.
constexpr TW_UINT32 DG_CONTROL = 1;
constexpr TW_UINT32 DG_IMAGE = 2;
constexpr TW_UINT16 DAT_CAPABILITY = 1;
constexpr TW_UINT16 DAT_EVENT = 2;
constexpr TW_UINT16 DAT_IDENTITY = 3;
constexpr TW_UINT16 DAT_PARENT = 4;
constexpr TW_UINT16 DAT_PENDINGXFERS = 5;
constexpr TW_UINT16 DAT_SETUPFILEXFER = 7;
constexpr TW_UINT16 DAT_USERINTERFACE = 9;
constexpr TW_UINT16 DAT_IMAGEFILEXFER = 0x105;
constexpr TW_UINT16 MSG_GET = 1;
constexpr TW_UINT16 MSG_GETDEFAULT = 3;
constexpr TW_UINT16 MSG_SET = 6;
constexpr TW_UINT16 MSG_XFERREADY = 0x101;
constexpr TW_UINT16 MSG_CLOSEDSREQ = 0x102;
constexpr TW_UINT16 MSG_CLOSEDSOK = 0x103;
constexpr TW_UINT16 MSG_OPENDSM = 0x301;
constexpr TW_UINT16 MSG_CLOSEDSM = 0x302;
constexpr TW_UINT16 MSG_OPENDS = 0x401;
constexpr TW_UINT16 MSG_CLOSEDS = 0x402;
constexpr TW_UINT16 MSG_USERSELECT = 0x403;
constexpr TW_UINT16 MSG_DISABLEDS = 0x501;
constexpr TW_UINT16 MSG_ENABLEDS = 0x502;
constexpr TW_UINT16 MSG_PROCESSEVENT = 0x601;
constexpr TW_UINT16 MSG_ENDXFER = 0x701;
constexpr TW_UINT16 TWRC_SUCCESS = 0;
constexpr TW_UINT16 TWRC_FAILURE = 1;
constexpr TW_UINT16 TWRC_CANCEL = 3;
constexpr TW_UINT16 TWRC_DSEVENT = 4;
constexpr TW_UINT16 TWRC_XFERDONE = 6;
// Capabilities, containers, item types, transfer mechanisms, file formats.
constexpr TW_UINT16 CAP_XFERCOUNT = 1;
constexpr TW_UINT16 ICAP_XFERMECH = 0x103;
constexpr TW_UINT16 TWSX_FILE = 1;
constexpr TW_UINT16 TWON_ONEVALUE = 5;
constexpr TW_UINT16 TWTY_INT16 = 1;
constexpr TW_UINT16 TWFF_BMP = 2;
constexpr TW_UINT16 TWFF_JFIF = 4;

// The names of pictures that come from a scanner: the pictures folder and
// the program's name with the date and time of the picture's arrival.
#pragma once

#include <cstdint>

#include "app/settings.h"  // kPathChars

// The local time a picture arrived, as the system reports it.
struct AcquiredTime {
  uint16_t year;
  uint16_t month;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
};

// folder (one trailing backslash dropped) + "\Picselle.YYYY-MM-DD.hh-mm-ss"
// + ".bmp"; with copy 2 or more, " (copy)" goes before the extension, for a
// second picture of the same second. Returns false (name empty) when the
// name would not fit in kPathChars: a cut name would be another file.
bool AcquiredImageName(const wchar_t* folder, const AcquiredTime& time, uint32_t copy,
                       wchar_t (&name)[kPathChars]);

// The first automatic name that exists() does not report as taken: copy 1,
// then 2, 3, ... so that no earlier scan is replaced. Returns false (name
// empty) when no such name fits.
bool FreeAcquiredImageName(const wchar_t* folder, const AcquiredTime& time, bool (*exists)(const wchar_t* path),
                           wchar_t (&name)[kPathChars]);

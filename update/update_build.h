// What a build of the program decides about its live update: the address
// of the update description when the settings name none, and the public
// keys whose signature a description must carry. The release build takes
// them from CMake (PICSELLE_UPDATE_URL, PICSELLE_UPDATE_KEYS); the tests'
// build trusts the test key and checks nothing unless told where.
#pragma once

// The built-in address of the update description.
const wchar_t* DefaultUpdateAddress();
// The trusted ECDSA P-256 public keys, each the 130 hexadecimal digits of
// the uncompressed point (04, X, Y); the list ends with null.
const char* const* TrustedUpdateKeys();

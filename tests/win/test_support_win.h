// Shared helpers of the Windows tests.
#pragma once

#include <string>

// A file of tests/fixtures in the source tree.
std::wstring FixturePath(const wchar_t* name);
// A file in the build tree's test-output folder, read by later checks.
std::wstring TestOutputPath(const wchar_t* name);
// A folder of the test's own under the temporary folder (created if absent).
std::wstring ScratchFolder(const wchar_t* name);

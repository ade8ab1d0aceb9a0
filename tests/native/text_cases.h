// Tables of texts for the tests of text functions: each input with the text
// a function must make of it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

struct TextCase {
  const wchar_t* in;
  const wchar_t* out;
};

// Checks that make turns each case's input into its output.
template <size_t N, typename Make>
void ExpectEachMade(const TextCase (&cases)[N], Make make) {
  for (const TextCase& c : cases) EXPECT_EQ(make(c.in), c.out) << "from " << c.in;
}

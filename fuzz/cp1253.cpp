// Text from outside the engine (clipboard text, file names) arrives as UTF-8
// and is converted to the code page; any bytes must convert without reading
// or writing out of bounds, and code page text must survive the way back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/cp1253.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t replaced = 0;
  const std::string bytes = Cp1253_FromUtf8String(input, &replaced);
  if (bytes.size() > input.size() || replaced > bytes.size()) std::abort();

  // A short buffer holds a prefix of the whole conversion.
  char small[7];
  const size_t n = Cp1253_FromUtf8(input.data(), input.size(), small, sizeof small, nullptr);
  if (n >= sizeof small || bytes.compare(0, n, small, n) != 0) std::abort();

  // The input taken as code page bytes goes to UTF-8 and back unchanged.
  size_t lost = 0;
  if (Cp1253_FromUtf8String(Cp1253_ToUtf8String(input), &lost) != input || lost != 0) std::abort();

  const std::string text = input.substr(0, input.find('\0'));
  if (Cp1253_CompareNoCase(text.c_str(), text.c_str()) != 0) std::abort();
  return 0;
}

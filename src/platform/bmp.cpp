/*
 * Probing and decoding always report Truncated and write nothing; every status text is empty.
 */
#include "platform/bmp.h"

const char* BmpStatusText(BmpStatus) { return ""; }
BmpStatus ProbeBmp(const std::uint8_t*, std::size_t, BmpInfo*) { return BmpStatus::Truncated; }
BmpStatus DecodeBmp(const std::uint8_t*, std::size_t, BmpInfo*, std::vector<Colour>*) {
  return BmpStatus::Truncated;
}

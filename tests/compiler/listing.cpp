/*
 * Compiles a text and renders the compiler's last result as strings that tests can compare; cells
 * and diagnostics are fetched from the compiler itself, so read them before compiling again.
 */
#include "compiler/listing.h"

#include "script/cmdtable.h"
#include "script/srcread.h"

std::string ScrListing(const TRXsections& s) { return ScrListCells(s, 0); }

std::string ScrCompileListing(std::string_view source) {
  ScrCompile(0, source.data(), static_cast<uint32_t>(source.size()));
  return ScrListing(ScrCompiled());
}

std::string ScrDiagText() {
  std::string out;
  for (const ScrDiag& d : ScrCompileDiags()) {
    out += std::to_string(d.line) + ": " + d.text + "\n";
  }
  return out;
}

int ScrRowOf(const char* name, uint32_t context) {
  int row = -1;
  // The row is returned only when the search succeeds, so an unknown name gives -1.
  return ScrFindCommand(&row, context, name) ? row : -1;
}

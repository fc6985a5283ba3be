#include "compiler/listing.h"

#include <cstdio>

#include "script/cmdtable.h"
#include "script/srcread.h"

std::string ScrListing(const TRXsections& s) {
  std::string out;
  for (const ScrCode& c : s.code) {
    if (!out.empty()) out += ' ';
    char buf[64];
    switch (c.opcode) {
      case OP_INT: std::snprintf(buf, sizeof buf, "INT:%d", static_cast<int32_t>(c.value)); break;
      case OP_FLOAT: std::snprintf(buf, sizeof buf, "FLOAT:%08x", c.value); break;
      case OP_GVAR: std::snprintf(buf, sizeof buf, "GVAR:%u", c.value); break;
      case OP_GVARF: std::snprintf(buf, sizeof buf, "GVARF:%u", c.value); break;
      case OP_LVAR: std::snprintf(buf, sizeof buf, "LVAR:%u", c.value); break;
      case OP_LVARF: std::snprintf(buf, sizeof buf, "LVARF:%u", c.value); break;
      case OP_STR:
        out += "STR:";
        out += c.value < s.pool.size() ? s.pool.c_str() + c.value : "?";
        continue;
      default:
        if (c.opcode & OP_OPERAND) {
          std::snprintf(buf, sizeof buf, "OP%04x:%u", c.opcode, c.value);
        } else if (c.opcode < SCR_ROW_COUNT) {
          std::snprintf(buf, sizeof buf, "%s/%u", ScrCmdTable[c.opcode].name, c.argCount);
        } else {
          std::snprintf(buf, sizeof buf, "ROW%u/%u", c.opcode, c.argCount);
        }
    }
    out += buf;
  }
  return out;
}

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
  return ScrFindCommand(&row, context, name) ? row : -1;
}

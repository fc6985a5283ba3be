/*
 * Collects cells, pooled strings, labels and blocks in one set of sections, which the engine's
 * writer turns into a file image. Operands come before the command that takes them, and a running
 * count of them supplies its argument number. Most calls return the builder, so a script reads as
 * one chain.
 */
#include "support/trx_builder.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "script/cmdtable.h"

// The offset is taken before appending. Equal strings are not merged; each call adds another copy.
uint32_t TrxBuilder::Pool(std::string_view text) {
  const uint32_t at = static_cast<uint32_t>(s_.pool.size());
  s_.pool.append(text);
  s_.pool.push_back('\0');
  return at;
}

// The count covers cells added here, not ones pushed directly through Sections().
TrxBuilder& TrxBuilder::Operand(uint16_t kind, uint32_t value, uint8_t flags) {
  s_.code.push_back(ScrCode{flags, 0, kind, value});
  pending_++;
  return *this;
}

TrxBuilder& TrxBuilder::Int(int32_t v) { return Operand(OP_INT, static_cast<uint32_t>(v)); }
// The cell holds the float's bit pattern, not a converted integer: 1.0f is stored as 0x3F800000.
TrxBuilder& TrxBuilder::Float(float v) { return Operand(OP_FLOAT, std::bit_cast<uint32_t>(v)); }
TrxBuilder& TrxBuilder::Str(std::string_view text) { return Operand(OP_STR, Pool(text), CELL_POOL); }
TrxBuilder& TrxBuilder::GVar(int32_t i) { return Operand(OP_GVAR, static_cast<uint32_t>(i)); }
TrxBuilder& TrxBuilder::GVarF(int32_t i) { return Operand(OP_GVARF, static_cast<uint32_t>(i)); }
TrxBuilder& TrxBuilder::LVar(int32_t i) { return Operand(OP_LVAR, static_cast<uint32_t>(i)); }
TrxBuilder& TrxBuilder::LVarF(int32_t i) { return Operand(OP_LVARF, static_cast<uint32_t>(i)); }

// The count is narrowed to 8 bits, so 256 would become 0. Pending operands are reset even when
// args was given explicitly.
TrxBuilder& TrxBuilder::Row(int row, int args) {
  s_.code.push_back(ScrCode{CELL_SRC, static_cast<uint8_t>(args), static_cast<uint16_t>(row), SCR_NONE});
  pending_ = 0;
  return *this;
}

TrxBuilder& TrxBuilder::Cmd(std::string_view name, int args) {
  const int row = TrxStatementRow(name);
  if (row < 0) throw std::invalid_argument("no statement command " + std::string(name));
  // Int(1).Int(2) followed by a command with args left at -1 gives that command 2.
  return Row(row, args < 0 ? pending_ : args);
}

TrxBuilder& TrxBuilder::Label(std::string_view name) { return LabelRec(Pool(name), Here()); }

TrxBuilder& TrxBuilder::LabelRec(uint32_t nameOffset, uint32_t target) {
  s_.labels.push_back(ScrLabelRec{0, nameOffset, 0, target});
  return *this;
}

TrxBuilder& TrxBuilder::Block(int16_t id, uint16_t kind, uint32_t target) {
  s_.blocks.push_back(ScrBlockEntry{id, kind, target});
  return *this;
}

std::vector<uint8_t> TrxBuilder::Bytes() const { return TRXwrite(s_, ScrStamp); }
std::vector<uint8_t> TrxBuilder::Bytes(uint32_t stamp) const { return TRXwrite(s_, stamp); }

int TrxStatementRow(std::string_view name) {
  // The table ends at a row with a null name. Rows without the statement flag are passed over even
  // if the name matches.
  for (int i = 0; ScrCmdTable[i].name; i++) {
    if ((ScrCmdTable[i].contexts & CTX_STATEMENT) && name == ScrCmdTable[i].name) return i;
  }
  return -1;
}

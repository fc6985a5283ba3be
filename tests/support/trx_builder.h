// Builds compiled script images for tests: operand and command cells, a
// string pool, labels and block entries, written with the engine's own TRX
// writer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/trx.h"

class TrxBuilder {
 public:
  // Adds a zero-terminated string to the pool; its offset.
  uint32_t Pool(std::string_view text);

  TrxBuilder& Int(int32_t v);
  TrxBuilder& Float(float v);
  TrxBuilder& Str(std::string_view text);  // a string literal (pool operand)
  TrxBuilder& GVar(int32_t i);
  TrxBuilder& GVarF(int32_t i);
  TrxBuilder& LVar(int32_t i);
  TrxBuilder& LVarF(int32_t i);
  TrxBuilder& Operand(uint16_t kind, uint32_t value, uint8_t flags = 0);

  // A command cell of a statement row found by name, with `args` right
  // operands (the number of operand cells pushed since the last command
  // when args is -1).
  TrxBuilder& Cmd(std::string_view name, int args = -1);
  // A command cell by row index.
  TrxBuilder& Row(int row, int args);

  // A label at the current code position (the name goes into the pool).
  TrxBuilder& Label(std::string_view name);
  // A label record as given (name offset and target).
  TrxBuilder& LabelRec(uint32_t nameOffset, uint32_t target);
  TrxBuilder& Block(int16_t id, uint16_t kind, uint32_t target);

  // Byte offset of the next cell.
  uint32_t Here() const { return static_cast<uint32_t>(s_.code.size() * sizeof(ScrCode)); }

  TRXsections& Sections() { return s_; }
  // The file bytes, stamped with the engine's table unless told otherwise.
  std::vector<uint8_t> Bytes() const;
  std::vector<uint8_t> Bytes(uint32_t stamp) const;

 private:
  TRXsections s_;
  int pending_ = 0;  // operand cells since the last command cell
};

// Row index of the statement command of that name; -1 when there is none.
int TrxStatementRow(std::string_view name);

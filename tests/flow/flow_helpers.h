// Programs compiled from source into named script slots and run in the
// system task, and handler calls over hand-made operands.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script/args.h"
#include "script/trx.h"

// Compiles a source into an external slot under `name`; the slot.
int32_t FlowLoad(const std::string& name, const std::string& source);
// Starts the script system with `name` in the system task.
void FlowStart(const std::string& name);
// Runs logic steps until the program ends or `steps` have run; the number
// of steps run (the ending step counts).
int FlowRun(int steps = 200);
// FlowLoad + FlowStart + FlowRun.
int FlowProgram(const std::string& source, int steps = 200);

// Operand cells for a direct handler call.
ScrCode FlowInt(int32_t v);
// Pushes the cells and returns the cursor over them, as the interpreter
// builds it (the running task is the system task).
VMargs FlowArgs(const std::vector<ScrCode>& cells);

// The text kept in the variables from index var.
std::string FlowText(int32_t var);
// Boxes shown so far, their texts joined by '|'.
std::string FlowBoxes();

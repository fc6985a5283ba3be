// The interpreter and the per-step task scheduler. Tasks are cooperative:
// once per logic step VMrunTasks lets the system task (entry 1500) and then
// every registered object task run until it yields. Positions handed to and
// from handlers are cells of the running task's slot (VM.curSlot); a task
// keeps its position as a byte offset (CObj::taskPC).
#pragma once
#include <cstdint>

#include "script/trx.h"

// Runs the current task from `position` until a command yields or stops;
// returns where it continues and stores the last command's result flags in
// *result. A position that is not a cell of VM.curSlot's code (a missing
// label, the end of the code) ends the task: it is stopped and VM_ENDED is
// reported.
const ScrCode* VMstep(const ScrCode* position, uint32_t* result);

// The scheduler of one logic step; 1 when the program must end.
int32_t VMrunTasks();

// Code position of a label in a loaded slot (null label: the first label,
// or the code start). With showBox a missing slot or label is reported in a
// message box.
const ScrCode* VMfindLabel(int32_t slot, const char* label, int showBox);
// Loads `file` with ScrLoad(slotChoice) and finds the label in it; writes
// the slot into *slotOut on success.
const ScrCode* VMfindExtLabel(int32_t* slotOut, int32_t slotChoice, const char* file,
                              const char* label, int showBox);

// Loads the start-up script into the system task; 1 or 0.
int VMloadSystemTask(const char* name);
// Start-up and shutdown work of the modules above the script core (the font
// table), registered by the wiring: VMinit runs every start after its own
// start-up, VMterm every stop (last registered first) before its own
// shutdown. Registering a pair again changes nothing.
void VMaddLifeHooks(void (*start)(), void (*stop)());
void VMinit();
void VMterm();

// 1 while a history page is replayed and the running task is the replay
// task: handlers then read their operands and do nothing else.
int VMreplayGuard();

// Observer of every command the interpreter runs (task index and command
// cell), for tracing and tests; null to remove.
using VMtraceFn = void (*)(int32_t taskIndex, const ScrCode* cell);
void VMsetTrace(VMtraceFn fn);

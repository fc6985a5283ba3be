// The program: the engine on the real platform backend, reading its game
// from the folder of its executable.
#include "shell/entry.h"

int main() {
  ShellOptions options;
  return ShellExitStatus(ShellMain(options));
}

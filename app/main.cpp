/*
 * Passes the arguments to runProgram and returns its result as the exit code.
 */
#include "app/program_entry.h"

int main(int argc, char* argv[]) { return zel::app::runProgram(argc, argv); }

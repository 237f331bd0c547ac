#pragma once
// Starts the running program again in this process with other arguments:
// the same executable, the same environment, and no descriptor of the old
// run left open. Returns only when that failed.
#include <string>
#include <vector>

void RestartProgram(const std::vector<std::string>& args);

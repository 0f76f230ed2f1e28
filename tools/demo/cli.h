// Command line of zaverovod-demo, parsed apart from main() so tests can
// call it.
#pragma once

#include <string>
#include <vector>

#include "data/util/status.h"
#include "tools/demo/demo_company.h"

namespace zv {

// Reads `args` (without the program name) into `options`. *help is set
// when help was asked for (nothing else is then required). InvalidArgument
// with a Portuguese message on a missing folder, an unknown option or a
// number that is not one.
Status ParseDemoArgs(const std::vector<std::string>& args, DemoOptions* options, bool* help);

// The --help text.
std::string DemoUsage();

}  // namespace zv

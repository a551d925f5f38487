#pragma once

#include <string>

// The printer and paper the operator chose last, kept with the settings for the next start.
namespace vx {

struct Setup;

void rememberPrinterChoice(Setup& setup, const std::string& printer, const std::string& paper,
                           bool landscape);

} // namespace vx

/*
 * Stores the last printer, paper and orientation in the settings the setup holds; nothing is
 * written to a file here.
 */
#include "engine/setup/printer_choice.h"

#include "engine/setup/setup.h"
#include "engine/setup/setup_writes.h"

namespace vx {

void rememberPrinterChoice(Setup& setup, const std::string& printer, const std::string& paper,
                           bool landscape) {
    Settings& s = own(setup).settings;
    s.printer = printer;
    s.paper = paper;
    s.paperLandscape = landscape;
}

} // namespace vx

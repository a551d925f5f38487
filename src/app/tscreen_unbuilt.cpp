// The main window's controls whose feature is still to be built. They stay disabled whatever the
// core's enabling says; an entry leaves this list with the handler that makes it work.
#include "app/tscreen.h"

namespace vx {

std::vector<QObject*> TScreen::unbuiltControls() const {
    return {// The auxiliary analogue channels' graphs.
            PrintTables1, DisplayGraphs1, DisplayOneGraph1};
}

void TScreen::disableUnbuiltControls() {
    for (QObject* control : unbuiltControls()) {
        if (auto* action = qobject_cast<QAction*>(control))
            action->setEnabled(false);
        else if (auto* widget = qobject_cast<QWidget*>(control))
            widget->setEnabled(false);
    }
}

} // namespace vx

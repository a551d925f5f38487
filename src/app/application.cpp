/*
 * Gives Qt the organisation name, the application name and the version constant of the running
 * program.
 */
#include "app/application.h"

#include "link/unit_session.h"

#include <QApplication>

namespace vx {

void setApplicationIdentity() {
    QApplication::setOrganizationName("Halvorn Vuvezeriziv Ltd");
    QApplication::setApplicationName("Veltrix3");
    QApplication::setApplicationVersion(kSoftwareVersion);
}

} // namespace vx

#include "app/application.h"

#include "link/adapter_link.h"

#include <QApplication>

namespace vx {

void setApplicationIdentity() {
    QApplication::setOrganizationName("Halvorn Vuvezeriziv Ltd");
    QApplication::setApplicationName("Veltrix3");
    QApplication::setApplicationVersion(kSoftwareVersion);
}

} // namespace vx

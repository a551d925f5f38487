#pragma once

#include <QObject>

#include <initializer_list>

namespace vx {

// One control of a window and the name it is known by: the name the lab's documentation, the
// settings and the tests use for it, which stays whatever the member is called.
struct ObjectNameBinding {
    QObject* object;
    const char* name;
};

// Gives each control of a window its name; each window keeps one such table.
inline void bindObjectNames(std::initializer_list<ObjectNameBinding> bindings) {
    for (const ObjectNameBinding& b : bindings) b.object->setObjectName(QString::fromLatin1(b.name));
}

} // namespace vx

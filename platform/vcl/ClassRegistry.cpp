/*
 * Keeps one shared table of component classes, keyed by the upper-cased name so that lookups
 * ignore case. Registration, removal and both lookups go through it; the lookup by meta-object
 * cuts the name to its last part and then checks the identity.
 */
#include "platform/vcl/ClassRegistry.h"

#include <QHash>
#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// A function-local static is built at the first call, so registrations made while namespace-scope
// constants initialise find it ready.
QHash<QString, TComponentClass>& Registry() {
    static QHash<QString, TComponentClass> registry;
    return registry;
}

}  // namespace

bool RegisterComponentClass(const TComponentClass& Class) {
    const QString key = Class.ClassName.toUpper();
    auto it = Registry().find(key);
    if (it != Registry().end() && it->Meta != Class.Meta)
        return false;
    Registry().insert(key, Class);
    return true;
}

void UnRegisterComponentClass(const QMetaObject* Meta) {
    if (const TComponentClass* found = FindComponentClass(Meta))
        Registry().remove(found->ClassName.toUpper());
}

const TComponentClass* FindComponentClass(const QString& ClassName) {
    auto it = Registry().constFind(ClassName.toUpper());
    return it == Registry().constEnd() ? nullptr : &*it;
}

const TComponentClass* FindComponentClass(const QMetaObject* Meta) {
    const TComponentClass* found = FindComponentClass(
        QString::fromLatin1(Meta->className()).section(u"::"_s, -1));
    return found && found->Meta == Meta ? found : nullptr;
}

}  // namespace vcl

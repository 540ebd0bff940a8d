/*
 * Looks up, reads, writes, lists and copies QObject properties by name on top of Qt's meta-object
 * system. Name-based access goes through one shared lookup, which leaves out the properties
 * QObject itself declares. The getters and setters turn a failed lookup into EPropertyError, while
 * the writer for object-typed properties answers with a bool instead.
 */
#include "platform/vcl/Properties.h"

#include "platform/rtl/Classes.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace vcl {

// Tries Qt's exact, case-sensitive lookup first, then scans backwards ignoring case, so a
// descendant's property is met before an ancestor's. QObject's own properties have the lowest
// indexes and count as not found: objectName has index 0, fails the first test and lies outside
// the scan, which gives an invalid property.
QMetaProperty FindProperty(const QObject* Instance, const QString& Name) {
    const QMetaObject* meta = Instance->metaObject();
    const int exact = meta->indexOfProperty(Name.toLatin1().constData());
    if (exact >= QObject::staticMetaObject.propertyCount())
        return meta->property(exact);
    for (int i = meta->propertyCount() - 1; i >= QObject::staticMetaObject.propertyCount(); --i)
        if (QString::fromLatin1(meta->property(i).name()).compare(Name, Qt::CaseInsensitive) == 0)
            return meta->property(i);
    return {};
}

bool IsPublishedProp(const QObject* Instance, const QString& Name) { return FindProperty(Instance, Name).isValid(); }

namespace {

QMetaProperty RequireProperty(const QObject* Instance, const QString& Name) {
    QMetaProperty p = FindProperty(Instance, Name);
    if (!p.isValid())
        throw EPropertyError(u"Property %1 does not exist in %2"_s.arg(Name, QString::fromLatin1(Instance->metaObject()->className())));
    return p;
}

}  // namespace

QMetaType PropType(const QObject* Instance, const QString& Name) { return RequireProperty(Instance, Name).metaType(); }

QVariant GetPropValue(const QObject* Instance, const QString& Name) { return RequireProperty(Instance, Name).read(Instance); }

void SetPropValue(QObject* Instance, const QString& Name, const QVariant& Value) {
    QMetaProperty p = RequireProperty(Instance, Name);
    if (!p.isWritable() || !p.write(Instance, Value))
        throw EPropertyError(u"Invalid value for property %1"_s.arg(Name));
}

bool IsObjectProperty(const QMetaProperty& Property) {
    return Property.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

bool WriteObjectProperty(QObject* Instance, const QMetaProperty& Property, QObject* Value) {
    const QMetaObject* declared = Property.metaType().metaObject();
    if (!IsObjectProperty(Property) || !Property.isWritable() || (Value && declared && !Value->metaObject()->inherits(declared)))
        return false;
    // The variant must carry the declared pointer type, so it is built from the address of Value;
    // that also lets a null pointer be stored.
    return Property.write(Instance, QVariant(Property.metaType(), &Value));
}

QObject* GetObjectProp(const QObject* Instance, const QString& Name) {
    QMetaProperty p = RequireProperty(Instance, Name);
    if (!IsObjectProperty(p))
        throw EPropertyError(u"Property %1 does not hold an object"_s.arg(Name));
    return p.read(Instance).value<QObject*>();
}

QList<QMetaProperty> PublishedProperties(const QObject* Instance) {
    const QMetaObject* meta = Instance->metaObject();
    QList<QMetaProperty> list;
    QSet<QByteArray> seen;
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QByteArray name = meta->property(i).name();
        if (seen.contains(name))
            continue;
        seen.insert(name);
        // Looking the name up again yields the most derived declaration, while the entry keeps the
        // ancestor's place in the list.
        list.append(meta->property(meta->indexOfProperty(name.constData())));
    }
    return list;
}

void CopyPublishedProperties(const QObject* Source, QObject* Dest) {
    for (const QMetaProperty& p : PublishedProperties(Source)) {
        const QMetaProperty target = FindProperty(Dest, QString::fromLatin1(p.name()));
        if (!target.isValid())
            continue;
        if (IsObjectProperty(p)) {
            auto* from = qobject_cast<TPersistent*>(p.read(Source).value<QObject*>());
            auto* to = qobject_cast<TPersistent*>(target.read(Dest).value<QObject*>());
            // A read-only object property cannot take another pointer, so the contents are copied
            // into the object Dest already has; a writable one is handed Source's value.
            if (from && to && !target.isWritable())
                to->Assign(from);
            else if (target.isWritable())
                target.write(Dest, p.read(Source));
        } else if (target.isWritable()) {
            target.write(Dest, p.read(Source));
        }
    }
}

}  // namespace vcl

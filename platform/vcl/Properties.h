#pragma once
#include "platform/rtl/Exceptions.h"

#include <QList>
#include <QMetaProperty>
#include <QVariant>

namespace vcl {

VCL_DECLARE_EXCEPTION(EPropertyError, Exception)

// Published properties by name, case-insensitive as the platform's names are; a property a
// descendant declares again hides its ancestor's.
QMetaProperty FindProperty(const QObject* Instance, const QString& Name);
bool IsPublishedProp(const QObject* Instance, const QString& Name);
QMetaType PropType(const QObject* Instance, const QString& Name);
QVariant GetPropValue(const QObject* Instance, const QString& Name);
void SetPropValue(QObject* Instance, const QString& Name, const QVariant& Value);
// The object a QObject-typed property holds (a font, a string list, a linked component).
QObject* GetObjectProp(const QObject* Instance, const QString& Name);
template <class T>
T* GetObjectProp(const QObject* Instance, const QString& Name) {
    return qobject_cast<T*>(GetObjectProp(Instance, Name));
}

// Stores Value (or null) in an object-typed property; false when Value is not of its class.
bool WriteObjectProperty(QObject* Instance, const QMetaProperty& Property, QObject* Value);

// Every published property once, ancestors' first, QObject's own left out.
QList<QMetaProperty> PublishedProperties(const QObject* Instance);
bool IsObjectProperty(const QMetaProperty& Property);

// Copies the writable published values and assigns the persistent ones (used by collections).
void CopyPublishedProperties(const QObject* Source, QObject* Dest);

}  // namespace vcl

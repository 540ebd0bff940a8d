#pragma once
#include <QString>
#include <functional>

class QMetaObject;

namespace vcl {

class TComponent;

// A class the resource reader can create by name.
struct TComponentClass {
    QString ClassName;       // without namespace: "TButton"
    const QMetaObject* Meta;
    std::function<TComponent*(TComponent* AOwner)> Create;
    QString Resource;        // the form resource of a form or data module class, if any
};

// Answers false when another class already holds the name.
bool RegisterComponentClass(const TComponentClass& Class);
const TComponentClass* FindComponentClass(const QString& ClassName);
const TComponentClass* FindComponentClass(const QMetaObject* Meta);

template <class T>
bool RegisterClass(const QString& Resource = {}) {
    const QString name = QString::fromLatin1(T::staticMetaObject.className());
    return RegisterComponentClass({name.mid(name.lastIndexOf(u':') + 1), &T::staticMetaObject,
                                   [](TComponent* AOwner) -> TComponent* { return new T(AOwner); }, Resource});
}

template <class... T>
bool RegisterClasses() {
    return (RegisterClass<T>() && ...);
}

}  // namespace vcl

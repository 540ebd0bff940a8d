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
// Forgets the class when Meta still holds its name.
void UnRegisterComponentClass(const QMetaObject* Meta);
const TComponentClass* FindComponentClass(const QString& ClassName);
const TComponentClass* FindComponentClass(const QMetaObject* Meta);

// A class without a constructor from its owner alone names the factory the reader uses.
template <class T>
bool RegisterClass(const QString& Resource, std::function<TComponent*(TComponent* AOwner)> Create) {
    const QString name = QString::fromLatin1(T::staticMetaObject.className());
    return RegisterComponentClass({name.mid(name.lastIndexOf(u':') + 1), &T::staticMetaObject, std::move(Create),
                                   Resource});
}

template <class T>
bool RegisterClass(const QString& Resource = {}) {
    return RegisterClass<T>(Resource, [](TComponent* AOwner) -> TComponent* { return new T(AOwner); });
}

// Keeps T registered while it lives: a library that can be unloaded holds one per class, so the
// registry never points into unloaded code.
template <class T>
class TClassRegistration {
public:
    explicit TClassRegistration(const QString& Resource = {}) : FRegistered(RegisterClass<T>(Resource)) {}
    TClassRegistration(const QString& Resource, std::function<TComponent*(TComponent* AOwner)> Create)
        : FRegistered(RegisterClass<T>(Resource, std::move(Create))) {}
    ~TClassRegistration() {
        if (FRegistered)
            UnRegisterComponentClass(&T::staticMetaObject);
    }
    TClassRegistration(const TClassRegistration&) = delete;
    TClassRegistration& operator=(const TClassRegistration&) = delete;
    bool Registered() const { return FRegistered; }

private:
    bool FRegistered;
};

template <class... T>
bool RegisterClasses() {
    return (RegisterClass<T>() && ...);
}

}  // namespace vcl

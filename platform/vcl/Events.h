#pragma once
#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <type_traits>

namespace vcl {

using TObject = QObject;

// An event property: empty, a piece of code, or a published method of an object bound by its
// name (only those are written back to a resource).
class TEventBase {
public:
    virtual ~TEventBase() = default;

    bool Assigned() const { return FAssigned; }
    QObject* Data() const { return FData; }
    const QByteArray& MethodName() const { return FMethodName; }

    // Binds the most-derived published method of that name whose parameters match the event's;
    // throws EComponentError when there is none.
    void BindMethod(QObject* Data, const QByteArray& MethodName);
    void Clear();

protected:
    struct TParameter {
        QMetaType Type;
        bool Reference;  // non-const reference: the handler may change the argument
    };
    virtual QList<TParameter> Parameters() const = 0;
    virtual void SetInvoker(QObject* Data, int MethodIndex) = 0;
    void SetState(bool Assigned, QObject* Data, const QByteArray& MethodName);

private:
    bool FAssigned = false;
    QPointer<QObject> FData;
    QByteArray FMethodName;
};

template <typename... Args>
class TEvent : public TEventBase {
public:
    using TCode = std::function<void(Args...)>;

    TEvent& operator=(TCode Code) {
        FCode = std::move(Code);
        SetState(bool(FCode), nullptr, {});
        return *this;
    }

    template <class T>
    void Bind(T* Object, void (T::*Method)(Args...)) {
        FCode = [Object, Method](Args... a) { (Object->*Method)(std::forward<Args>(a)...); };
        SetState(true, Object, {});
    }

    explicit operator bool() const { return Assigned(); }

    // Runs the handler, if any; exceptions go to the caller.
    void operator()(Args... a) const {
        if (FCode)
            FCode(std::forward<Args>(a)...);
    }

protected:
    QList<TParameter> Parameters() const override {
        return {TParameter{QMetaType::fromType<std::remove_cvref_t<Args>>(),
                           std::is_lvalue_reference_v<Args> && !std::is_const_v<std::remove_reference_t<Args>>}...};
    }

    void SetInvoker(QObject* Data, int MethodIndex) override {
        QPointer<QObject> target(Data);
        FCode = [target, MethodIndex](Args... a) {
            if (!target)
                return;
            void* argv[] = {nullptr, const_cast<void*>(static_cast<const void*>(std::addressof(a)))...};
            QMetaObject::metacall(target.data(), QMetaObject::InvokeMetaMethod, MethodIndex, argv);
        };
    }

private:
    TCode FCode;
};

// TNotifyEvent (the code type) comes from Classes.h; event properties are TEvent<TObject*>.
using TKeyPressEvent = TEvent<TObject*, QChar&>;

}  // namespace vcl

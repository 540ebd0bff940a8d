#pragma once
#include "platform/vcl/FormResource.h"

#include <QHash>
#include <QMetaProperty>
#include <memory>

namespace vcl {

class TComponent;

// Streams a root and the components it owns back to a resource tree with the storage rules: a
// property equal to its value on a fresh instance of the class is left out, and a property
// declared STORED false (a password, a field) is never written.
class TResourceWriter {
public:
    TResourceWriter();
    ~TResourceWriter();

    TResourceObject WriteRoot(TComponent* Root);

private:
    TResourceObject WriteComponent(TComponent* Component);
    void WriteProperties(const QObject* Instance, const QObject* Default, const QString& Prefix,
                         std::vector<TResourceProperty>& Out);
    void WriteObjectProperty(const QObject* Instance, const QObject* Default, const QMetaProperty& Property,
                             const QString& Prefix, std::vector<TResourceProperty>& Out);
    void WriteEvents(TComponent* Component, std::vector<TResourceProperty>& Out);
    const QObject* DefaultOf(const QObject* Instance);

    TComponent* FRoot = nullptr;
    QHash<const QMetaObject*, std::shared_ptr<QObject>> FDefaults;
};

QString WriteComponentResource(TComponent* Root);

}  // namespace vcl

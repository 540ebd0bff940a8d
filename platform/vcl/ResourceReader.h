#pragma once
#include "platform/vcl/FormResource.h"

#include <QList>
#include <QMetaProperty>

namespace vcl {

class TComponent;

VCL_DECLARE_EXCEPTION(EResNotFound, Exception)

struct TNamedResource {
    QString Name;
    TResourceObject Tree;
};

// Builds components from a resource tree into a root (a form or data module): creates the
// children by class name, sets their properties, binds events to the root's published methods,
// resolves component references, then calls Loaded on each in reading order. On an error the
// components it created are freed again.
class TResourceReader {
public:
    // Reads an ancestor's resource and then each descendant's; Loaded runs once, at the end.
    void ReadRoot(TComponent* Root, const QList<TNamedResource>& Resources);

private:
    struct TFixup {
        QObject* Instance;
        QMetaProperty Property;
        QString Name;
        int Line;
        QString Component;
        QString Resource;
    };

    void ReadTree(TComponent* Root, const TResourceObject& Tree);
    void ReadObject(TComponent* Instance, const TResourceObject& Object);
    TComponent* ReadChild(TComponent* Parent, const TResourceObject& Object);
    void ReadProperty(QObject* Instance, const TResourceProperty& Property);
    void ReadValue(QObject* Instance, const QMetaProperty& Property, const TResourceValue& Value, int Line);
    void ReadCollection(QObject* Collection, const TResourceValue& Value);
    void AssignField(TComponent* Component, TComponent* Value, int Line);
    void ResolveFixups();
    void Cleanup();
    [[noreturn]] void Fail(int Line, const QString& Message) const;

    QString FResourceName;
    TComponent* FRoot = nullptr;
    QString FComponent;
    QList<TComponent*> FLoaded;
    QList<TComponent*> FCreated;
    QList<TFixup> FFixups;
};

// The text of a resource: a Qt resource path (":/...") or a file.
QString LoadResourceText(const QString& Path);
void ReadComponentResource(TComponent* Root, const QString& Path);
// Reads the resources registered for Root's class and its ancestors, the oldest first; answers
// whether there was any.
bool InitInheritedComponent(TComponent* Root);

}  // namespace vcl

/*
 * Turns a component and its children into a resource tree and formats it as text. Values equal to
 * those of a freshly created instance are left out, so the result holds what differs; for a class
 * that is not registered there is nothing to compare with, and its values are written even at
 * their defaults. Nested objects are flattened into dotted names, while references to components
 * are written as component names. The root must be set first, since both the child lists and the
 * references depend on it.
 */
#include "platform/vcl/ResourceWriter.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Properties.h"

#include <QMetaEnum>
#include <cstring>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Reads an enumeration or set value straight from the variant's memory, up to eight bytes wide.
// Four-byte values are sign-extended: -1 arrives as 4294967295 on a little-endian machine and
// becomes -1 again.
qint64 RawNumber(const QVariant& Value) {
    qint64 n = 0;
    std::memcpy(&n, Value.constData(), std::min<size_t>(sizeof n, Value.metaType().sizeOf()));
    if (Value.metaType().sizeOf() == 4)
        n = qint64(qint32(n));
    return n;
}

// The resource form of a plain value; false for types the format does not carry.
bool ToResourceValue(const QMetaProperty& Property, const QVariant& Value, TResourceValue& Out) {
    if (Property.isEnumType()) {
        const QMetaEnum e = Property.enumerator();
        const qint64 n = RawNumber(Value);
        if (Property.isFlagType()) {
            // valueToKeys joins the names with a bar, so they are split into elements again. The
            // empty case is handled apart because splitting an empty string gives one empty
            // element, not none.
            const QByteArray keys = e.valueToKeys(int(n));
            Out = TResourceValue::FromSet(keys.isEmpty() ? QStringList() : QString::fromLatin1(keys).split(u'|'));
        } else if (const char* key = e.valueToKey(int(n))) {
            Out = TResourceValue::FromIdent(QString::fromLatin1(key));
        } else {
            // A value without a key is written as a number, which the reader accepts for an
            // enumeration.
            Out = TResourceValue::FromInteger(n);
        }
        return true;
    }
    if (Property.metaType() == QMetaType::fromType<QList<int>>()) {
        Out = TResourceValue{};
        Out.Kind = TResourceValue::vkList;
        for (int n : Value.value<QList<int>>())
            Out.List.push_back(TResourceValue::FromInteger(n));
        return true;
    }
    switch (Property.metaType().id()) {
    case QMetaType::Bool: Out = TResourceValue::FromIdent(Value.toBool() ? u"True"_s : u"False"_s); return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::LongLong: Out = TResourceValue::FromInteger(Value.toLongLong()); return true;
    case QMetaType::Double: Out = TResourceValue::FromFloat(Value.toDouble()); return true;
    case QMetaType::QString:
    case QMetaType::QChar: Out = TResourceValue::FromString(Value.toString()); return true;
    case QMetaType::QByteArray: Out = TResourceValue::FromBinary(Value.toByteArray()); return true;
    case QMetaType::QStringList:
        Out = TResourceValue{};
        Out.Kind = TResourceValue::vkList;
        for (const QString& line : Value.toStringList())
            Out.List.push_back(TResourceValue::FromString(line));
        return true;
    // The caller then leaves the property out without raising an error.
    default: return false;
    }
}

}  // namespace

TResourceWriter::TResourceWriter() = default;
TResourceWriter::~TResourceWriter() = default;

TResourceObject TResourceWriter::WriteRoot(TComponent* Root) {
    FRoot = Root;
    return WriteComponent(Root);
}

TResourceObject TResourceWriter::WriteComponent(TComponent* Component) {
    TResourceObject object;
    object.Name = Component->Name();
    object.ClassName = Component->ClassName();
    WriteProperties(Component, DefaultOf(Component), {}, object.Properties);
    WriteEvents(Component, object.Properties);
    for (TComponent* child : Component->GetChildren(FRoot))
        object.Children.push_back(WriteComponent(child));
    return object;
}

// A fresh instance of a registered component class, kept for the writer's lifetime.
const QObject* TResourceWriter::DefaultOf(const QObject* Instance) {
    const QMetaObject* meta = Instance->metaObject();
    auto it = FDefaults.find(meta);
    if (it == FDefaults.end()) {
        const TComponentClass* cls = FindComponentClass(meta);
        // A class that is not registered is stored as null, so the registry is asked once per
        // class either way.
        it = FDefaults.insert(meta, std::shared_ptr<QObject>(cls ? cls->Create(nullptr) : nullptr));
    }
    return it->get();
}

// Default is null or an object with the same properties as Instance, since each property found on
// Instance is read from both. Prefix is empty or ends in a dot.
void TResourceWriter::WriteProperties(const QObject* Instance, const QObject* Default, const QString& Prefix,
                                      std::vector<TResourceProperty>& Out) {
    const bool strings = qobject_cast<const TStrings*>(Instance);
    for (const QMetaProperty& p : PublishedProperties(Instance)) {
        if (!p.isStored() || !p.isReadable())
            continue;
        if (strings && QByteArrayView(p.name()) != "Strings")  // Text is the same lines again
            continue;
        if (IsObjectProperty(p)) {
            WriteObjectProperty(Instance, Default, p, Prefix, Out);
            continue;
        }
        const QVariant value = p.read(Instance);
        TResourceValue v;
        // A read-only value is skipped because the reader refuses to write one.
        if (!p.isWritable() || (Default && p.read(Default) == value) || !ToResourceValue(p, value, v))
            continue;
        Out.push_back({Prefix + QString::fromLatin1(p.name()), v, 0});
    }
}

void TResourceWriter::WriteObjectProperty(const QObject* Instance, const QObject* Default, const QMetaProperty& Property,
                                          const QString& Prefix, std::vector<TResourceProperty>& Out) {
    const QString name = Prefix + QString::fromLatin1(Property.name());
    QObject* value = Property.read(Instance).value<QObject*>();
    QObject* defaultValue = Default ? Property.read(Default).value<QObject*>() : nullptr;
    // The declared type decides, not the object held. A null reference, an unnamed component or
    // one that is neither the root nor owned by it is left out silently.
    if (const QMetaObject* declared = Property.metaType().metaObject();
        declared && declared->inherits(&TComponent::staticMetaObject)) {
        // A reference: written by name when it points into the root.
        auto* component = qobject_cast<TComponent*>(value);
        if (component && !component->Name().isEmpty() && (component == FRoot || component->Owner() == FRoot))
            Out.push_back({name, TResourceValue::FromIdent(component->Name()), 0});
        return;
    }
    if (auto* collection = qobject_cast<TCollection*>(value)) {
        if (collection->Count() == 0)
            return;
        TResourceValue v;
        v.Kind = TResourceValue::vkCollection;
        // A new item in a scratch collection with the same factory supplies the default values for
        // the real items.
        TCollection scratch(collection->ItemFactory());
        const TCollectionItem* itemDefault = scratch.Add();
        for (int i = 0; i < collection->Count(); ++i) {
            // The entry is added even when all of the item's values are defaults, so three items
            // are still three when read back.
            v.Items.emplace_back();
            WriteProperties(collection->Items(i), itemDefault, {}, v.Items.back());
        }
        Out.push_back({name, v, 0});
        return;
    }
    // For a property named Font the nested values come out as Font.Size and the like, which
    // ReadProperty splits at the dots. A null object writes nothing.
    if (value)
        WriteProperties(value, defaultValue, name + u'.', Out);
}

void TResourceWriter::WriteEvents(TComponent* Component, std::vector<TResourceProperty>& Out) {
    for (const TComponent::TEventEntry& e : Component->Events())
        if (!e.Event->MethodName().isEmpty())
            Out.push_back({e.Name, TResourceValue::FromIdent(QString::fromLatin1(e.Event->MethodName())), 0});
}

QString WriteComponentResource(TComponent* Root) { return FormatFormResource(TResourceWriter().WriteRoot(Root)); }

}  // namespace vcl

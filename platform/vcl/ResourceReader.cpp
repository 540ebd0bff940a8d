/*
 * Fills a root component from parsed form resources. Each tree is walked depth first: an object's
 * properties are set, then its children are created or, for inherited ones, found by name in the
 * root. References to other components are queued during the walk and resolved once all the trees
 * are read; only then does loading end and Loaded run. Errors met while reading go through Fail,
 * which adds the current resource, line and component. The reader gathers its state for one
 * ReadRoot call, so the entry points at the end each use a fresh one.
 */
#include "platform/vcl/ResourceReader.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Properties.h"

#include <QFile>
#include <QMetaEnum>
#include <limits>

using namespace Qt::StringLiterals;

namespace vcl {

namespace {

// Walks up the class chain comparing names without namespace or case, so vcl::TForm matches tform.
// A resource may thus name an ancestor of the actual class.
bool InheritsClassNamed(const QMetaObject* Meta, const QString& ClassName) {
    for (; Meta; Meta = Meta->superClass())
        if (QString::fromLatin1(Meta->className()).section(u"::"_s, -1).compare(ClassName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// QVariant copies as many bytes as Type occupies from the given address, so the number is first
// narrowed to an integer of that width; the address of the qint64 itself would give the wrong
// bytes on a big-endian machine.
QVariant RawValue(QMetaType Type, qint64 Value) {
    switch (Type.sizeOf()) {
    case 1: { const qint8 v = qint8(Value); return QVariant(Type, &v); }
    case 2: { const qint16 v = qint16(Value); return QVariant(Type, &v); }
    case 4: { const qint32 v = qint32(Value); return QVariant(Type, &v); }
    default: return QVariant(Type, &Value);
    }
}

// An enumeration or set property's value from identifiers (or a plain number).
QVariant EnumValue(const QMetaProperty& Property, const TResourceValue& Value) {
    const QMetaEnum e = Property.enumerator();
    // A plain integer is accepted for enumerations and sets alike, so a value that has no key can
    // still be read.
    bool ok = Value.Kind == TResourceValue::vkInteger;
    qint64 number = Value.Integer;
    if (Property.isFlagType() && Value.Kind == TResourceValue::vkSet) {
        ok = true;
        // An empty set leaves number at 0. Otherwise the elements' bits are combined: keys worth 1
        // and 4 give 5.
        number = 0;
        for (const QString& key : Value.Set) {
            bool one = false;
            number |= e.keyToValue(key.toLatin1().constData(), &one);
            if (!one)
                throw EPropertyError(u"%1 is not an element of %2"_s.arg(key, QString::fromLatin1(e.name())));
        }
    } else if (!Property.isFlagType() && Value.Kind == TResourceValue::vkIdent) {
        number = e.keyToValue(Value.Text.toLatin1().constData(), &ok);
        if (!ok)
            throw EPropertyError(u"%1 is not a value of %2"_s.arg(Value.Text, QString::fromLatin1(e.name())));
    }
    if (!ok)
        throw EPropertyError(u"%1 expected"_s.arg(Property.isFlagType() ? u"a set"_s : u"an identifier"_s));
    return RawValue(Property.metaType(), number);
}

QVariant PlainValue(const QMetaProperty& Property, const TResourceValue& Value) {
    const int id = Property.metaType().id();
    auto expect = [&](TResourceValue::TKind Kind, const QString& What) {
        if (Value.Kind != Kind)
            throw EPropertyError(What + u" expected, found "_s + Value.KindName());
    };
    // The id of QList<int> is assigned at run time and cannot be a case label, so this type is
    // tested ahead of the switch.
    if (Property.metaType() == QMetaType::fromType<QList<int>>()) {
        expect(TResourceValue::vkList, u"A list of integers"_s);
        QList<int> numbers;
        for (const TResourceValue& item : Value.List) {
            if (item.Kind != TResourceValue::vkInteger || item.Integer < std::numeric_limits<int>::min()
                || item.Integer > std::numeric_limits<int>::max())
                throw EPropertyError(u"A list of integers expected"_s);
            numbers.append(int(item.Integer));
        }
        return QVariant::fromValue(numbers);
    }
    switch (id) {
    case QMetaType::Bool:
        expect(TResourceValue::vkIdent, u"True or False"_s);
        if (Value.Text.compare(u"True"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (Value.Text.compare(u"False"_s, Qt::CaseInsensitive) == 0)
            return false;
        throw EPropertyError(u"True or False expected"_s);
    case QMetaType::Int:
    case QMetaType::Short:
        expect(TResourceValue::vkInteger, u"An integer"_s);
        if (Value.Integer < std::numeric_limits<int>::min() || Value.Integer > std::numeric_limits<int>::max())
            throw EPropertyError(u"Integer out of range"_s);
        return RawValue(Property.metaType(), Value.Integer);
    case QMetaType::UInt:
    case QMetaType::UShort:
        expect(TResourceValue::vkInteger, u"An integer"_s);
        if (Value.Integer < 0 || Value.Integer > std::numeric_limits<uint>::max())
            throw EPropertyError(u"Integer out of range"_s);
        return RawValue(Property.metaType(), Value.Integer);
    case QMetaType::LongLong:
        expect(TResourceValue::vkInteger, u"An integer"_s);
        return Value.Integer;
    case QMetaType::Double:
        // A whole number may stand for a floating-point one: 3 is read as 3.0.
        if (Value.Kind == TResourceValue::vkInteger)
            return double(Value.Integer);
        expect(TResourceValue::vkFloat, u"A number"_s);
        return Value.Float;
    case QMetaType::QString:
        expect(TResourceValue::vkString, u"A string"_s);
        return Value.Text;
    case QMetaType::QChar:
        expect(TResourceValue::vkString, u"A character"_s);
        if (Value.Text.size() != 1)
            throw EPropertyError(u"A character expected"_s);
        return Value.Text.at(0);
    case QMetaType::QByteArray:
        expect(TResourceValue::vkBinary, u"Binary data"_s);
        return Value.Binary;
    case QMetaType::QStringList: {
        expect(TResourceValue::vkList, u"A list of strings"_s);
        QStringList lines;
        for (const TResourceValue& item : Value.List) {
            if (item.Kind != TResourceValue::vkString)
                throw EPropertyError(u"A list of strings expected"_s);
            lines.append(item.Text);
        }
        return lines;
    }
    default:
        throw EPropertyError(u"Properties of type %1 cannot be read"_s.arg(QString::fromLatin1(Property.typeName())));
    }
}

}  // namespace

void TResourceReader::Fail(int Line, const QString& Message) const {
    throw EFormResourceError(FResourceName, Line, FComponent, Message);
}

void TResourceReader::ReadRoot(TComponent* Root, const QList<TNamedResource>& Resources) {
    FRoot = Root;
    FLoaded.append(Root);
    Root->SetLoading(true);
    try {
        for (const TNamedResource& r : Resources) {
            FResourceName = r.Name;
            ReadTree(Root, r.Tree);
        }
        // Runs after the last tree, so a reference may name a component that comes later, even in
        // a descendant's resource.
        ResolveFixups();
    } catch (...) {
        Cleanup();
        throw;
    }
    // All components leave the reading state before the first Loaded runs, so a Loaded that looks
    // at another component does not find it still reading.
    for (TComponent* c : FLoaded)
        c->FComponentState &= ~TComponentState(csReading);
    for (TComponent* c : FLoaded)
        c->Loaded();
}

void TResourceReader::ReadTree(TComponent* Root, const TResourceObject& Tree) {
    FComponent = Tree.Name;
    if (!InheritsClassNamed(Root->metaObject(), Tree.ClassName))
        Fail(Tree.Line, u"the resource is for %1, not %2"_s.arg(Tree.ClassName, Root->ClassName()));
    if (Root->Name().compare(Tree.Name, Qt::CaseInsensitive) != 0) {
        // A second instance of a form gets a fresh name among its owner's components.
        QString name = Tree.Name;
        // With an owner, names are tried in turn: if Form1 is taken, Form1_1 comes next, then
        // Form1_2. A root without an owner takes the resource's name as it is.
        for (int i = 1; Root->Owner() && Root->Owner()->FindComponent(name); ++i)
            name = Tree.Name + u'_' + QString::number(i);
        try {
            Root->SetName(name);
        } catch (const Exception& E) {
            Fail(Tree.Line, E.Message());
        }
    }
    ReadObject(Root, Tree);
}

// Ends the loading state first, while the pointers in FLoaded are still valid, because the second
// loop deletes some of those components. They are freed newest first, and a root property that
// still points to one is set to null beforehand so that it does not dangle.
void TResourceReader::Cleanup() {
    for (TComponent* c : FLoaded)
        c->SetLoading(false);
    while (!FCreated.isEmpty()) {
        TComponent* c = FCreated.takeLast();
        const QMetaProperty field = FindProperty(FRoot, c->Name());
        if (field.isValid() && IsObjectProperty(field) && field.read(FRoot).value<QObject*>() == c)
            WriteObjectProperty(FRoot, field, nullptr);
        delete c;
    }
}

// Properties are read before children, so a component has its own values before anything is placed
// in it. FComponent only serves error messages and is put back on the way out, so later errors
// name the enclosing component.
void TResourceReader::ReadObject(TComponent* Instance, const TResourceObject& Object) {
    const QString outer = FComponent;
    FComponent = Object.Name;
    for (const TResourceProperty& p : Object.Properties)
        ReadProperty(Instance, p);
    for (const TResourceObject& child : Object.Children)
        ReadObject(ReadChild(Instance, child), child);
    FComponent = outer;
}

// An inherited entry must match a component the root already has, for example one made by an
// ancestor's resource; a new entry must not reuse a name the root can already find.
TComponent* TResourceReader::ReadChild(TComponent* Parent, const TResourceObject& Object) {
    FComponent = Object.Name;
    TComponent* child = FRoot->FindComponent(Object.Name);
    if (Object.Kind == TResourceObject::okInherited) {
        if (!child)
            Fail(Object.Line, u"no inherited component of that name"_s);
        if (!InheritsClassNamed(child->metaObject(), Object.ClassName))
            Fail(Object.Line, u"the inherited component is a %1"_s.arg(child->ClassName()));
        child->SetLoading(true);
    } else {
        if (child)
            Fail(Object.Line, u"a component of that name already exists"_s);
        const TComponentClass* cls = FindComponentClass(Object.ClassName);
        if (!cls)
            Fail(Object.Line, u"class %1 not found"_s.arg(Object.ClassName));
        child = cls->Create(nullptr);
        // Recorded before naming and insertion, so Cleanup frees it even if one of those throws.
        FCreated.append(child);
        child->SetLoading(true);
        try {
            child->SetName(Object.Name);
            FRoot->InsertComponent(child);
        } catch (const Exception& E) {
            Fail(Object.Line, E.Message());
        }
    }
    // A component made by an ancestor's resource and listed again as inherited is already here; a
    // second entry would run its Loaded twice.
    if (!FLoaded.contains(child))
        FLoaded.append(child);
    AssignField(child, child, Object.Line);
    try {
        child->SetParentComponent(Parent);
    } catch (const Exception& E) {
        Fail(Object.Line, E.Message());
    }
    return child;
}

// A root property named like the component, not stored, is the root's field for it.
void TResourceReader::AssignField(TComponent* Component, TComponent* Value, int Line) {
    // Unlike FindProperty, this match is case-sensitive. A missing or stored property just means
    // the root has no field for the component, which is not an error.
    const int index = FRoot->metaObject()->indexOfProperty(Component->Name().toLatin1().constData());
    if (index < 0)
        return;
    const QMetaProperty field = FRoot->metaObject()->property(index);
    if (!IsObjectProperty(field) || field.isStored())
        return;
    if (!WriteObjectProperty(FRoot, field, Value))
        Fail(Line, u"the field %1 is not a %2"_s.arg(Component->Name(), Component->ClassName()));
}

// Resolves a dotted name step by step: for Font.Size, the object held by Font becomes the instance
// and Size is looked up on it. A component's event is tried before a property of the same name.
// Other exceptions are turned into resource errors that carry this property's line.
void TResourceReader::ReadProperty(QObject* Instance, const TResourceProperty& Property) {
    try {
        QStringList path = Property.Name.split(u'.');
        const QString last = path.takeLast();
        for (const QString& step : path) {
            QObject* next = GetObjectProp(Instance, step);
            if (!next)
                throw EPropertyError(u"Property %1 is not assigned"_s.arg(step));
            Instance = next;
        }
        auto* component = qobject_cast<TComponent*>(Instance);
        if (TEventBase* event = component ? component->FindEvent(last) : nullptr) {
            if (Property.Value.Kind != TResourceValue::vkIdent)
                throw EPropertyError(u"A method name expected"_s);
            event->BindMethod(FRoot, Property.Value.Text.toLatin1());
            return;
        }
        const QMetaProperty target = FindProperty(Instance, last);
        if (!target.isValid())
            throw EPropertyError(u"Property %1 does not exist"_s.arg(Property.Name));
        ReadValue(Instance, target, Property.Value, Property.Line);
    } catch (const EFormResourceError&) {
        // Comes from a property inside a collection item and already carries its own, more exact
        // line.
        throw;
    } catch (const Exception& E) {
        Fail(Property.Line, E.Message());
    }
}

void TResourceReader::ReadValue(QObject* Instance, const QMetaProperty& Property, const TResourceValue& Value,
                                int Line) {
    // Object-typed properties take two routes: a collection is filled in place, while a component
    // name is queued, since that component may not exist yet. The queued entry keeps the current
    // component and resource names for a later error message.
    if (IsObjectProperty(Property)) {
        if (Value.Kind == TResourceValue::vkCollection)
            return ReadCollection(Property.read(Instance).value<QObject*>(), Value);
        if (Value.Kind != TResourceValue::vkIdent || !Property.isWritable())
            throw EPropertyError(u"A component name expected"_s);
        if (Value.Text.compare(u"nil"_s, Qt::CaseInsensitive) == 0)
            WriteObjectProperty(Instance, Property, nullptr);
        else
            FFixups.append({Instance, Property, Value.Text, Line, FComponent, FResourceName});
        return;
    }
    QVariant v;
    if (Property.isEnumType()) {
        v = EnumValue(Property, Value);
    } else {
        v = PlainValue(Property, Value);
    }
    if (!Property.isWritable() || !Property.write(Instance, v))
        throw EPropertyError(u"Invalid value for property %1"_s.arg(QString::fromLatin1(Property.name())));
}

void TResourceReader::ReadCollection(QObject* Collection, const TResourceValue& Value) {
    auto* collection = qobject_cast<TCollection*>(Collection);
    if (!collection)
        throw EPropertyError(u"The property is not a collection"_s);
    // Emptying first makes a descendant's resource replace the ancestor's items instead of adding
    // to them: two items read over three leave two.
    collection->Clear();
    for (const auto& item : Value.Items) {
        TCollectionItem* instance = collection->Add();
        for (const TResourceProperty& p : item)
            ReadProperty(instance, p);
    }
}

void TResourceReader::ResolveFixups() {
    for (const TFixup& f : FFixups) {
        TComponent* target = f.Name.compare(FRoot->Name(), Qt::CaseInsensitive) == 0 ? FRoot : FRoot->FindComponent(f.Name);
        // By now these fields hold what the last tree left in them, so they are set back to the
        // place where the reference was read before anything can fail.
        FComponent = f.Component;
        FResourceName = f.Resource;
        if (!target)
            Fail(f.Line, u"component %1 not found"_s.arg(f.Name));
        if (!WriteObjectProperty(f.Instance, f.Property, target))
            Fail(f.Line, u"%1 cannot be assigned to %2"_s.arg(f.Name, QString::fromLatin1(f.Property.name())));
    }
}

QString LoadResourceText(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw EResNotFound(u"Resource %1 not found"_s.arg(Path));
    return QString::fromUtf8(file.readAll());
}

namespace {

TNamedResource LoadResource(const QString& Path) { return {Path, ParseFormResource(LoadResourceText(Path), Path)}; }

}  // namespace

void ReadComponentResource(TComponent* Root, const QString& Path) { TResourceReader().ReadRoot(Root, {LoadResource(Path)}); }

// Walks up from the root's class and prepends, so for TMain derived from TBase the list becomes
// TBase, TMain. All resources are loaded before the reader starts, so a missing one throws while
// the root is still untouched. With no resource registered, nothing is read and Loaded is not
// called here.
bool InitInheritedComponent(TComponent* Root) {
    QList<const TComponentClass*> chain;
    for (const QMetaObject* meta = Root->metaObject(); meta; meta = meta->superClass())
        if (const TComponentClass* cls = FindComponentClass(meta); cls && !cls->Resource.isEmpty())
            chain.prepend(cls);
    QList<TNamedResource> resources;
    for (const TComponentClass* cls : chain)
        resources.append(LoadResource(cls->Resource));
    if (!resources.isEmpty())
        TResourceReader().ReadRoot(Root, resources);
    return !resources.isEmpty();
}

}  // namespace vcl

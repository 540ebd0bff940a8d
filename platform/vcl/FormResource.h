#pragma once
#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace vcl {

// A resource that does not parse or does not fit the classes it names. The message names the
// resource, the line and the component.
class EFormResourceError : public Exception {
public:
    EFormResourceError(const QString& Resource, int Line, const QString& Component, const QString& Message);
    QString ClassName() const override { return QStringLiteral("EFormResourceError"); }
    int Line() const { return FLine; }

private:
    int FLine;
};

struct TResourceProperty;

// One property value of the text format. Equality ignores line numbers.
struct TResourceValue {
    enum TKind { vkInteger, vkFloat, vkString, vkIdent, vkSet, vkList, vkCollection, vkBinary };

    TKind Kind = vkInteger;
    int Line = 0;
    qint64 Integer = 0;
    double Float = 0;
    QString Text;                                        // string or identifier
    QStringList Set;                                     // [a, b]
    std::vector<TResourceValue> List;                    // ('a' 'b')
    std::vector<std::vector<TResourceProperty>> Items;   // <item ... end>
    QByteArray Binary;                                   // {hex}

    static TResourceValue FromInteger(qint64 Value);
    static TResourceValue FromFloat(double Value);
    static TResourceValue FromString(const QString& Value);
    static TResourceValue FromIdent(const QString& Value);
    static TResourceValue FromSet(const QStringList& Value);
    static TResourceValue FromBinary(const QByteArray& Value);
    QString KindName() const;
    friend bool operator==(const TResourceValue&, const TResourceValue&);
};

struct TResourceProperty {
    QString Name;  // dotted path: Font.Name, Items.Strings
    TResourceValue Value;
    int Line = 0;
    friend bool operator==(const TResourceProperty&, const TResourceProperty&);
};

// "object Name: TClass ... end"; "inherited" reuses a component the ancestor's resource made.
struct TResourceObject {
    enum TKind { okObject, okInherited };

    TKind Kind = okObject;
    QString Name;
    QString ClassName;
    int Line = 0;
    std::vector<TResourceProperty> Properties;
    std::vector<TResourceObject> Children;
    friend bool operator==(const TResourceObject&, const TResourceObject&);
};

// Parses the text of a form resource into its tree; no component is created.
TResourceObject ParseFormResource(const QString& Text, const QString& ResourceName);

// The canonical text of a tree; ParseFormResource reads it back to an equal tree.
QString FormatFormResource(const TResourceObject& Root);

}  // namespace vcl

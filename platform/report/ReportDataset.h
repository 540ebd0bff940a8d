#pragma once
#include "platform/rtl/Variants.h"
#include "platform/vcl/Component.h"

#include <QByteArray>
#include <QStringList>

namespace vcl {

// A dataset as the report engine walks it, known to templates by its user name. After Next
// past the last row Eof is true and the last row stays current, so footers still read it.
class TfrxDataset : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString UserName READ UserName WRITE SetUserName)

public:
    explicit TfrxDataset(TComponent* AOwner) : TComponent(AOwner) {}

    QString UserName() const { return FUserName.isEmpty() ? Name() : FUserName; }
    void SetUserName(const QString& Value) { FUserName = Value; }

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual bool Eof() const = 0;
    virtual int RecordCount() const = 0;

    virtual QStringList FieldNames() const = 0;
    virtual bool HasField(const QString& Field) const;
    // Raises an error naming the field and the dataset when there is no such field.
    void CheckField(const QString& Field) const;
    // The current row's value and display text; an unknown field raises an error naming it.
    virtual Variant Value(const QString& Field) const = 0;
    virtual QString DisplayText(const QString& Field) const;
    // A picture or other binary value; by default the value's text as bytes.
    virtual QByteArray BlobValue(const QString& Field) const;

private:
    QString FUserName;
};

}  // namespace vcl

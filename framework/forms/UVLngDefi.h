#pragma once
#include "platform/rtl/Classes.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

#include <QHash>
#include <QJsonDocument>
#include <QPointer>
#include <memory>
#include <optional>

// One translation.
class TVLanguage {
public:
    QString TRA_DUCC;

    // The entry as a JSON object of its fields.
    QString ToJson() const;
};

// A collection item that can be switched off; items start active.
class TVLngCollectionItem : public vcl::TCollectionItem {
    Q_OBJECT
    Q_CLASSINFO("NoDefault", "Activo")
    Q_PROPERTY(bool Activo READ Activo WRITE SetActivo)

public:
    explicit TVLngCollectionItem(vcl::TCollection* Collection);

    bool Activo() const { return FActivo; }
    void SetActivo(bool Value) { FActivo = Value; }

private:
    bool FActivo = true;
};

// Keeps its own typed pointer to the owner, so that code outside the class can ask for it through
// CollectionOwner.
class TVLngOwnedCollection : public vcl::TOwnedCollection {
    Q_OBJECT

public:
    TVLngOwnedCollection(vcl::TPersistent* AOwner, TItemFactory ItemFactory);

    vcl::TPersistent* CollectionOwner() const { return FCollectionOwner; }
    int CountActivos() const;

private:
    // A plain pointer, unlike the guarded ones in TVLngGdControlItem: nothing resets it when the
    // owner is destroyed.
    vcl::TPersistent* FCollectionOwner;
};

// The translation settings of one control.
class TVLngGdControlItem : public TVLngCollectionItem {
    Q_OBJECT
    Q_PROPERTY(vcl::TControl* Control READ Control WRITE SetControl)
    Q_PROPERTY(QString Etiqueta READ Etiqueta WRITE SetEtiqueta)
    Q_PROPERTY(vcl::TStrings* Strings READ Strings WRITE SetStrings)

public:
    explicit TVLngGdControlItem(vcl::TCollection* Collection);

    vcl::TControl* Control() const { return FControl; }
    // Names the label after the control while it has none.
    void SetControl(vcl::TControl* Value);
    const QString& Etiqueta() const { return FEtiqueta; }
    void SetEtiqueta(const QString& Value) { FEtiqueta = Value; }
    vcl::TStrings* Strings() const { return FStrings; }
    void SetStrings(vcl::TStrings* Value);
    // The control's owner when a control is set, else the owner stored last.
    vcl::TPersistent* Owner();

    void Assign(vcl::TPersistent* Source) override;
    QString DisplayName() const override;

protected:
    // Routes the base class's question about ownership through Owner(), so both give the same
    // answer even after the control changes.
    vcl::TPersistent* GetOwner() override { return Owner(); }

private:
    // Turns null by itself when the control is destroyed, so callers of Control() must be ready
    // for null even after a control was set.
    QPointer<vcl::TControl> FControl;
    QString FEtiqueta;
    vcl::TStrings* FStrings;  // owned
    QPointer<vcl::TPersistent> FOwner;
};

class TVLngGdControlList : public TVLngOwnedCollection {
    Q_OBJECT

public:
    explicit TVLngGdControlList(vcl::TPersistent* AOwner);

    TVLngGdControlItem* Add();
    TVLngGdControlItem* Insert(int Index);
    TVLngGdControlItem* Items(int Index) const;
    void SetItems(int Index, TVLngGdControlItem* Value);
};

// Translates the visible texts of a form or a data module from a JSON text of translations.
class TVLngDefi : public vcl::TComponent {
    Q_OBJECT
    Q_PROPERTY(QString JsonText READ JsonText WRITE SetJsonText)
    Q_PROPERTY(vcl::TCollection* Controles READ Controles WRITE SetControles)

public:
    explicit TVLngDefi(vcl::TComponent* AOwner);
    ~TVLngDefi() override;

    const QString& JsonText() const { return FStJsonText; }
    // Only stores the text. Nothing is parsed here, so malformed JSON goes unnoticed at this call.
    void SetJsonText(const QString& Value) { FStJsonText = Value; }
    // The component keeps ownership: callers must not delete the list or hold it beyond the
    // component's life.
    TVLngGdControlList* Controles() const { return FControles.get(); }
    void SetControles(vcl::TCollection* Value);

    void Translate(vcl::TForm* aForm);
    void Translate(vcl::TDataModule* aDataModule);

private:
    using TDiccionario = QHash<QString, TVLanguage>;
    enum class TPase { Texto, Campo, Etiqueta };

    void ConstruirDiccionarios();
    void Traducir(vcl::TComponent* aRoot);
    void TraducirComponente(vcl::TComponent* aRoot, vcl::TComponent* aComponent, TPase aPase,
                            const TDiccionario& aDicc);
    void TraducirEtiquetasCampos(vcl::TComponent* aRoot, vcl::TComponent* aComponent, TPase aPase,
                                 const TDiccionario& aDicc);

    QString FStJsonText;
    std::unique_ptr<TVLngGdControlList> FControles;
    // Being optional, it tells "no document held" apart from a document that is merely empty.
    std::optional<QJsonDocument> FJsOLanguage;
    TDiccionario FDcTextoPlano;
    TDiccionario FDcCampos;
    TDiccionario FDcEtiquetas;
    bool FBoDiccionarios = false;
};

#pragma once
#include "framework/data/USDCOMConnection.h"
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class TVLngDefi;

// A validation error the user must correct; its message is shown unchanged.
class VelkorException : public vcl::Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("VelkorException"); }
};

// One dataset parameter: its value and the variant type code of its field type.
struct TVParams {
    vcl::Variant VAL_PARA;
    qint16 TIP_DATO = vcl::varVariant;

    static qint16 TipoDato(vcl::TFieldType DataType);
};
using TVDiccParams = QHash<QString, TVParams>;

// Components a form creates at run time, found again by name. The list owns what it holds and
// frees it, last slot first, when it goes. Slots are guarded: a component freed elsewhere (by its
// owner form) leaves a null slot behind, and one freed here leaves its owner's list.
class TVListComponents {
public:
    TVListComponents() = default;
    ~TVListComponents();
    TVListComponents(const TVListComponents&) = delete;
    TVListComponents& operator=(const TVListComponents&) = delete;

    // A new component of the base class, with no owner.
    int Add();
    // Appends a reference (null reserves a slot).
    int Add(vcl::TComponent* Item);
    vcl::TComponent* Items(int Index) const;
    // A plain slot write: the component the slot held is not freed.
    void SetItems(int Index, vcl::TComponent* Item);
    int Count() const { return int(FItems.size()); }

    vcl::TComponent* ItemByName(const QString& aName) const;
    bool ItemIs(const QString& aName, const QMetaObject& aClass) const;
    bool ItemIs(int aIndex, const QMetaObject& aClass) const;

private:
    QList<QPointer<vcl::TComponent>> FItems;
};

// One dataset to export with its detail.
class TVDatasetToExportItem {
public:
    const QString& Titulo() const { return FTitulo; }
    void SetTitulo(const QString& Value) { FTitulo = Value; }
    vcl::TClientDataSet* DataSet() const { return FDataSet; }
    // Also takes the dataset's command text, trimmed, as SQLInicial.
    void SetDataSet(vcl::TClientDataSet* Value);
    const QString& SQLInicial() const { return FSQLInicial; }
    const vcl::TNotifyEvent& OnBeforeExport() const { return FOnBeforeExport; }
    void SetOnBeforeExport(vcl::TNotifyEvent Value) { FOnBeforeExport = std::move(Value); }

private:
    QString FTitulo;
    QString FSQLInicial;
    QPointer<vcl::TClientDataSet> FDataSet;  // not owned
    vcl::TNotifyEvent FOnBeforeExport;
};

// The datasets to export with their detail: one entry per dataset, in the order added.
class TVDatasetToExportList {
public:
    int Add(vcl::TClientDataSet* aDataset, const QString& aTitulo, vcl::TNotifyEvent aOnBeforeExport);
    int IndexOf(const vcl::TClientDataSet* aDataset) const;
    void Delete(int Index);
    int Count() const { return int(FItems.size()); }
    TVDatasetToExportItem& Items(int Index) const { return *FItems.at(Index); }
    // The extra titles that are not blank, then every entry's title; all trimmed.
    QStringList Titulos(const QStringList& aTitulos) const;

private:
    std::vector<std::unique_ptr<TVDatasetToExportItem>> FItems;
};

// Process-wide: the registry lives with the process form, the export list from its first use
// until the module is unloaded.
extern std::unique_ptr<TVListComponents> gLstComponentes;
extern std::unique_ptr<TVDatasetToExportList> gLstExportarConDetalle;

// The ancestor of every client form: remote functions, the export list and shared helpers.
class TFrmCliAncestro : public vcl::TForm {
    Q_OBJECT

public:
    using TForm::TForm;

    int ExecRemoteFunction(SDCOMConnection* DCOMConn, const QString& FunctionName,
                           const vcl::Variant& pDataIn, vcl::Variant& pDataOut, QString& pStError);
    // Runs FunctionName through the server's Generic: the results come back from index 0 of
    // pDataOut, the server's error text in pStError; failures answer 1.
    static int ExecRemoteFunctionTS(SDCOMConnection* DCOMConn, const QString& FunctionName,
                                    const vcl::Variant& pDataIn, vcl::Variant& pDataOut, QString& pStError);
    // Any other kind of connection fails as a call does.
    static int ExecRemoteFunctionTS(vcl::TCustomRemoteServer* DCOMConn, const QString& FunctionName,
                                    const vcl::Variant& pDataIn, vcl::Variant& pDataOut, QString& pStError);

    // Null replaces the dictionary when the dataset has no parameters.
    void ObtenerDiccParams(vcl::TCustomClientDataSet* pDataset, std::unique_ptr<TVDiccParams>& pDiccParams);

    // The element, or the default (Null without one) when it is missing, Empty or Null.
    static vcl::Variant ValOfVarArray(const vcl::Variant& Value, int ValIndex, const vcl::Variant& DefaultValue = {});

    // The text between A and B ("[BOF]" and "[EOF]" stand for the ends of S); empty when a
    // marker does not occur.
    QString CopyFromTo(const QString& S, const QString& A, const QString& B, bool IncludeAB);

    // A modal choice among Options; the chosen index, or -1.
    int InputOptionSelect(const QString& aCaption, const QStringList& aOptions, int aPreselected,
                          const QString& aTitulo);

    // Enables or disables a control and all inside it; the control and the windowed controls
    // inside take the colour (clNone keeps theirs).
    static void PropagateEnable(vcl::TControl* pControl, bool Value, vcl::TColor aClEnabled, vcl::TColor aClDisabled);
    static void PropagateEnable(const QList<vcl::TControl*>& pControls, bool Value, vcl::TColor aClEnabled,
                                vcl::TColor aClDisabled);
    static void PropagateEnable(const QList<vcl::TWinControl*>& pControls, bool Value, vcl::TColor aClEnabled,
                                vcl::TColor aClDisabled);

    // Optionally hides every tab, activates a page when the index is valid, and shows or hides
    // the active page's tab.
    static void SetPageControlTab(vcl::TPageControl* aPageControl, int aPageIndex, bool ActivePageTabVisible,
                                  bool HideTabs);
    static void CenterControl(vcl::TControl* aControl, const vcl::TControl* aParent, bool doVertical);

    void ExportarConDetalle_Agregar(vcl::TClientDataSet* aDataSet, const QString& aTitulo,
                                    vcl::TNotifyEvent aOnBeforeExport);
    void ExportarConDetalle_Eliminar(vcl::TClientDataSet* aDataSet);

    // Raises VelkorException while the dataset is in edit or insert state.
    void ValidarDtsState(const vcl::TDataSet* pDtsValidar);

    // The user's or the company's language, read through pCdsTemporal, then CargarLenguaje.
    // Query errors reach the caller.
    void InicLanguage(vcl::TClientDataSet* pCdsTemporal, const QString& gStCodiUsua, const QString& gStNombProg);
    void InicLanguage(vcl::TClientDataSet* pCdsTemporal, qint16 gSmCodEmpr, const QString& gStNombProg);
    // Fetches the translations of the language and program from the translation service and
    // gives them to the translation components; a failing service changes nothing.
    void CargarLenguaje(vcl::TClientDataSet* pCdsTemporal, qint16 pSmCodLang, const QString& pStNombProg);
    // Translates with the registry's translation component, then with this form's own.
    void Traducir(vcl::TForm* aForm);
    void Traducir(vcl::TDataModule* aDataModule);

public slots:  // published handlers, bound by name from resources
    void MostrarLibreriasVinculadas(QObject* Sender);

private:
    // COD_LANG of the one row the statement finds; 0 without a row or a value.
    static qint16 LeerLenguaje(vcl::TClientDataSet* pCdsTemporal, const QString& aSQL, const QString& aParam,
                               const std::function<void(vcl::TParam*)>& aAsignar);
    static QString DireccionServicio(vcl::TClientDataSet* pCdsTemporal);
    // The components that translate this form's screens: the registry's, then the form's own.
    QList<TVLngDefi*> Traductores() const;
};

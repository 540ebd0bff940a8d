#pragma once
#include "framework/controls/UGNDLG.h"
#include "framework/controls/VsCmCod.h"
#include "platform/db/DataSet.h"
#include "platform/vcl/Buttons.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A field's last typed expression, carried from one press to the next.
struct TValorCampo {
    QString VAL_CAMP;
};

// Lets the form set the rewritten query's parameters before it opens.
using TSetupParametros = vcl::TEvent<>;

// The query-by-example button: offers the bound client dataset's fields to the selection
// dialog and reopens the dataset with the base SQL, the company and the dialog's conditions.
class TVSDBQbe : public vcl::TSpeedButton {
    Q_OBJECT
    Q_PROPERTY(bool PermiteFiltro READ PermiteFiltro WRITE SetPermiteFiltro)
    Q_PROPERTY(QString FormatoFecha READ FormatoFecha WRITE SetFormatoFecha)
    Q_PROPERTY(vcl::TDataSet* Dataset READ DataSet WRITE SetDataSet)
    Q_PROPERTY(bool Refrescar READ Refrescar WRITE SetRefrescar)
    Q_PROPERTY(bool Restingir READ Restingir WRITE SetRestingir)
    Q_PROPERTY(bool PregTodo READ PregTodo WRITE SetPregTodo)
    Q_PROPERTY(bool SQLUpperCase READ SQLUpperCase WRITE SetSQLUpperCase)
    Q_PROPERTY(vcl::TStrings* ExcluirCampos READ ExcluirCampos WRITE SetExcluirCampos)

public:
    explicit TVSDBQbe(vcl::TComponent* AOwner);
    ~TVSDBQbe() override;

    bool PermiteFiltro() const { return FPermiteFiltro; }
    void SetPermiteFiltro(bool Value) { FPermiteFiltro = Value; }
    const QString& FormatoFecha() const { return FFormatoFecha; }
    void SetFormatoFecha(const QString& Value) { FFormatoFecha = Value; }
    vcl::TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(vcl::TDataSet* Value);
    bool Refrescar() const { return FRefrescar; }
    void SetRefrescar(bool Value) { FRefrescar = Value; }
    bool Restingir() const { return FRestringir; }
    void SetRestingir(bool Value) { FRestringir = Value; }
    bool PregTodo() const { return FPregTodo; }
    void SetPregTodo(bool Value) { FPregTodo = Value; }
    bool SQLUpperCase() const { return FSQLUpperCase; }
    void SetSQLUpperCase(bool Value) { FSQLUpperCase = Value; }
    vcl::TStrings* ExcluirCampos() const { return FCamposExcluir; }
    void SetExcluirCampos(vcl::TStrings* Value);
    TSetupParametros OnSetupParametros;

    // The selected company's code, written by the process form.
    QString FCodEmpr;

    // Takes the dataset's current command text as the base SQL.
    void Inicializar(bool Auditor);
    // The selected company's condition as the base SQL takes it, upper-cased.
    QString CondicionEmpresa() const;
    // Writes the base SQL, the company's condition and pStConsulta into the closed dataset.
    void AsignarConsulta(const QString& pStConsulta);
    // Reopens the dataset with the base SQL, the company's condition and pStConsulta.
    void Vquery(const QString& pStConsulta);
    // As Vquery, joining the contract and employee tables for the extra filters.
    void VqueryJoin(const QString& pStConsulta);

    void Click() override;

    // The offered fields and what the dialog last wrote into them.
    const QList<TArCampos*>& Campos() const { return gArCampos; }
    const QString& MensajeError() const { return FMensajeError; }
    TFiltrosQBE& Filtros() { return FFiltros; }
    QString& ValorIndicador() { return FStValorIndicador; }
    bool& FiltroAdicionalContr() { return FBoFiltroAdicionalContr; }
    bool& FiltroAdicionalEmple() { return FBoFiltroAdicionalEmple; }

private:
    QString CommandText() const;
    void SetCommandText(const QString& Value);
    void PrepararSQL();
    void TomarSQL();
    void AnalizarSQL();
    void AnalizarSelect(const QString& Select);
    void CargarCampos();
    // The select-list item of a field: the one naming its column, else the one at its position.
    QString ItemSelect(const QString& Campo, int Posicion) const;
    bool Ofrecer(const vcl::TField* Field) const;
    bool TieneEmpresa() const;
    bool SinConsultaBase() const;
    bool TieneNumeroContrato() const;
    void Abrir();

    QPointer<vcl::TDataSet> FDataSet;  // not owned
    QString FMensajeError;
    bool FRefrescar = false;
    bool FRestringir = false;
    bool FPregTodo = false;
    QString FSQLOrig;
    QStringList FCampos;
    bool FAuditor = false;
    bool FSQLUpperCase = false;
    bool FExJoin = false;
    bool FExAlias = false;
    bool FInicializo = false;
    vcl::TStringList* FCamposExcluir;  // owned
    std::vector<std::unique_ptr<TArCampos>> FRegistros;
    QList<TArCampos*> gArCampos;  // views of FRegistros, in dataset field order
    qint16 gSiCantCampos = 0;
    QString GStTabEmpr;
    QString FFormatoFecha;
    bool FPermiteFiltro = false;
    bool FBoNmContr = false;
    bool FBoBiEmple = false;
    QString FStValorIndicador;
    TFiltrosQBE FFiltros;
    QString FStTabla;
    bool FBoFiltroAdicionalContr = false;
    bool FBoFiltroAdicionalEmple = false;
};

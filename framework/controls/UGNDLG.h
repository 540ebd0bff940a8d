#pragma once
#include "framework/controls/VsCmCod.h"
#include "framework/controls/VsFecha.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <QList>
#include <QStringList>

// One condition row as the builder reads it: the typed expression, the type letter and the
// field name.
struct TFilaQBE {
    QString Valor;
    QString Tipo;
    QString Campo;
};

// The text of a WHERE clause (ClausulaWhere 1) or of its continuation, followed by the ORDER BY
// clause of the ordering items. Tabla is the prefix of field names without a dot; FormatoSesion
// the pattern of an untouched date row.
QString ConstruirSQLQBE(const QList<TFilaQBE>& Filas, const QStringList& Orden, int ClausulaWhere,
                        const QString& Tabla, const QString& FormatoSesion);

// The values of the extra contract filters (the first twenty) and employee filters (the last
// eight), in the order the caller and the dialog exchange them.
struct TFiltrosQBE {
    static constexpr int Contrato = 20;
    static constexpr int Cantidad = 28;

    QString gStCodCarg, gStCodCcos, gStCodCenp, gStCodArea, gStCodGpro, gStCodTnom, gStTipCont, gStTipSala,
        gStForPago, gStCodArbo, gStIdeArbo, gStCodNiv1, gStCodNiv2, gStCodNiv3, gStCodNiv4, gStCodNiv5,
        gStCodNiv6, gStCodNiv7, gStRmtNive, gStFecCont;
    QString gStNomEmpl, gStApeEmpl, gStTipDocu, gStCodInte, gStSexEmpl, gStNaciona, gStFecNaci, gStEstCivi;

    QString& operator[](int Index);
    const QString& operator[](int Index) const;
    bool operator==(const TFiltrosQBE&) const = default;
};

// The query-by-example dialog: conditions typed per field, an ordering, and (for the employee
// and contract tables) extra filters and status indicators.
class TVQBE : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(vcl::TPageControl* PageControl1 MEMBER PageControl1 STORED false)
    Q_PROPERTY(vcl::TTabSheet* TbsGeneral MEMBER TbsGeneral STORED false)
    Q_PROPERTY(vcl::TTabSheet* TbsConsultas MEMBER TbsConsultas STORED false)
    Q_PROPERTY(vcl::TStringGrid* StringGrid1 MEMBER StringGrid1 STORED false)
    Q_PROPERTY(vcl::TEdit* Edit1 MEMBER Edit1 STORED false)
    Q_PROPERTY(TVsCmbCodigo* VsCmbCodigo1 MEMBER VsCmbCodigo1 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpdBttnAceptar MEMBER SpdBttnAceptar STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpdBttnCancelar MEMBER SpdBttnCancelar STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpdBtnCriterio MEMBER SpdBtnCriterio STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpdBttnLimpiar MEMBER SpdBttnLimpiar STORED false)
    Q_PROPERTY(vcl::TListBox* ListBoxO MEMBER ListBoxO STORED false)
    Q_PROPERTY(vcl::TRadioGroup* RdGrpOrden MEMBER RdGrpOrden STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpbArriba MEMBER SpbArriba STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpdBttnBorrado MEMBER SpdBttnBorrado STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpbAbajo MEMBER SpbAbajo STORED false)
    Q_PROPERTY(vcl::TListView* LstVwConsulta MEMBER LstVwConsulta STORED false)
    Q_PROPERTY(vcl::TImageList* ImageList1 MEMBER ImageList1 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpdBttnAnterior MEMBER SpdBttnAnterior STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpdBttnSiguiente MEMBER SpdBttnSiguiente STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpdBttnBorraConsulta MEMBER SpdBttnBorraConsulta STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpdBttnNueva MEMBER SpdBttnNueva STORED false)
    Q_PROPERTY(TVsFecha* VsFchQBE MEMBER VsFchQBE STORED false)
    Q_PROPERTY(vcl::TLabel* LblNada MEMBER LblNada STORED false)
    Q_PROPERTY(vcl::TGroupBox* GrpBxIndicador MEMBER GrpBxIndicador STORED false)
    Q_PROPERTY(vcl::TCheckBox* CBIndActiA MEMBER CBIndActiA STORED false)
    Q_PROPERTY(vcl::TCheckBox* CBIndActiI MEMBER CBIndActiI STORED false)
    Q_PROPERTY(vcl::TCheckBox* CBIndActiP MEMBER CBIndActiP STORED false)
    Q_PROPERTY(vcl::TCheckBox* CBIndActiJ MEMBER CBIndActiJ STORED false)
    Q_PROPERTY(vcl::TCheckBox* CBIndActiB MEMBER CBIndActiB STORED false)
    Q_PROPERTY(vcl::TPageControl* PCFiltros MEMBER PCFiltros STORED false)
    Q_PROPERTY(vcl::TTabSheet* TSContratos MEMBER TSContratos STORED false)
    Q_PROPERTY(vcl::TTabSheet* TbsEmpleado MEMBER TbsEmpleado STORED false)
    Q_PROPERTY(vcl::TCheckBox* CBAdicContr MEMBER CBAdicContr STORED false)
    Q_PROPERTY(vcl::TCheckBox* CBAdicEmple MEMBER CBAdicEmple STORED false)
    Q_PROPERTY(vcl::TStringGrid* SGAdicContr MEMBER SGAdicContr STORED false)
    Q_PROPERTY(vcl::TStringGrid* SGAdicEmple MEMBER SGAdicEmple STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpdBttnAceptar2 MEMBER SpdBttnAceptar2 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpdBttnCancelar2 MEMBER SpdBttnCancelar2 STORED false)
    Q_PROPERTY(vcl::TPopupMenu* PppMnExpresiones MEMBER PppMnExpresiones STORED false)
    Q_PROPERTY(vcl::TMenuItem* FormatoFecha1 MEMBER FormatoFecha1 STORED false)

public:
    using TForm::TForm;

    // Shows the dialog once; the built text is appended to SQL and the in-and-out values are
    // written back. True when the user accepted.
    bool FboGn_LlamarQBE(bool BiEmple, bool NmContr, bool PermiteFiltro, const QString& Tabla,
                         bool& FiltroAdicionalContr, bool& FiltroAdicionalEmple, TFiltrosQBE& Filtros,
                         QString& ValorIndicador, int CapacidadIndicador, QList<TArCampos*>& Nombres,
                         qint16 CantCampos, qint16 ClausulaWhere, QString& SQL, bool Restringir, bool PregTodo,
                         const QString& FormatoFecha);

    // Builds the text from the grid into SQL and writes each row's expression into its record.
    Q_INVOKABLE void AsignarSQL(QList<TArCampos*>& nombres1, qint16 clauswhere, QString& SQL, int CantCampos);
    Q_INVOKABLE QString FormatoFechaQBE() const { return FStFormatoFecha; }

    // Saved queries of the owner form; a name is the file name without folder and extension.
    Q_INVOKABLE void SetupConsultas();
    Q_INVOKABLE void VisualizaConsulta(const QString& pStFileName);
    Q_INVOKABLE void GuardarExpresion(const QString& pStFileName);
    Q_INVOKABLE void GuardarOrdenamiento(const QString& pStFileName);
    Q_INVOKABLE bool BorraConsulta(const QString& pStFileName);

    // A picked date (the date button's text) into the selected condition row.
    void ColocarFecha(const QString& pStFecha);

public slots:  // published handlers, bound by name from the resource
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, vcl::TCloseAction& Action);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void StringGrid1Click(QObject* Sender);
    void StringGrid1DblClick(QObject* Sender);
    void StringGrid1MouseMove(QObject* Sender, vcl::TShiftState Shift, int X, int Y);
    void StringGrid1SelectCell(QObject* Sender, int ACol, int ARow, bool& CanSelect);
    void Edit1Change(QObject* Sender);
    void VsCmbCodigo1Change(QObject* Sender);
    void SpdBttnAceptarClick(QObject* Sender);
    void SpdBttnCancelarClick(QObject* Sender);
    void SpdBtnCriterioClick(QObject* Sender);
    void SpdBttnLimpiarClick(QObject* Sender);
    void RdGrpOrdenClick(QObject* Sender);
    void SpbArribaClick(QObject* Sender);
    void SpbAbajoClick(QObject* Sender);
    void SpdBttnBorradoClick(QObject* Sender);
    void PruebaToken1Click(QObject* Sender);
    void SetupFechaQBEClick(QObject* Sender);
    void CBAdicContrClick(QObject* Sender);
    void CBAdicEmpleClick(QObject* Sender);
    void VsFchQBEClick(QObject* Sender);
    void SpdBttnNuevaClick(QObject* Sender);
    void LstVwConsultaClick(QObject* Sender);
    void SpdBttnAnteriorClick(QObject* Sender);
    void SpdBttnBorraConsultaClick(QObject* Sender);
    void LstVwConsultaEdited(QObject* Sender, vcl::TListItem* Item, QString& S);

public:
    vcl::TPageControl* PageControl1 = nullptr;
    vcl::TTabSheet* TbsGeneral = nullptr;
    vcl::TTabSheet* TbsConsultas = nullptr;
    vcl::TStringGrid* StringGrid1 = nullptr;
    vcl::TEdit* Edit1 = nullptr;
    TVsCmbCodigo* VsCmbCodigo1 = nullptr;
    vcl::TSpeedButton* SpdBttnAceptar = nullptr;
    vcl::TSpeedButton* SpdBttnCancelar = nullptr;
    vcl::TSpeedButton* SpdBtnCriterio = nullptr;
    vcl::TSpeedButton* SpdBttnLimpiar = nullptr;
    vcl::TListBox* ListBoxO = nullptr;
    vcl::TRadioGroup* RdGrpOrden = nullptr;
    vcl::TSpeedButton* SpbArriba = nullptr;
    vcl::TSpeedButton* SpdBttnBorrado = nullptr;
    vcl::TSpeedButton* SpbAbajo = nullptr;
    vcl::TListView* LstVwConsulta = nullptr;
    vcl::TImageList* ImageList1 = nullptr;
    vcl::TSpeedButton* SpdBttnAnterior = nullptr;
    vcl::TSpeedButton* SpdBttnSiguiente = nullptr;
    vcl::TSpeedButton* SpdBttnBorraConsulta = nullptr;
    vcl::TSpeedButton* SpdBttnNueva = nullptr;
    TVsFecha* VsFchQBE = nullptr;
    vcl::TLabel* LblNada = nullptr;
    vcl::TGroupBox* GrpBxIndicador = nullptr;
    vcl::TCheckBox* CBIndActiA = nullptr;
    vcl::TCheckBox* CBIndActiI = nullptr;
    vcl::TCheckBox* CBIndActiP = nullptr;
    vcl::TCheckBox* CBIndActiJ = nullptr;
    vcl::TCheckBox* CBIndActiB = nullptr;
    vcl::TPageControl* PCFiltros = nullptr;
    vcl::TTabSheet* TSContratos = nullptr;
    vcl::TTabSheet* TbsEmpleado = nullptr;
    vcl::TCheckBox* CBAdicContr = nullptr;
    vcl::TCheckBox* CBAdicEmple = nullptr;
    vcl::TStringGrid* SGAdicContr = nullptr;
    vcl::TStringGrid* SGAdicEmple = nullptr;
    vcl::TSpeedButton* SpdBttnAceptar2 = nullptr;
    vcl::TSpeedButton* SpdBttnCancelar2 = nullptr;
    vcl::TPopupMenu* PppMnExpresiones = nullptr;
    vcl::TMenuItem* FormatoFecha1 = nullptr;

private:
    // The check boxes of the indicators with their letters, in the order the letters are written.
    struct TIndicador {
        vcl::TCheckBox* Caja;
        QChar Letra;
    };
    QList<TIndicador> Indicadores() const;

    void FijarFormatoSesion() { FStFormatoSesion = FStFormatoFecha; }
    bool EjecutarQBE(QList<TArCampos*>& Nombres, int CantCampos, int ClausulaWhere, QString& Texto);
    void LlenarGrilla(const QList<TArCampos*>& Nombres, int CantCampos);
    void PrepararFiltros(const QList<TArCampos*>& Nombres);
    void RecogerFiltros();
    void LimpiarExpresiones();
    void LimpiarOrdenamiento() { ListBoxO->Clear(); }
    bool TieneCampoEmpleado(const QList<TArCampos*>& Nombres) const;
    void BuscarCampo(const QString& Texto);
    void CargarFiltrosAdicionales();
    void LimpiarFiltros();
    vcl::TStringGrid* GrillaActiva() const;
    bool FiltroConValor(const vcl::TStringGrid* Grilla) const;
    void ActivarFiltro(vcl::TCheckBox* Caja, vcl::TStringGrid* Grilla);
    void MostrarEditor(vcl::TStringGrid* Grilla);
    void FijarEdicion(vcl::TStringGrid* Grilla, int ACol);
    QString ExpresionesGrilla(bool SinFormatoSesion) const;
    QString CarpetaConsultas() const;
    QString RutaConsulta(const QString& pStFileName) const;
    QString NombreConsultaLibre() const;
    void AgregarConsulta(const QString& Nombre);
    void DesmarcarConsultas();  // image 0 for every item
    bool AjustarConsulta(vcl::TIniDocument& Consulta) const;

    QString FStFormatoFecha;
    QString FStFormatoSesion;
    QString FNameOwner;
    quint16 FConsultas = 0;
    bool FBoNmContr = false;
    bool FBoBiEmple = false;
    bool gBoPermiteFiltros = false;
    bool gBoFiltroAdicionalContr = false;
    bool gBoFiltroAdicionalEmple = false;
    QString gStValorIndicador;  // at most 255 characters
    QString gStTabla;           // at most 255 characters
    TFiltrosQBE FFiltros;
};

// Set afresh by every call of the dialog's entry.
extern bool gBoRestringir;
extern bool gBoPregTodo;
// The dialog the query-by-example button is showing, if any.
extern TVQBE* VQBE;

/*
 * Declares a modal notes window and a free function that answers the existence question without
 * building one. A caller constructs the form and enters through one of the public P methods, which
 * receive the connection, the user and the form, with a field and its value to narrow the notes to
 * one record. The private fields keep that context for the helpers, many of which take no
 * parameters. Controls, datasets and data sources are public pointers that are also Qt properties,
 * and the event handlers are public slots, so both can be reached by name at run time.
 */
#pragma once
#include "framework/controls/UVNavegador.h"
#include "framework/controls/Vdbcmcod.h"
#include "framework/controls/VsFecha.h"
#include "framework/data/USClientDataSet.h"
#include "platform/com/DCOMConnection.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DBGrids.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/mail/Message.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

#include <QUrl>
#include <functional>

// Whether the user has notes of that form or record, general notes included: the notes
// window's count query alone, with no window built.
bool ExistenNotasDe(vcl::TDCOMConnection* pDCServidor, const QString& pCodigoUsuario, const QString& pNombreForma,
                    const QString& pNombreCampo, const QString& pTemaCampo);

// The notes of one form, or of one record of it, in a modal window: private notes of their
// writer and general ones, with alerts, attached files and linked employees.
class TFrmNotas : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(TVNavegador* DBNvgNotas MEMBER DBNvgNotas STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpdBttnGrilla MEMBER SpdBttnGrilla STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SpeedButton1 MEMBER SpeedButton1 STORED false)
    Q_PROPERTY(vcl::TDBEdit* DBETEM_NOTA MEMBER DBETEM_NOTA STORED false)
    Q_PROPERTY(vcl::TDBGrid* DBGrid1 MEMBER DBGrid1 STORED false)
    Q_PROPERTY(vcl::TPageControl* PgeCtrlNotas MEMBER PgeCtrlNotas STORED false)
    Q_PROPERTY(vcl::TTabSheet* TbShtNotas MEMBER TbShtNotas STORED false)
    Q_PROPERTY(vcl::TStatusBar* SttsBrNotas MEMBER SttsBrNotas STORED false)
    Q_PROPERTY(vcl::TDBRadioGroup* DBRdGrpTipo MEMBER DBRdGrpTipo STORED false)
    Q_PROPERTY(vcl::TDBLookupComboBox* DBLkpCmbBxUsuAlte MEMBER DBLkpCmbBxUsuAlte STORED false)
    Q_PROPERTY(vcl::TDBCheckBox* DBChckBxAlerta MEMBER DBChckBxAlerta STORED false)
    Q_PROPERTY(vcl::TDBCheckBox* DBChckBxCorreo MEMBER DBChckBxCorreo STORED false)
    Q_PROPERTY(vcl::TDBCheckBox* DBChckBxCumplida MEMBER DBChckBxCumplida STORED false)
    Q_PROPERTY(vcl::TDBCheckBox* DBChckBxMostrar MEMBER DBChckBxMostrar STORED false)
    Q_PROPERTY(vcl::TDBEdit* DBEFEC_ALER MEMBER DBEFEC_ALER STORED false)
    Q_PROPERTY(TVsFecha* VsFchCumplir MEMBER VsFchCumplir STORED false)
    Q_PROPERTY(TDBCmbCodigoBox* DBCCBPrio MEMBER DBCCBPrio STORED false)
    Q_PROPERTY(vcl::TImageList* ImgLstPrio MEMBER ImgLstPrio STORED false)
    Q_PROPERTY(vcl::TDBGrid* DBGrid2 MEMBER DBGrid2 STORED false)
    Q_PROPERTY(TVNavegador* VNavegador2 MEMBER VNavegador2 STORED false)
    Q_PROPERTY(vcl::TBitBtn* BitBtnAbrir MEMBER BitBtnAbrir STORED false)
    Q_PROPERTY(vcl::TOpenDialog* ODFiles MEMBER ODFiles STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SB1 MEMBER SB1 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SB2 MEMBER SB2 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SB3 MEMBER SB3 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SB4 MEMBER SB4 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SB5 MEMBER SB5 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SB6 MEMBER SB6 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SB7 MEMBER SB7 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SB8 MEMBER SB8 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SB9 MEMBER SB9 STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SBInsF MEMBER SBInsF STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SBDelF MEMBER SBDelF STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SBEdtF MEMBER SBEdtF STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SBPosF MEMBER SBPosF STORED false)
    Q_PROPERTY(vcl::TSpeedButton* SBCanF MEMBER SBCanF STORED false)
    Q_PROPERTY(SClientDataSet* QryGnNotas MEMBER QryGnNotas STORED false)
    Q_PROPERTY(vcl::TStringField* QryGnNotasALE_NOTA MEMBER QryGnNotasALE_NOTA STORED false)
    Q_PROPERTY(SClientDataSet* QryExiste MEMBER QryExiste STORED false)
    Q_PROPERTY(SClientDataSet* QryTemporal MEMBER QryTemporal STORED false)
    Q_PROPERTY(SClientDataSet* QryUsuarios MEMBER QryUsuarios STORED false)
    Q_PROPERTY(SClientDataSet* QryGnConot MEMBER QryGnConot STORED false)
    Q_PROPERTY(vcl::TFloatField* QryGnConotCOD_EMPL MEMBER QryGnConotCOD_EMPL STORED false)
    Q_PROPERTY(vcl::TStringField* QryGnConotDtfNmbEmpleado MEMBER QryGnConotDtfNmbEmpleado STORED false)
    Q_PROPERTY(SClientDataSet* QryValidar MEMBER QryValidar STORED false)
    Q_PROPERTY(SClientDataSet* QryGnNfile MEMBER QryGnNfile STORED false)
    Q_PROPERTY(SClientDataSet* QryBiEmple MEMBER QryBiEmple STORED false)
    Q_PROPERTY(vcl::TDataSource* DtSNotas MEMBER DtSNotas STORED false)
    Q_PROPERTY(vcl::TDataSource* DtsUsuarios MEMBER DtsUsuarios STORED false)
    Q_PROPERTY(vcl::TDataSource* DtsGnConot MEMBER DtsGnConot STORED false)
    Q_PROPERTY(vcl::TDataSource* DtsGnNfile MEMBER DtsGnNfile STORED false)

public:
    // Takes no connection or user; those come with the P methods. Code that builds the form
    // itself, as the notes button does, calls AfterConstruction right after this and before any of
    // those methods.
    explicit TFrmNotas(vcl::TComponent* AOwner);

    // Shows the notes of a form (pNombreCampo empty) or of one record of it.
    void PGenerarNotas(vcl::TComponent* pOwner, vcl::TDCOMConnection* pDCServidor, const QString& pCodigoUsuario,
                       const QString& pNombreForma, const QString& pTituloForma, const QString& pNombreCampo,
                       const QString& pTituloCampo, const QString& pTemaCampo);
    // Shows one note of the user.
    void PGenerarNotaUnica(vcl::TComponent* pOwner, vcl::TDCOMConnection* pDCServidor, const QString& pCodigoUsuario,
                           const QString& pNombreForma, const QString& pTituloForma, const QString& pNombreCampo,
                           const QString& pTituloCampo, const QString& pTemaCampo, int pRmtNota);
    // Whether the user has notes of that form or record, general notes included; shows nothing.
    bool PExistenNotas(vcl::TComponent* pOwner, vcl::TDCOMConnection* pDCServidor, const QString& pCodigoUsuario,
                       const QString& pNombreForma, const QString& pNombreCampo, const QString& pTemaCampo,
                       const QString& pAliasName);
    // Shows one note of a form, whoever wrote it; answers "S" when a note was posted or deleted.
    QString PVerNota(vcl::TComponent* pOwner, vcl::TDCOMConnection* pDCServidor, const QString& pCodUsua,
                     const QString& pStForNota, int pInRmtNota);

    // Opens an attached file with the desktop's handler; tests replace it. Answers success.
    using TAbrirArchivo = std::function<bool(const QUrl&)>;
    // Answers a reference, so assigning to the result of the call replaces the opener. It belongs
    // to no single window, so a test that replaces it has to put the earlier function back.
    static TAbrirArchivo& AbrirArchivo();
    // A PEM file of roots the mail server's certificate is checked against; empty: the system's.
    static QString& RaicesCorreo();

    // Mails the current note to its alternate user through the default company's server.
    void EnviarCorreoAlerta();

    // From here on each pointer starts null and has a property of the same name above, whose
    // MEMBER reads and writes the pointer directly. A control added or renamed has to be changed
    // in both lists, and none may be dereferenced before it has been set.
    TVNavegador* DBNvgNotas = nullptr;
    vcl::TSpeedButton* SpdBttnGrilla = nullptr;
    vcl::TSpeedButton* SpeedButton1 = nullptr;
    vcl::TDBEdit* DBETEM_NOTA = nullptr;
    vcl::TDBGrid* DBGrid1 = nullptr;
    vcl::TPageControl* PgeCtrlNotas = nullptr;
    vcl::TTabSheet* TbShtNotas = nullptr;
    vcl::TStatusBar* SttsBrNotas = nullptr;
    vcl::TDBRadioGroup* DBRdGrpTipo = nullptr;
    vcl::TDBLookupComboBox* DBLkpCmbBxUsuAlte = nullptr;
    vcl::TDBCheckBox* DBChckBxAlerta = nullptr;
    vcl::TDBCheckBox* DBChckBxCorreo = nullptr;
    vcl::TDBCheckBox* DBChckBxCumplida = nullptr;
    vcl::TDBCheckBox* DBChckBxMostrar = nullptr;
    vcl::TDBEdit* DBEFEC_ALER = nullptr;
    TVsFecha* VsFchCumplir = nullptr;
    TDBCmbCodigoBox* DBCCBPrio = nullptr;
    vcl::TImageList* ImgLstPrio = nullptr;
    vcl::TDBGrid* DBGrid2 = nullptr;
    TVNavegador* VNavegador2 = nullptr;
    vcl::TBitBtn* BitBtnAbrir = nullptr;
    vcl::TOpenDialog* ODFiles = nullptr;
    vcl::TSpeedButton* SB1 = nullptr;
    vcl::TSpeedButton* SB2 = nullptr;
    vcl::TSpeedButton* SB3 = nullptr;
    vcl::TSpeedButton* SB4 = nullptr;
    vcl::TSpeedButton* SB5 = nullptr;
    vcl::TSpeedButton* SB6 = nullptr;
    vcl::TSpeedButton* SB7 = nullptr;
    vcl::TSpeedButton* SB8 = nullptr;
    vcl::TSpeedButton* SB9 = nullptr;
    vcl::TSpeedButton* SBInsF = nullptr;
    vcl::TSpeedButton* SBDelF = nullptr;
    vcl::TSpeedButton* SBEdtF = nullptr;
    vcl::TSpeedButton* SBPosF = nullptr;
    vcl::TSpeedButton* SBCanF = nullptr;
    SClientDataSet* QryGnNotas = nullptr;
    vcl::TStringField* QryGnNotasALE_NOTA = nullptr;
    SClientDataSet* QryExiste = nullptr;
    SClientDataSet* QryTemporal = nullptr;
    SClientDataSet* QryUsuarios = nullptr;
    SClientDataSet* QryGnConot = nullptr;
    // A double holds whole numbers exactly up to 2 to the 53rd, so codes of up to 15 digits
    // compare without loss. BuscarEmpleado takes the code in the same type.
    vcl::TFloatField* QryGnConotCOD_EMPL = nullptr;
    vcl::TStringField* QryGnConotDtfNmbEmpleado = nullptr;
    SClientDataSet* QryValidar = nullptr;
    SClientDataSet* QryGnNfile = nullptr;
    SClientDataSet* QryBiEmple = nullptr;
    vcl::TDataSource* DtSNotas = nullptr;
    vcl::TDataSource* DtsUsuarios = nullptr;
    vcl::TDataSource* DtsGnConot = nullptr;
    vcl::TDataSource* DtsGnNfile = nullptr;

public slots:  // published handlers, bound by name from resources
    // The compiler does not check the binding of these slots: a renamed one, or one with other
    // parameters, still builds but no longer matches the name or signature that the resource
    // expects.
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    // The answer goes back through CanClose; setting it to false keeps the window open, and
    // FormClose is then not reached.
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    // Action is also an answer. The notes button holds its form in a unique_ptr and queries it
    // again after the window closes, so an action that frees the form here would leave that caller
    // with a deleted object.
    void FormClose(QObject* Sender, vcl::TCloseAction& Action);
    void SpdBttnGrillaClick(QObject* Sender);
    void QryGnNotasNewRecord(vcl::TDataSet* DataSet);
    // A field's change event follows assignments made by code as well as typing, so assigning this
    // same field inside the handler would enter it again.
    void QryGnNotasALE_NOTAChange(vcl::TField* Sender);
    void DBChckBxAlertaClick(QObject* Sender);
    // Last point at which the row can still be completed or the post refused by raising an
    // exception. A post that is tried again passes through here again, so what it does must bear
    // repeating.
    void QryGnNotasBeforePost(vcl::TDataSet* DataSet);
    void QryGnNotasAfterPost(vcl::TDataSet* DataSet);
    void QryGnNotasAfterEdit(vcl::TDataSet* DataSet);
    void QryGnNotasBeforeDelete(vcl::TDataSet* DataSet);
    void QryGnNotasAfterDelete(vcl::TDataSet* DataSet);
    void QryGnNotasAfterOpen(vcl::TDataSet* DataSet);
    // Scrolling is reported for moves made by code as well as by the user, and on opening, so work
    // placed here runs often.
    void QryGnNotasAfterScroll(vcl::TDataSet* DataSet);
    // Field is null when the change is not confined to one field, as on a move to another row, so
    // test it before use.
    void DtSNotasDataChange(QObject* Sender, vcl::TField* Field);
    void DBCCBPrioDrawItem(vcl::TWinControl* Control, int Index, QRect Rect, vcl::TOwnerDrawState State);
    // Runs before the new row exists: an exception raised here stops the insertion with nothing to
    // undo. The NewRecord handler comes later, when the row is there to receive its defaults.
    void QryGnConotBeforeInsert(vcl::TDataSet* DataSet);
    void QryGnConotNewRecord(vcl::TDataSet* DataSet);
    // Validation precedes acceptance of the value, so raising an exception here rejects the code;
    // a change event would come too late for that.
    void QryGnConotCOD_EMPLValidate(vcl::TField* Sender);
    // Runs whenever a row's calculated values are needed, not just on edits. Assign calculated
    // fields alone here, and do not move or edit the dataset.
    void QryGnConotCalcFields(vcl::TDataSet* DataSet);
    void QryGnConotAfterPost(vcl::TDataSet* DataSet);
    void QryGnNfileBeforeInsert(vcl::TDataSet* DataSet);
    void QryGnNfileNewRecord(vcl::TDataSet* DataSet);
    void QryGnNfileAfterEdit(vcl::TDataSet* DataSet);
    void QryGnNfileAfterPost(vcl::TDataSet* DataSet);
    void QryGnNfileAfterDelete(vcl::TDataSet* DataSet);
    void QryGnNfileChanged(vcl::TDataSet* DataSet);
    void DtsGnNfileStateChange(QObject* Sender);
    void DBGrid2DblClick(QObject* Sender);
    void BitBtnAbrirClick(QObject* Sender);
    void DBGrid2EditButtonClick(QObject* Sender);
    void SB1Click(QObject* Sender);
    void SB2Click(QObject* Sender);
    void SB3Click(QObject* Sender);
    void SB4Click(QObject* Sender);
    void SB5Click(QObject* Sender);
    void SB6Click(QObject* Sender);
    void SB7Click(QObject* Sender);
    void SB8Click(QObject* Sender);
    void SB9Click(QObject* Sender);
    void SBInsFClick(QObject* Sender);
    void SBDelFClick(QObject* Sender);
    void SBEdtFClick(QObject* Sender);
    void SBPosFClick(QObject* Sender);
    void SBCanFClick(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void BitBtnEnviarMailClick(QObject* Sender);

private:
    // Its parameters correspond to FUsuario, FNombreForma, FNombreCampo and FTemaCampo. AbrirNotas
    // and ConsultarExistencia receive no arguments, so this context has to be in place before they
    // run.
    void Preparar(vcl::TDCOMConnection* pDCServidor, const QString& pCodigoUsuario, const QString& pNombreForma,
                  const QString& pNombreCampo, const QString& pTemaCampo);
    void LlenarBarraEstado();
    QString Titulo(const QString& pPrincipal, const QString& pTituloCampo) const;
    void AbrirNotas();
    void AbrirNota(int pRmtNota);
    void AbrirNotaVer(int pRmtNota);
    bool ConsultarExistencia();
    // The number answered is not reserved. If the last note is 7, two windows can both be given 8;
    // the first to post keeps it and the other needs a fresh one, the case NumeroTomado and
    // Renumerar are there for.
    int SiguienteConsecutivo(const QString& pForNota);
    bool NumeroTomado();
    void AplicarNota();
    void Renumerar();
    void AbrirConot(const QString& pForNota);
    // A note is identified by both values together. Numbers are handed out per form, so note 3 can
    // exist under two forms and the number alone would mix their files.
    void AbrirArchivos(const QString& pForNota, int pRmtNota);
    // Deletes the rows one by one, each time the last; each deletion reaches the server.
    static void EliminarTodos(SClientDataSet* pDetalle);
    // Tells whether the employee was found. NombreEmpleado takes no code, so it can answer just
    // for an employee already looked up; call it after a true result here.
    bool BuscarEmpleado(double pCodEmpl, bool pSoloActivos);
    QString NombreEmpleado() const;
    vcl::TDateTime FechaServidor() const;
    bool NotaEnEdicion() const;
    void ActualizarBotonesArchivo();
    void AbrirArchivoActual();
    // Answers an int, not a yes or no. Dialog button codes are nonzero for No as well as Yes, so
    // compare with the code wanted instead of testing for nonzero.
    int Preguntar(const QString& pTexto, const QString& pTitulo) const;
    // Name, mailbox and pClave come back through the reference parameters; use them after a true
    // result.
    bool DatosCorreoUsuario(const QString& pUsuario, QString& pNombre, QString& pBuzon, QString& pClave);
    QString CorreoUsuario(const QString& pUsuario);
    QString CuerpoCorreo() const;
    // Changes the caller's message in place, so it has to run before that message is sent.
    QString AdjuntarArchivos(vcl::TIdMessage& pMensaje);

    QString FUsuario;
    QString FNombreForma;
    // Empty for the notes of the form as a whole. Otherwise FTemaCampo holds the record's value as
    // text, for instance "1024" for an integer field whose value is 1024.
    QString FNombreCampo;
    QString FTemaCampo;
    QString FTituloForma;
    QString FAliasName;
    qint32 FRMT_NOTA = 0;
    // PVerNota can answer only after the modal window has closed, so a change made meanwhile has
    // to be remembered in the object.
    bool gBoModificado = false;
    // Outlives the post it describes, so it must return to false when that post fails as well as
    // when it succeeds; otherwise the next ordinary post would pass for a renumbering.
    bool FBoRenumerando = false;  // the pending new note is being posted under a fresh number
};

#pragma once
#include "framework/notes/UNotas.h"
#include "platform/vcl/Dialogs.h"
#include "tests/support/AppServerFixture.h"
#include "tests/support/ErrorText.h"

#include <QStringList>
#include <functional>
#include <memory>

// The notes window on the demo database, for the payroll clerk of company 1; the window's
// modal run is answered by a piece of the test that works in it while it is shown.
class NotasServidor : public AppServer {
protected:
    using TAccion = std::function<void(TFrmNotas&)>;
    static inline const QString Forma = QStringLiteral("FrmNmVolan");

    void SetUp() override {
        AppServer::SetUp();
        if (IsSkipped()) return;
        LoginClerk(FConnection);
    }

    static std::unique_ptr<TFrmNotas> NuevaForma() {
        auto forma = std::make_unique<TFrmNotas>(nullptr);
        forma->AfterConstruction();
        return forma;
    }

    // Answers the next modal window of the notes form by running Accion in it.
    void AlMostrar(TAccion Accion) {
        FDialogs->Answer([this, Accion](const vcl::TDialogCall& Call) {
            if (auto* forma = qobject_cast<TFrmNotas*>(Call.Subject)) {
                FCaption = Call.Caption;
                Accion(*forma);
            }
            return int(vcl::mrOk);
        });
    }

    // Shows the notes of the form (Campo empty) or of one record for User.
    void Mostrar(const QString& User, const QString& Campo, const QString& Valor, TAccion Accion) {
        AlMostrar(std::move(Accion));
        NuevaForma()->PGenerarNotas(nullptr, &FConnection, User, Forma, QStringLiteral("Volantes"), Campo,
                                    QStringLiteral("Identificación"), Valor);
    }

    // The topics the window lists, sorted.
    static QStringList Temas(TFrmNotas& F) {
        QStringList temas;
        for (F.QryGnNotas->First(); !F.QryGnNotas->Eof(); F.QryGnNotas->Next())
            temas << F.QryGnNotas->FieldByName(QStringLiteral("TEM_NOTA"))->AsString().trimmed();
        temas.sort();
        return temas;
    }

    static void NuevaNota(TFrmNotas& F, const QString& Tema) {
        F.QryGnNotas->Append();
        if (!Tema.isEmpty()) F.QryGnNotas->FieldByName(QStringLiteral("TEM_NOTA"))->SetAsString(Tema);
        F.QryGnNotas->Post();
    }

    // A note stored by another client.
    void Guardar(const QString& For, int Rmt, const QString& User, const QString& Tipo, const QString& Tema,
                 const vcl::Variant& Campo = vcl::Null(), const vcl::Variant& Valor = vcl::Null()) {
        FSql->Exec(QStringLiteral("INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, USU_NOTA, TIP_ALER, TEM_NOTA, CAM_NOTA, "
                                  "CON_CAMP, ALE_NOTA) VALUES (:F, :R, :U, :T, :M, :C, :V, 'N')"),
                   {{QStringLiteral("F"), For}, {QStringLiteral("R"), Rmt}, {QStringLiteral("U"), User},
                    {QStringLiteral("T"), Tipo}, {QStringLiteral("M"), Tema}, {QStringLiteral("C"), Campo},
                    {QStringLiteral("V"), Valor}});
    }

    // One text column of the stored rows, trimmed, in key order.
    QStringList Columna(const QString& Sql) {
        QStringList valores;
        const vcl::TSqlResult r = FSql->Query(Sql);
        for (const auto& row : r.Rows) valores << (vcl::VarIsNull(row[0]) ? QStringLiteral("<null>") : row[0].AsString().trimmed());
        return valores;
    }

    vcl::TScriptedDialogsScope FDialogs;
    QString FCaption;
};

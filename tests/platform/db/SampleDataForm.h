/*
 * Declares a form whose controls and datasets are plain pointer fields, each also listed as a
 * Q_PROPERTY of the same name, so that Qt's meta-object system can find and set them by name.
 */
#pragma once
#include "platform/db/ClientDataSet.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DBGrids.h"
#include "platform/vcl/Forms.h"

// The form of tests/platform/db/SampleDataForm.vfm: data-aware controls over two client datasets.
class TFrmDatos : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(vcl::TDBNavigator* NavNotas MEMBER NavNotas STORED false)
    Q_PROPERTY(vcl::TDBEdit* DBETema MEMBER DBETema STORED false)
    Q_PROPERTY(vcl::TDBText* DBTxtId MEMBER DBTxtId STORED false)
    Q_PROPERTY(vcl::TDBRadioGroup* RdGrpTipo MEMBER RdGrpTipo STORED false)
    Q_PROPERTY(vcl::TDBCheckBox* DBChkAlerta MEMBER DBChkAlerta STORED false)
    Q_PROPERTY(vcl::TDBLookupComboBox* DBLkpUsuario MEMBER DBLkpUsuario STORED false)
    Q_PROPERTY(vcl::TDBGrid* DBGrdNotas MEMBER DBGrdNotas STORED false)
    Q_PROPERTY(vcl::TClientDataSet* CdsNotas MEMBER CdsNotas STORED false)
    Q_PROPERTY(vcl::TClientDataSet* CdsUsuarios MEMBER CdsUsuarios STORED false)

public:
    using TForm::TForm;
    // The path is joined by literal concatenation, so VELKOR_SOURCE_DIR must be defined as a
    // string literal.
    static QString ResourcePath() { return QStringLiteral(VELKOR_SOURCE_DIR "/tests/platform/db/SampleDataForm.vfm"); }

    // Null until the form's components exist. A MEMBER property names its field, so renaming one
    // of these means changing its Q_PROPERTY line too.
    vcl::TDBNavigator* NavNotas = nullptr;
    vcl::TDBEdit* DBETema = nullptr;
    vcl::TDBText* DBTxtId = nullptr;
    vcl::TDBRadioGroup* RdGrpTipo = nullptr;
    vcl::TDBCheckBox* DBChkAlerta = nullptr;
    vcl::TDBLookupComboBox* DBLkpUsuario = nullptr;
    vcl::TDBGrid* DBGrdNotas = nullptr;
    vcl::TClientDataSet* CdsNotas = nullptr;
    vcl::TClientDataSet* CdsUsuarios = nullptr;
};

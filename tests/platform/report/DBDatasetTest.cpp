/*
 * Checks that reports print rows of client datasets through TfrxDBDataset adapters. Each test
 * reads a report definition from text, builds its tables in memory, ties the adapters to them with
 * SetDataSet and then compares the prepared page. The tie has to be made before PrepareReport,
 * which goes through the rows. The tests own the tables, and an adapter can outlive the one it is
 * tied to.
 */
#include "platform/db/ClientDataSet.h"
#include "platform/report/DBDataset.h"
#include "MemDataset.h"
#include "ReportTestSupport.h"

#include <QBuffer>

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

// A master band with a detail band, each on its own adapter. Expressions name an adapter by its
// UserName, as in [TblDatos."NOMBRE"], while DataSet and FindComponent use the object name
// frxDBDatos.
const QString Text = uR"(object Host: TReportHost
  object frxDBDatos: TfrxDBDataset
    UserName = 'TblDatos'
  end
  object frxDBConceptos: TfrxDBDataset
    UserName = 'TblConceptos'
  end
  object Report: TfrxReport
    DataSets = <
      item
        DataSet = frxDBDatos
      end
      item
        DataSet = frxDBConceptos
      end>
    object Page1: TfrxReportPage
      object Master: TfrxMasterData
        Top = 10
        Height = 20
        DataSet = frxDBDatos
        object MName: TfrxMemoView
          Width = 200
          Height = 15
          Text = '[TblDatos."NOMBRE"]'
        end
      end
      object Detail: TfrxDetailData
        Top = 40
        Height = 20
        DataSet = frxDBConceptos
        object DText: TfrxMemoView
          Width = 200
          Height = 15
          Text = '- [TblConceptos."CONCEPTO"] [TblConceptos."VALOR"]'
        end
      end
    end
  end
end
)"_s;

// The field definitions must be complete before CreateDataSet builds the table from them, and rows
// can be appended only after that. The values of a row follow the order of Fields. Strings get a
// size of 40 and other types 0.
std::unique_ptr<TClientDataSet> Table(const QList<std::pair<QString, TFieldType>>& Fields, const QList<QList<Variant>>& Rows) {
    auto cds = std::make_unique<TClientDataSet>(nullptr);
    for (const auto& [name, type] : Fields)
        cds->FieldDefs()->Add(name, type, type == ftString ? 40 : 0);
    cds->CreateDataSet();
    for (const auto& row : Rows)
        cds->AppendRecord(row);
    return cds;
}

}  // namespace

// The master's scroll filters the details, as the pay slips do; the datasets stay open after.
TEST(DBDataset, MasterScrollFiltersTheDetail) {
    auto host = ReadHost(Text);
    auto employees = Table({{u"EMP"_s, ftInteger}, {u"NOMBRE"_s, ftString}}, {{1, u"Ana Núñez"_s}, {2, u"Blas"_s}});
    auto concepts = Table({{u"EMP"_s, ftInteger}, {u"CONCEPTO"_s, ftString}, {u"VALOR"_s, ftInteger}},
                          {{1, u"Sueldo"_s, 100}, {2, u"Sueldo"_s, 200}, {1, u"Bono"_s, 10}});
    employees->AfterScroll = [&](TDataSet* D) {
        // The handler stays set after concepts is freed at the end of the test, so a later scroll
        // of employees must not touch it.
        if (!concepts)
            return;
        // For the first employee the filter is "EMP = 1", which leaves Sueldo 100 and Bono 10 out
        // of the three rows.
        concepts->SetFilter(u"EMP = %1"_s.arg(D->FieldByName(u"EMP"_s)->AsInteger()));
        concepts->SetFiltered(true);
    };
    qobject_cast<TfrxDBDataset*>(host->FindComponent(u"frxDBDatos"_s))->SetDataSet(employees.get());
    qobject_cast<TfrxDBDataset*>(host->FindComponent(u"frxDBConceptos"_s))->SetDataSet(concepts.get());
    ASSERT_TRUE(host->Report()->PrepareReport());
    // Bono is the last row of its table and still prints before Blas, because the details are
    // filtered anew for each master row.
    EXPECT_EQ(PageTexts(host->Report()->PreparedPages().Page(0)),
              (QStringList{u"Ana Núñez"_s, u"- Sueldo 100"_s, u"- Bono 10"_s, u"Blas"_s, u"- Sueldo 200"_s}));
    EXPECT_TRUE(employees->Active() && concepts->Active());

    concepts.reset();  // the adapter forgets a freed dataset
    // Preparing again must give an error that can be caught, not a read of the freed table.
    EXPECT_THROW(host->Report()->PrepareReport(), Exception);
}

// A memo field prints its text, not the grid's "(MEMO)".
TEST(DBDataset, MemoFieldPrintsItsText) {
    auto host = ReadHost(Text);
    auto employees = Table({{u"NOMBRE"_s, ftMemo}}, {{u"Ana"_s}});
    // Without rows the detail band prints nothing, so the page holds the master's text alone. No
    // filter is set here, and so neither table has an EMP field.
    auto concepts = Table({{u"CONCEPTO"_s, ftString}, {u"VALOR"_s, ftInteger}}, {});
    qobject_cast<TfrxDBDataset*>(host->FindComponent(u"frxDBDatos"_s))->SetDataSet(employees.get());
    qobject_cast<TfrxDBDataset*>(host->FindComponent(u"frxDBConceptos"_s))->SetDataSet(concepts.get());
    ASSERT_TRUE(host->Report()->PrepareReport());
    EXPECT_EQ(PageTexts(host->Report()->PreparedPages().Page(0)), QStringList{u"Ana"_s});
}

// A picture object shows the bytes of a blob field of the current row: a logo per company, none
// for a null field, and a clear error for bytes that are no picture.
TEST(DBDataset, PictureFromABlobField) {
    auto host = ReadHost(uR"(object Host: TReportHost
  object frxDBEmpresas: TfrxDBDataset
    UserName = 'QryGnEmpre'
  end
  object Report: TfrxReport
    DataSets = <
      item
        DataSet = frxDBEmpresas
      end>
    object Page1: TfrxReportPage
      object Master: TfrxMasterData
        Top = 10
        Height = 40
        DataSet = frxDBEmpresas
        object Logo: TfrxPictureView
          Width = 40
          Height = 30
          DataSetName = 'QryGnEmpre'
          DataField = 'BMP_REPO'
        end
      end
    end
  end
end
)"_s);
    // The field must be of a blob type, as the cast to TBlobField below relies on it.
    auto companies = Table({{u"COD_EMPR"_s, ftInteger}, {u"BMP_REPO"_s, ftGraphic}}, {});
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    {
        // The block ends the buffer's life before png is used, so the bytes are complete by then.
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "PNG"));
    }
    // With null Bytes the field is never assigned, so the record is posted with a null blob.
    auto add = [&](int Id, const QByteArray* Bytes) {
        companies->Append();
        companies->FieldByName(u"COD_EMPR"_s)->SetAsInteger(Id);
        if (Bytes)
            qobject_cast<TBlobField*>(companies->FieldByName(u"BMP_REPO"_s))->SetAsBytes(*Bytes);
        companies->Post();
    };
    add(1, &png);
    add(2, nullptr);
    qobject_cast<TfrxDBDataset*>(host->FindComponent(u"frxDBEmpresas"_s))->SetDataSet(companies.get());
    ASSERT_TRUE(host->Report()->PrepareReport());
    const TfrxPreparedPage& page = host->Report()->PreparedPages().Page(0);
    // A row without a picture still yields an object, so two rows give two.
    ASSERT_EQ(page.Objects.size(), 2u);
    // Reading a PNG may give another pixel format than that of red, so the image is converted
    // before the two are compared.
    EXPECT_EQ(std::get<TfrxPreparedPicture>(page.Objects[0]).Picture.convertToFormat(QImage::Format_RGB32), red);
    EXPECT_TRUE(std::get<TfrxPreparedPicture>(page.Objects[1]).Picture.isNull());

    const QByteArray garbage("no es una imagen");
    // The first two rows have just printed without error, so a failure now comes from this one.
    add(3, &garbage);
    try {
        host->Report()->PrepareReport();
        ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
        // Logo is the object's name in the definition above, so the message tells which picture
        // failed.
        EXPECT_EQ(E.Message(), u"La imagen de Logo no se puede leer."_s);
    }
}

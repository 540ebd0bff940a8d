#include "platform/db/ClientDataSet.h"
#include "platform/report/DBDataset.h"
#include "MemDataset.h"
#include "ReportTestSupport.h"

using namespace vcl;
using namespace Qt::StringLiterals;

namespace {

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
        if (!concepts)
            return;
        concepts->SetFilter(u"EMP = %1"_s.arg(D->FieldByName(u"EMP"_s)->AsInteger()));
        concepts->SetFiltered(true);
    };
    qobject_cast<TfrxDBDataset*>(host->FindComponent(u"frxDBDatos"_s))->SetDataSet(employees.get());
    qobject_cast<TfrxDBDataset*>(host->FindComponent(u"frxDBConceptos"_s))->SetDataSet(concepts.get());
    ASSERT_TRUE(host->Report()->PrepareReport());
    EXPECT_EQ(PageTexts(host->Report()->PreparedPages().Page(0)),
              (QStringList{u"Ana Núñez"_s, u"- Sueldo 100"_s, u"- Bono 10"_s, u"Blas"_s, u"- Sueldo 200"_s}));
    EXPECT_TRUE(employees->Active() && concepts->Active());

    concepts.reset();  // the adapter forgets a freed dataset
    EXPECT_THROW(host->Report()->PrepareReport(), Exception);
}

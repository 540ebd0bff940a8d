#include "framework/controls/VsFecha.h"

#include "framework/controls/UDateInfo.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formats.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

const TClassRegistration<TVsFecha> Registration;

const QString Unknown = u"Unknown"_s;

}  // namespace

TVsFecha::TVsFecha(TComponent* AOwner) : TSpeedButton(AOwner), FDataLink(std::make_unique<TFieldDataLink>(this)) {
    Glyph()->LoadFromResourceName(u"Fecha"_s);
    SetNumGlyphs(2);
    SetFlat(true);
    SetBounds(Left(), Top(), 28, 28);
}

TVsFecha::~TVsFecha() = default;

void TVsFecha::SetDataSource(TDataSource* Value) { FDataLink->SetDataSource(Value); }

void TVsFecha::Notification(TComponent* AComponent, TOperation Operation) {
    TSpeedButton::Notification(AComponent, Operation);
    FDataLink->Notification(AComponent, Operation);
}

// Without a field to read (none named, or the dataset closed) the press starts from Fecha.
QString TVsFecha::FechaInicial() const {
    const TField* field = DataSource() ? FDataLink->Field() : nullptr;
    const QString fecha = field ? field->Text() : FFecha;
    if (fecha.isEmpty() || fecha == Unknown)
        return FormatDateTime(FormatSettings().ShortDateFormat, Date());
    return fecha;
}

void TVsFecha::Click() {
    if (Trim(FormatSettings().ShortDateFormat).isEmpty())
        FormatSettings().ShortDateFormat = u"dd/MM/yyyy"_s;
    QString fecha = FechaInicial();
    {
        const std::unique_ptr<TVelkorDate> form(CreateForm<TVelkorDate>(Owner()));
        VelkorDate = form.get();
        const struct TOlvidar {
            ~TOlvidar() { VelkorDate = nullptr; }
        } olvidar;
        form->GetDate(fecha);
    }
    FFecha = fecha;
    if (DataSource() && fecha != Unknown)
        EscribirCampo(fecha);
    TSpeedButton::Click();
}

// With automatic edit the dataset goes to edit mode; without it only an inserted record takes
// the date. A dataset that cannot edit raises its own error.
void TVsFecha::EscribirCampo(const QString& pStFecha) {
    TField* field = FDataLink->Field();
    if (!field)
        return;
    if (DataSource()->AutoEdit()) {
        DataSource()->DataSet()->Edit();
        field->SetText(pStFecha);
    } else if (DataSource()->State() == dsInsert) {
        field->SetText(pStFecha);
    }
}

/*
 * Tests the dialog that asks for the subject, greeting and body of the pay-slip mail. One test
 * creates the form directly and checks its design; the others go through Pedir, which runs
 * PedirMensajeCorreo under scripted dialogs, lets a callback act on the form in place of the
 * clerk, and returns the resulting texts and format. Together they fix the difference between a
 * confirmed dialog, which falls back on defaults, and a cancelled one, which gives nothing back.
 */
#include "modules/payslip/UMensaje.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vcl;

namespace {

// Shows the dialog through PedirMensajeCorreo; Fill acts on it as the clerk would.
TMensajeCorreo Pedir(const std::function<void(TFrmMensaje&)>& Fill) {
    TScriptedDialogsScope dialogs;
    dialogs->Answer([&](const TDialogCall& Call) {
        auto* form = qobject_cast<TFrmMensaje*>(Call.Subject);
        EXPECT_TRUE(form);
        // EXPECT_TRUE records a failure but does not stop, so the pointer is tested again before
        // use.
        if (form) {
            EXPECT_EQ(form->Owner(), Application);
            Fill(*form);
        }
        // The scripted answer brings no result of its own, so the outcome depends on what Fill
        // did, such as clicking the button that carries mrOk.
        return int(mrNone);
    });
    const TMensajeCorreo mensaje = PedirMensajeCorreo();
    EXPECT_EQ(dialogs->Calls().size(), 1);
    // The application owns the form and would keep it until the program ends, so the call itself
    // has to free it. A leftover form would still be among the application's components.
    for (int i = 0; i < Application->ComponentCount(); ++i)
        EXPECT_FALSE(qobject_cast<TFrmMensaje*>(Application->Components(i))) << "freed after the call";
    return mensaje;
}

TEST(Mensaje, DesignAsTheRunShowsIt) {
    TScriptedDialogsScope dialogs;
    const std::unique_ptr<TFrmMensaje> form(CreateForm<TFrmMensaje>(nullptr));
    EXPECT_EQ(form->Caption(), u"Mensaje Correo Comprobante"_s);
    EXPECT_EQ(form->ClientWidth(), 536);
    EXPECT_EQ(form->ClientHeight(), 377);
    EXPECT_EQ(form->BorderStyle(), bsSingle);
    EXPECT_EQ(form->BorderIcons(), TBorderIcons(biSystemMenu));
    EXPECT_EQ(form->Position(), poScreenCenter);

    EXPECT_EQ(form->VsCmbCdgSaludo->Items()->ToStringList(),
              QStringList({u"Hola:"_s, u"Estimado(a):"_s, u"Buenos Días"_s, u"Buenas Tardes"_s, u"Señor(a)"_s}));
    // Nothing is chosen at first; a confirmed dialog then falls back on "Señor(a)", as the tests
    // below show.
    EXPECT_EQ(form->VsCmbCdgSaludo->ItemIndex(), -1);
    EXPECT_EQ(form->VsCmbCdgSaludo->Style(), csOwnerDrawFixed);
    EXPECT_EQ(form->VsCmbCdgSaludo->ItemHeight(), 16);
    EXPECT_EQ(form->MemoMensaje->ScrollBars(), ssVertical);
    EXPECT_EQ(form->RdGrpFormato->Items()->ToStringList(), QStringList({u"HTML"_s, u"PDF"_s}));
    // Index 1 is PDF. The group is hidden, so this design value is what a confirmed dialog returns
    // as Formato.
    EXPECT_EQ(form->RdGrpFormato->ItemIndex(), 1);
    EXPECT_EQ(form->RdGrpFormato->Columns(), 2);
    EXPECT_FALSE(form->RdGrpFormato->Visible());
    EXPECT_EQ(form->BitBtn1->Caption(), u"Aceptar"_s);
    EXPECT_EQ(form->BitBtn1->ModalResult(), mrOk);
    EXPECT_EQ(form->BitBtn2->Caption(), u"Cancelar"_s);
    EXPECT_EQ(form->BitBtn2->ModalResult(), mrCancel);

    // The position in this array is the expected tab order, with the hidden group last.
    const TWinControl* order[] = {form->EdtAsunto, form->VsCmbCdgSaludo, form->MemoMensaje,
                                  form->BitBtn1,   form->BitBtn2,        form->RdGrpFormato};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(order[i]->TabOrder(), i) << order[i]->Name().toStdString();
    // The labels are looked up by caption among the form's components, and the inner loop ends at
    // the first match.
    for (const char* name : {"Asunto", "Saludo", "Mensaje"}) {
        TLabel* label = nullptr;
        for (int i = 0; i < form->ComponentCount() && !label; ++i)
            if (auto* l = qobject_cast<TLabel*>(form->Components(i)); l && l->Caption() == QLatin1String(name))
                label = l;
        ASSERT_TRUE(label) << name;
        EXPECT_TRUE(label->Font()->Style().testFlag(fsBold)) << name;
        EXPECT_EQ(label->Font()->Height(), -16) << name;
    }
}

TEST(Mensaje, AceptarGivesWhatWasTyped) {
    // With no choice the result is "Señor(a)", the last entry of the list, and otherwise the entry
    // at the index: 0 gives "Hola:" and 3 gives "Buenas Tardes".
    const struct {
        int saludo;
        const char* esperado;
    } cases[] = {
        {-1, "Señor(a)"},  // none chosen
        {0, "Hola:"},
        {3, "Buenas Tardes"},
    };
    for (const auto& c : cases) {
        const TMensajeCorreo m = Pedir([&](TFrmMensaje& f) {
            f.EdtAsunto->SetText(u"Desprendible de marzo"_s);
            f.MemoMensaje->Lines()->SetStrings({u"Adjunto su desprendible."_s, u"Cordialmente,"_s});
            f.VsCmbCdgSaludo->SetItemIndex(c.saludo);
            f.BitBtn1->Click();
        });
        EXPECT_EQ(m.Saludo, QString::fromUtf8(c.esperado)) << c.saludo;
        EXPECT_EQ(m.Asunto, u"Desprendible de marzo"_s);
        // The memo ends each line with a line break, the last one included, so two lines give two
        // breaks.
        EXPECT_EQ(m.Cuerpo, u"Adjunto su desprendible.\r\nCordialmente,\r\n"_s);
        EXPECT_EQ(m.Formato, 1) << "the hidden group stays on PDF";
    }
}

TEST(Mensaje, CancelGivesEmptyTextsAndFormatZero) {
    const std::function<void(TFrmMensaje&)> ways[] = {
        [](TFrmMensaje& f) { f.BitBtn2->Click(); },
        [](TFrmMensaje& f) { f.Close(); },  // the window's close box
    };
    for (const auto& cancel : ways) {
        const TMensajeCorreo m = Pedir([&](TFrmMensaje& f) {
            // The fields are filled before cancelling, so the empty results below show that typed
            // text is dropped and not merely missing.
            f.EdtAsunto->SetText(u"Asunto"_s);
            f.MemoMensaje->Lines()->Add(u"Cuerpo"_s);
            f.VsCmbCdgSaludo->SetItemIndex(1);
            cancel(f);
        });
        EXPECT_EQ(m.Cuerpo, QString());
        EXPECT_EQ(m.Asunto, QString());
        EXPECT_EQ(m.Saludo, QString());
        // A confirmed dialog gives 1 while the format group stays hidden, so 0 marks the cancelled
        // one here, although it is also the index of HTML.
        EXPECT_EQ(m.Formato, 0);
    }
}

TEST(Mensaje, ConfirmedWithAnEmptyBodyGivesAnEmptyBody) {
    // Accepting with nothing typed leaves the body empty, without a line break. The greeting and
    // format still carry their defaults, which sets this result apart from a cancelled dialog.
    const TMensajeCorreo m = Pedir([](TFrmMensaje& f) { f.BitBtn1->Click(); });
    EXPECT_EQ(m.Cuerpo, QString());
    EXPECT_EQ(m.Asunto, QString());
    EXPECT_EQ(m.Saludo, u"Señor(a)"_s);
    EXPECT_EQ(m.Formato, 1);
}

}  // namespace

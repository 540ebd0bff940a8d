/*
 * Checks a freshly built navigator with no owner: twelve hints, a row of equally sized enabled
 * buttons and two-state glyphs, walking the hint list and the button row by the same index.
 */
#include "framework/controls/UVNavegador.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace Qt::StringLiterals;

TEST(VNavegador, SpanishHintsOwnGlyphsAndFixedButtons) {
    TVNavegador navegador(nullptr);
    const QStringList hints = {u"Primer Registro"_s, u"Anterior"_s,  u"Siguiente"_s, u"Último Registro"_s,
                               u"Insertar"_s,        u"Borrar"_s,    u"Editar"_s,    u"Aplicar"_s,
                               u"Cancelar"_s,        u"Refrescar"_s, u"Aplicar Cambios"_s, u"Cancelar Cambios"_s};
    ASSERT_EQ(navegador.Hints()->Count(), 12);
    for (int i = 0; i < 12; ++i) {
        // Button identifiers are single bits, so position i becomes 1 << i: i = 3 asks for 8,
        // which must answer Último Registro at x = 72.
        TNavButton* boton = navegador.Buttons(TNavigateBtn(1u << i));
        EXPECT_EQ(navegador.Hints()->Strings(i), hints[i]) << i;
        EXPECT_EQ(boton->Hint(), hints[i]) << i;
        EXPECT_EQ(boton->BoundsRect(), QRect(24 * i, 0, 24, 18)) << i;
        EXPECT_TRUE(boton->Enabled()) << i;
        // The module carries glyphs for the first ten buttons only.
        EXPECT_EQ(boton->Glyph()->Empty(), i >= 10) << i;
        EXPECT_EQ(boton->NumGlyphs(), 2) << i;
    }
    EXPECT_EQ(navegador.Buttons(nbFirst)->Glyph()->Width(), 32);  // normal and disabled side by side
}

#pragma once
// The selection dialog's grid as the clerk reads and clicks it.
#include "framework/controls/UGNDLG.h"

#include <QCoreApplication>
#include <QTableWidget>
#include <QTest>

namespace qbe_grid {

// The grid row of the field whose label the clerk reads; -1 when it is not offered.
inline int Fila(TVQBE* D, const QString& Etiqueta) {
    for (int r = 1; r < D->StringGrid1->RowCount(); ++r)
        if (D->StringGrid1->Cells(0, r) == Etiqueta) return r;
    return -1;
}

inline void PulsarCelda(TVQBE* D, int Col, int Row) {
    auto* tabla = qobject_cast<QTableWidget*>(D->StringGrid1->Widget());
    tabla->scrollTo(tabla->model()->index(Row, Col));
    QCoreApplication::processEvents();
    const QRect celda = tabla->visualRect(tabla->model()->index(Row, Col));
    QTest::mouseClick(tabla->viewport(), Qt::LeftButton, {}, celda.center());
}

}  // namespace qbe_grid

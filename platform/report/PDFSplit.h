#pragma once
#include <QByteArray>

#include <utility>
#include <vector>

namespace vcl {

// Pages First to Last (from 0, both included) of a PDF.
using TfrxPageRange = std::pair<int, int>;

// Cuts a PDF the export wrote (one cross-reference table, no object streams) into one document
// per range of pages. Each document holds the pages' own objects and what they use (fonts,
// colour spaces, pictures), the catalog's other entries and the document's information, so a
// run drawn in one pass shares its font work among the documents. Raises Exception on a PDF it
// cannot read or a range outside its pages.
std::vector<QByteArray> SplitPdf(const QByteArray& Pdf, const std::vector<TfrxPageRange>& Ranges);

}  // namespace vcl

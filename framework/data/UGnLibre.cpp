#include "framework/data/UGnLibre.h"

#include "platform/vcl/ClassRegistry.h"

using namespace Qt::StringLiterals;

TDtmGnLibre* DtmGnLibre = nullptr;

namespace {
const vcl::TClassRegistration<TDtmGnLibre> Registration(u":/framework/data/UGnLibre.vfm"_s);
}
